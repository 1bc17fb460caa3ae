// LEDs and the vibrator, display power, the hook switch and the system's
// sounds on the live phone.
#include <gtest/gtest.h>

#include "base/wav.h"
#include "tests/device/network/live_phone_fixture.h"

namespace orvane::test {
namespace {

using device::SoundRecordKind;

// PowerTest adds to the live phone fixture a way to pick one kind of record out of the device's
// sound log.
class PowerTest : public LivePhoneTest {
 public:
  // Walks Records() in the order it gives them and moves each record of the requested kind into
  // the result. Tests can then count and index, say, the vibrator records alone, even when beeps
  // or rings were logged in between.
  std::vector<device::EventSoundRecord> Of(SoundRecordKind kind) {
    std::vector<device::EventSoundRecord> out;
    for (auto& r : device().device().sounds().Records()) {
      if (r.kind == kind) out.push_back(std::move(r));
    }
    return out;
  }
};

// LED index 1 drives the vibrator, and indexes outside 0..Count()-1 are refused. Turning it on
// twice writes only one start record. Turning it off after the clock moved 500 ms writes a stop
// record with lengthMs 500.
TEST_F(PowerTest, TheVibratorIsLedOneAndEachRunIsRecordedWithItsLength) {
  NotificationLeds& leds = phone().leds();
  EXPECT_EQ(leds.Count(), 2);
  EXPECT_FALSE(leds.SetState(2, LedState::On));
  EXPECT_FALSE(leds.SetState(-1, LedState::On));
  ASSERT_TRUE(leds.SetState(1, LedState::On));
  EXPECT_TRUE(phone().Status().vibratorOn);
  ASSERT_TRUE(leds.SetState(1, LedState::On));  // still on: no second record
  device().clock().Advance(500);
  ASSERT_TRUE(leds.SetState(1, LedState::Off));
  // LED 0 is set to blink so the status check can show that Status().leds lists LED states by
  // index: index 0 Blink, index 1 Off.
  ASSERT_TRUE(leds.SetState(0, LedState::Blink));
  EXPECT_FALSE(phone().Status().vibratorOn);
  EXPECT_EQ(phone().Status().leds, (std::vector<LedState>{LedState::Blink, LedState::Off}));

  // Two vibrator records are expected: the start with playback "on", then the stop carrying the
  // 500 ms measured between them.
  const auto records = Of(SoundRecordKind::Vibrator);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_FALSE(records[0].stop);
  EXPECT_EQ(records[0].playback, "on");
  EXPECT_TRUE(records[1].stop);
  EXPECT_EQ(records[1].lengthMs, 500u);
}

// With the LED count property at "1", index 1 is out of range, so there is no vibrator. Lighting
// LED 0 leaves the sound log empty.
TEST(FewerLeds, APhoneWithOneLedHasNoVibrator) {
  TestDevice phone;
  // The property is set before the live phone starts, so the phone comes up with one LED.
  ASSERT_TRUE(phone.device().store().SetProperty(device::kLedCountProperty, "1"));
  auto live = StartLivePhone(phone);
  EXPECT_EQ(live->leds().Count(), 1);
  EXPECT_FALSE(live->leds().SetState(1, LedState::On));
  EXPECT_TRUE(live->leds().SetState(0, LedState::On));
  EXPECT_FALSE(live->Status().vibratorOn);
  EXPECT_TRUE(phone.device().sounds().Records().empty());
}

// The observer gets one call per real change. The repeated Off does not notify, and the
// out-of-range value 9 is refused. The StandBy change after RemoveObserver is not seen.
TEST_F(PowerTest, DisplayPowerChangesReachItsObservers) {
  DisplayPower& display = phone().display();
  EXPECT_TRUE(display.SupportsPowerManagement());
  EXPECT_EQ(display.State(), DisplayPowerState::On);
  std::vector<DisplayPowerState> seen;
  const uint64_t id =
      phone().display().AddObserver([&](DisplayPowerState s) { seen.push_back(s); });
  ASSERT_TRUE(display.SetState(DisplayPowerState::Off));
  ASSERT_TRUE(display.SetState(DisplayPowerState::Off));
  EXPECT_FALSE(display.SetState(static_cast<DisplayPowerState>(9)));
  EXPECT_EQ(phone().Status().display, DisplayPowerState::Off);
  // A ringing call lights the display up.
  Ring(u"13912345678");
  // Flush lets the ringing call's effect reach the display before State() is read.
  phone().Flush();
  EXPECT_EQ(display.State(), DisplayPowerState::On);
  phone().display().RemoveObserver(id);
  ASSERT_TRUE(display.SetState(DisplayPowerState::StandBy));
  // Off comes from the first SetState and On from the ring; the repeat and StandBy are absent.
  EXPECT_EQ(seen, (std::vector<DisplayPowerState>{DisplayPowerState::Off, DisplayPowerState::On}));
}

// Without power management the display refuses every change and keeps reporting On.
TEST(DisplayWithoutPowerManagement, StaysOn) {
  TestDevice phone;
  device::LivePhoneOptions options;
  options.displayPowerManagement = false;
  auto live = StartLivePhone(phone, options);
  EXPECT_FALSE(live->display().SupportsPowerManagement());
  EXPECT_FALSE(live->display().SetState(DisplayPowerState::Off));
  EXPECT_EQ(live->display().State(), DisplayPowerState::On);
}

// Only phone device 0 opens. Hook switch 3 and mode 3 are refused, while valid speaker modes show
// up in Status().
TEST_F(PowerTest, TheSpeakerHookSwitchFollowsThePhoneDevice) {
  EXPECT_FALSE(phone().phoneDevices().Open(1));
  auto device0 = phone().phoneDevices().Open(0);
  ASSERT_TRUE(device0);
  EXPECT_FALSE(device0->SetHookSwitch(3, kHookSwitchModeSpeaker));
  EXPECT_FALSE(device0->SetHookSwitch(kHookSwitchSpeaker, 3));
  ASSERT_TRUE(device0->SetHookSwitch(kHookSwitchSpeaker, kHookSwitchModeSpeaker));
  EXPECT_EQ(phone().Status().speakerHookSwitch, kHookSwitchModeSpeaker);
  ASSERT_TRUE(device0->SetHookSwitch(kHookSwitchSpeaker, kHookSwitchModeOnHook));
  EXPECT_EQ(phone().Status().speakerHookSwitch, kHookSwitchModeOnHook);
}

// A Beep writes one Beep record. Each PlaySoundFile call writes a SoundFile record, even the one
// for a missing file that returns false. Ring.wav plays for 1600 ms.
TEST_F(PowerTest, BeepsAndSoundFilesAreRecorded) {
  phone().systemSounds().Beep();
  EXPECT_TRUE(phone().systemSounds().PlaySoundFile(u"\\Windows\\Ring.wav"));
  EXPECT_FALSE(phone().systemSounds().PlaySoundFile(u"\\Windows\\missing.wav"));
  ASSERT_EQ(Of(SoundRecordKind::Beep).size(), 1u);
  const auto files = Of(SoundRecordKind::SoundFile);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].sound, u"\\Windows\\Ring.wav");
  EXPECT_EQ(files[0].lengthMs, 1600u);
  // The missing file's record comes second, and its playback text says why nothing played.
  EXPECT_EQ(files[1].playback, "file missing");
}

}  // namespace
}  // namespace orvane::test
