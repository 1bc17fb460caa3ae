// Sending text messages: the outbox keeps every message with its status.
#include <gtest/gtest.h>

#include "device/device_paths.h"
#include "device/network/sms_outbox.h"
#include "tests/device/network/live_phone_fixture.h"

namespace orvane::test {
namespace {

// SmsTest adds an opener for sessions that send text messages.
class SmsTest : public LivePhoneTest {
 public:
  // Any error code other than kSmsOk is recorded as a failure. The session may still be null, so
  // callers assert on it.
  std::unique_ptr<SmsSession> OpenForSending() {
    int32_t error = 1;
    auto session = phone().sms().Open(kTextSmsProvider, kSmsModeSend, &error);
    EXPECT_EQ(error, kSmsOk);
    return session;
  }
};

// The text mixes Cyrillic, a CRLF and a lone LF, and the outbox keeps it exactly. The outbox entry
// has the id Send returned, the status "sent" and the device clock's current UTC time.
TEST_F(SmsTest, ASentMessageLandsInTheOutboxWithItsLineBreaksAndTime) {
  auto sms = OpenForSending();
  ASSERT_TRUE(sms);
  uint64_t id = 0;
  const std::u16string text = u"Перезвоню позже.\r\nI'll call back\n";
  ASSERT_EQ(sms->Send({kSmsAddressTypeUnknown, u"+79161234567"}, text, TextProviderData{}, &id),
            kSmsOk);
  const auto outbox = phone().outbox().Messages();
  ASSERT_EQ(outbox.size(), 1u);
  EXPECT_EQ(static_cast<uint64_t>(outbox[0].id), id);
  EXPECT_EQ(outbox[0].recipient, u"+79161234567");
  EXPECT_EQ(outbox[0].text, text);
  EXPECT_EQ(outbox[0].status, "sent");
  EXPECT_EQ(outbox[0].utc, device().clock().NowUtc());
}

// Rejected messages still go into the outbox in send order, each with its failure reason. An
// address with letters and a space is invalid, and so is an empty one, and neither changes id from
// 0. Minimum equipment state gives no service.
TEST_F(SmsTest, MessagesThatCannotLeaveAreKeptWithTheReason) {
  auto sms = OpenForSending();
  ASSERT_TRUE(sms);
  uint64_t id = 0;
  EXPECT_EQ(sms->Send({0, u"Boss 555"}, u"hi", {}, &id), kSmsErrInvalidAddress);
  EXPECT_EQ(sms->Send({0, u""}, u"hi", {}, &id), kSmsErrInvalidAddress);
  EXPECT_EQ(id, 0u);
  ASSERT_EQ(network().SetEquipmentState(EquipmentState::Minimum), device::NetworkResult::Ok);
  EXPECT_EQ(sms->Send({0, u"13912345678"}, u"hi", {}, &id), kSmsErrNoService);
  const auto outbox = phone().outbox().Messages();
  ASSERT_EQ(outbox.size(), 3u);
  EXPECT_EQ(outbox[0].status, "failed: invalid address");
  EXPECT_EQ(outbox[0].recipient, u"Boss 555");
  EXPECT_EQ(outbox[2].status, "failed: no service");
}

// An unknown provider name is refused, and so are modes 0 and 8. A session opened for receiving
// cannot send, and nothing reaches the outbox.
TEST_F(SmsTest, OnlyTheTextProviderOpensAndOnlyASendingSessionSends) {
  int32_t error = 0;
  EXPECT_FALSE(phone().sms().Open(u"Microsoft WAP Push Protocol", kSmsModeSend, &error));
  EXPECT_EQ(error, kSmsErrUnknownProvider);
  EXPECT_FALSE(phone().sms().Open(kTextSmsProvider, 0, &error));
  EXPECT_EQ(error, kSmsErrInvalidArgument);
  EXPECT_FALSE(phone().sms().Open(kTextSmsProvider, 8, &error));
  auto receiving = phone().sms().Open(kTextSmsProvider, kSmsModeReceive, &error);
  ASSERT_TRUE(receiving);
  EXPECT_EQ(receiving->Send({0, u"10086"}, u"x", {}, nullptr), kSmsErrInvalidHandle);
  EXPECT_TRUE(phone().outbox().Messages().empty());
}

// A second outbox opened directly on the device.sqlite file in the device's system folder sees the
// message the live phone sent.
TEST_F(SmsTest, TheOutboxIsSharedWithTheOtherProcessesOfThePhone) {
  auto sms = OpenForSending();
  ASSERT_EQ(sms->Send({0, u"10086"}, u"balance", {}, nullptr), kSmsOk);
  std::string error;
  auto other = device::SmsOutbox::Open(
      device::DevicePaths(device().root()).SystemFolder() / "device.sqlite", &error);
  ASSERT_TRUE(other) << error;
  const auto messages = other->Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, u"balance");
}

}  // namespace
}  // namespace orvane::test
