// The failure switches: each operation made to fail, or to lose its reply,
// leaves the phone as it was; a lost reply is proved lost by a later reply
// on the same client, since a client's replies arrive in order.
#include "device/network/failure_switches.h"

#include <gtest/gtest.h>

#include "device/network/radio_service.h"
#include "tests/device/network/live_phone_fixture.h"

namespace orvane::test {
namespace {

using device::CallId;
using device::CallPhase;
using device::FailureMode;
using device::PhoneOperation;

// Scans everything recorded so far for a reply whose first parameter is the request id.
bool RepliedTo(LineRecorder& events, int32_t request) {
  for (const LineEvent& e : events.items()) {
    if (e.message == LineMessage::Reply && e.param1 == static_cast<uint32_t>(request)) return true;
  }
  return false;
}

class FailureSwitchTest : public LivePhoneTest {};

// One telephony operation: the switch it sets, how to send the request on a line client, and a
// check that the phone is as it was.
struct LineCase {
  const char* name;
  PhoneOperation op;
  std::function<int32_t(FailureSwitchTest&, LineClient&, CallId)> request;
  // True when the phone is as it was before the request.
  std::function<bool(FailureSwitchTest&, CallId)> unchanged;
};

// Answer and drop must leave the ringing call offering, the equipment state must stay Full, and
// registration must keep the radio in service.
const LineCase kLineCases[] = {
    {"answer", PhoneOperation::Answer,
     [](FailureSwitchTest&, LineClient& c, CallId call) { return c.session->Answer(call); },
     [](FailureSwitchTest& t, CallId call) { return t.Call(call).phase() == CallPhase::Offering; }},
    {"drop", PhoneOperation::Drop,
     [](FailureSwitchTest&, LineClient& c, CallId call) { return c.session->Drop(call); },
     [](FailureSwitchTest& t, CallId call) { return t.Call(call).phase() == CallPhase::Offering; }},
    {"equipment-state", PhoneOperation::EquipmentState,
     [](FailureSwitchTest&, LineClient& c, CallId) {
       return c.session->SetEquipmentState(c.line, EquipmentState::Minimum);
     },
     [](FailureSwitchTest& t, CallId) {
       return t.network().GetEquipmentState() == EquipmentState::Full;
     }},
    {"registration", PhoneOperation::Registration,
     [](FailureSwitchTest&, LineClient& c, CallId) {
       return c.session->Register(c.line, RegisterMode::Manual, u"86", OperatorFormat::Numeric);
     },
     [](FailureSwitchTest& t, CallId) { return t.network().Radio().InService(); }},
};

// Each case rings a fresh call, then tries the Fail mode and then the NoReply mode. Afterwards it
// hangs up remotely, so the next case starts from a single new call.
TEST_F(FailureSwitchTest, TelephonyRequestsFailOrLoseTheirReplyAndChangeNothing) {
  auto client = OpenLine(kPrivilegeOwner | kPrivilegeMonitor);
  for (const LineCase& c : kLineCases) {
    SCOPED_TRACE(c.name);
    const CallId call = Ring(u"13912345678");
    phone().Flush();

    ASSERT_TRUE(phone().failures().Set(c.op, FailureMode::Fail));
    const int32_t failed = c.request(*this, *client, call);
    // A positive id means the request was sent.
    ASSERT_GT(failed, 0);
    int32_t result = 0;
    ASSERT_TRUE(client->events.WaitForReply(failed, &result));
    // In Fail mode the request gets the generic operation-failed result.
    EXPECT_EQ(result, kLineErrOperationFailed);
    EXPECT_TRUE(c.unchanged(*this, call));

    ASSERT_TRUE(phone().failures().Set(c.op, FailureMode::NoReply));
    const int32_t lost = c.request(*this, *client, call);
    ASSERT_GT(lost, 0);
    // The switches are cleared first, so the follow-up request is handled normally.
    phone().failures().ClearAll();
    // Setting Full keeps the equipment state the equipment case expects to find unchanged.
    const int32_t later = client->session->SetEquipmentState(client->line, EquipmentState::Full);
    ASSERT_TRUE(client->events.WaitForReply(later));
    EXPECT_FALSE(RepliedTo(client->events, lost));
    EXPECT_TRUE(c.unchanged(*this, call));

    ASSERT_EQ(network().RemoteHangup(call), device::NetworkResult::Ok);
  }
}

// The same shape as a line case, with the request sent on a radio session and returning a command
// id, where 0 is valid.
struct RadioCase {
  const char* name;
  PhoneOperation op;
  std::function<int32_t(RadioSession&)> request;
  std::function<bool(FailureSwitchTest&, CallId)> unchanged;
};

const RadioCase kRadioCases[] = {
    {"hangup", PhoneOperation::Hangup, [](RadioSession& r) { return r.Hangup(); },
     [](FailureSwitchTest& t, CallId call) { return t.Call(call).phase() == CallPhase::Offering; }},
    {"answer", PhoneOperation::Answer, [](RadioSession& r) { return r.Answer(); },
     [](FailureSwitchTest& t, CallId call) { return t.Call(call).phase() == CallPhase::Offering; }},
    {"forwarding", PhoneOperation::Forwarding,
     [](RadioSession& r) {
       RadioForwardingSettings s;
       s.params = 0x7;
       s.address = device::RadioAddressOf(u"13800000000");
       return r.AddCallForwarding(kRadioForwardMobileBusy, s);
     },
     [](FailureSwitchTest& t, CallId) { return t.network().Radio().busyForwarding.empty(); }},
    {"call-list", PhoneOperation::CallList, [](RadioSession& r) { return r.GetCallList(); },
     [](FailureSwitchTest&, CallId) { return true; }},
    {"registration", PhoneOperation::Registration,
     [](RadioSession& r) { return r.UnregisterFromNetwork(); },
     [](FailureSwitchTest& t, CallId) { return t.network().Radio().InService(); }},
};

TEST_F(FailureSwitchTest, RadioRequestsFailOrLoseTheirResultAndChangeNothing) {
  auto events = OpenRadio();
  RadioSession* radio = events->session.get();
  for (const RadioCase& c : kRadioCases) {
    SCOPED_TRACE(c.name);
    const CallId call = Ring(u"13912345678");

    ASSERT_TRUE(phone().failures().Set(c.op, FailureMode::Fail));
    const int32_t failed = c.request(*radio);
    ASSERT_GE(failed, 0);
    uint32_t result = 0;
    ASSERT_TRUE(events->WaitForResult(failed, &result));
    EXPECT_EQ(result, kRadioResultError);
    EXPECT_TRUE(c.unchanged(*this, call));

    ASSERT_TRUE(phone().failures().Set(c.op, FailureMode::NoReply));
    const int32_t lost = c.request(*radio);
    ASSERT_GE(lost, 0);
    phone().failures().ClearAll();
    // The call-list request is the follow-up whose result must arrive.
    ASSERT_TRUE(events->WaitForResult(radio->GetCallList()));
    for (const RadioResult& r : events->results.items()) {
      // No result recorded so far may carry the lost request's id.
      EXPECT_NE(r.command, static_cast<uint32_t>(lost)) << "a lost request was answered";
    }
    EXPECT_TRUE(c.unchanged(*this, call));
    ASSERT_EQ(network().RemoteHangup(call), device::NetworkResult::Ok);
  }
}

// NoReply is refused for opening SMS and for the LEDs, and a refused Set leaves the mode at None.
TEST_F(FailureSwitchTest, SmsAndLedsFailAsAskedAndNoReplyAppliesOnlyToSending) {
  device::FailureSwitches& failures = phone().failures();
  EXPECT_FALSE(failures.Set(PhoneOperation::SmsOpen, FailureMode::NoReply));
  EXPECT_FALSE(failures.Set(PhoneOperation::Leds, FailureMode::NoReply));
  EXPECT_EQ(failures.Mode(PhoneOperation::SmsOpen), FailureMode::None);

  ASSERT_TRUE(failures.Set(PhoneOperation::SmsOpen, FailureMode::Fail));
  int32_t error = 0;
  // Opening fails and reports kSmsErrFailed through the error argument.
  EXPECT_FALSE(phone().sms().Open(kTextSmsProvider, kSmsModeSend, &error));
  EXPECT_EQ(error, kSmsErrFailed);
  failures.ClearAll();
  auto sms = phone().sms().Open(kTextSmsProvider, kSmsModeSend, &error);
  ASSERT_TRUE(sms);

  ASSERT_TRUE(failures.Set(PhoneOperation::SmsSend, FailureMode::Fail));
  // A send in Fail mode returns an error, yet the message still enters the outbox, marked as
  // refused.
  EXPECT_EQ(sms->Send({0, u"13912345678"}, u"hello", {}, nullptr), kSmsErrFailed);
  ASSERT_TRUE(failures.Set(PhoneOperation::SmsSend, FailureMode::NoReply));
  uint64_t id = 0;
  // A send in NoReply mode reports success and gives an id, but its message stays pending.
  EXPECT_EQ(sms->Send({0, u"13912345678"}, u"stuck", {}, &id), kSmsOk);
  const auto outbox = phone().outbox().Messages();
  ASSERT_EQ(outbox.size(), 2u);
  EXPECT_EQ(outbox[0].status, "failed: refused by the network");
  EXPECT_EQ(outbox[1].status, "pending");
  // The returned id is the outbox row's id.
  EXPECT_EQ(static_cast<int64_t>(id), outbox[1].id);

  ASSERT_TRUE(failures.Set(PhoneOperation::Leds, FailureMode::Fail));
  EXPECT_FALSE(phone().leds().SetState(1, LedState::On));
  // With the LED switch on Fail, the vibrator also reads as off.
  EXPECT_FALSE(phone().leds().VibratorOn());
}

TEST(FailureSwitchNames, ReadBackAsWritten) {
  // Every operation below kPhoneOperationCount maps to a name and back to itself, and so does each
  // of the three modes.
  for (size_t i = 0; i < device::kPhoneOperationCount; ++i) {
    const auto op = static_cast<PhoneOperation>(i);
    EXPECT_EQ(device::PhoneOperationFromName(device::PhoneOperationName(op)), op);
  }
  for (const FailureMode mode : {FailureMode::None, FailureMode::Fail, FailureMode::NoReply}) {
    EXPECT_EQ(device::FailureModeFromName(device::FailureModeName(mode)), mode);
  }
  // Unknown names give an empty result.
  EXPECT_FALSE(device::PhoneOperationFromName("dial"));
  EXPECT_FALSE(device::FailureModeFromName("sometimes"));
}

}  // namespace
}  // namespace orvane::test
