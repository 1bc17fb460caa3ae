// The per-minute alert's timing and the connect alert, second by second on
// the phone's clock: each alert is a play of the "RingPreview" event sound,
// which the phone's sound log records.
#include "telephony/in_call_alerts.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/test_device.h"

namespace orvane {
namespace {

constexpr char16_t kMinuteSound[] = u"\\Windows\\minute.wav";
constexpr char16_t kConnectSound[] = u"\\Windows\\connect.wav";

class InCallAlertsTest : public ::testing::Test {
 protected:
  InCallAlertsTest() : platform_(phone_.platform()), settings_(platform_) {
    settings_.PhoneAlert = 2;  // sound
    settings_.PhoneAlertSound = kMinuteSound;
    settings_.ConnectAlertSound = kConnectSound;
  }
  // Sounds of the event played so far.
  std::vector<std::u16string> Played() {
    std::vector<std::u16string> out;
    for (const auto& r : phone_.device().sounds().Records()) {
      if (r.kind == device::SoundRecordKind::EventSound && !r.stop) out.push_back(r.sound);
    }
    return out;
  }
  // Starts the alerts of a connected call at the local time, then lets the
  // timer tick once a second for `seconds`; the seconds at which it alerted.
  std::vector<int> AlertSeconds(const SystemTime& connected, int seconds) {
    EXPECT_TRUE(phone_.clock().SetLocal(connected));
    InCallAlerts alerts(platform_, settings_, [&] { ++timerStarts_; });
    alerts.Start(false);
    std::vector<int> at;
    for (int s = 1; s <= seconds; ++s) {
      phone_.clock().Advance(1000);
      const size_t before = Played().size();
      alerts.OnMinuteTimer();
      if (Played().size() > before) at.push_back(s);
    }
    return at;
  }

  test::TestDevice phone_;
  Platform platform_;
  AppSettings settings_;
  int timerStarts_ = 0;
};

TEST_F(InCallAlertsTest, TheFirstAlertComesAfterStartMinAndSecondPerMinThenEveryMinute) {
  const struct {
    uint32_t startMin;
    uint32_t secondPerMin;
    SystemTime connected;
    std::vector<int> alerts;
  } cases[] = {
      {0, 53, {2026, 3, 1, 2, 9, 0, 0, 0}, {53, 113, 173}},
      {2, 0, {2026, 3, 1, 2, 9, 0, 0, 0}, {120, 180}},
      {1, 30, {2026, 3, 1, 2, 9, 0, 0, 0}, {90, 150}},
      // No wait at all: the first tick alerts.
      {0, 0, {2026, 3, 1, 2, 9, 0, 0, 0}, {1, 61, 121}},
      // Across midnight the seconds since midnight start again; the
      // difference wraps and the alert comes at the first tick after it.
      {0, 53, {2026, 3, 1, 2, 23, 59, 30, 0}, {30, 90, 150}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.startMin << " min " << c.secondPerMin << " s at "
                                    << c.connected.hour << ":" << c.connected.minute);
    settings_.StartMin = c.startMin;
    settings_.SecondPerMin = c.secondPerMin;
    EXPECT_EQ(AlertSeconds(c.connected, 180), c.alerts);
  }
  EXPECT_EQ(Played().front(), kMinuteSound);
}

TEST_F(InCallAlertsTest, OnlyAnOutgoingCallGetsTheConnectAlertAndPhoneAlertZeroNoTimer) {
  const struct {
    bool outgoing;
    uint32_t connectAlert;
    uint32_t phoneAlert;
    std::vector<std::u16string> played;
    int timerStarts;
  } cases[] = {
      {true, 2, 2, {kConnectSound}, 1},
      {false, 2, 2, {}, 1},
      {true, 0, 2, {}, 1},
      {true, 1, 0, {}, 0},  // vibrates (no sound), no minute timer
      {true, 2, 0, {kConnectSound}, 0},
  };
  size_t seen = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.outgoing << " " << c.connectAlert << " " << c.phoneAlert);
    settings_.ConnectAlert = c.connectAlert;
    settings_.PhoneAlert = c.phoneAlert;
    timerStarts_ = 0;
    InCallAlerts alerts(platform_, settings_, [&] { ++timerStarts_; });
    alerts.Start(c.outgoing);
    const auto played = Played();
    EXPECT_EQ(
        std::vector<std::u16string>(played.begin() + static_cast<ptrdiff_t>(seen), played.end()),
        c.played);
    seen = played.size();
    EXPECT_EQ(timerStarts_, c.timerStarts);
  }
}

}  // namespace
}  // namespace orvane
