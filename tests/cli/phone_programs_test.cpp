// orvane-phone's notifications, clock and sounds as a user runs them, seen
// from another process of the same phone.
#include <gtest/gtest.h>

#include "device/device.h"
#include "firewall/ring_settings.h"
#include "tests/support/programs_fixture.h"

namespace orvane {
namespace {

// Opens a phone in this process through device_ and runs orvane-phone against the same phone as a
// separate process. It then checks what the tool's commands reach from outside: triggers that
// signal named events on a clock change or a sync end, and the listing of sounds the phone played.
// The constructor opens the phone, so every test starts with it open. The events a test creates on
// device_ are the targets its triggers name, so waiting on them shows whether the tool's process
// signalled this one.
class PhoneProgramsTest : public test::ProgramsFixture {
 protected:
  PhoneProgramsTest() : device_(CreateAndOpenPhone()) {}

  std::unique_ptr<device::Device> device_;
};

TEST_F(PhoneProgramsTest, SettingTheClockFromTheToolSignalsEveryProcessOfThePhone) {
  // The named events are created before the triggers that target them, and the test waits on them
  // after the clock is shifted.
  auto change = device_->events().CreateEvent(u"Change", false, false);
  auto trigger = device_->events().CreateEvent(u"Trigger", false, false);
  ASSERT_NE(device_->notifications().AddEventTrigger(NamedEventTarget(u"Change"),
                                                     SystemEvent::TimeChange),
            0u);
  // The time trigger is set one hour past the local clock, and the shift of 7200 seconds below
  // moves the clock two hours. So the time trigger falls due as well as the time-change trigger.
  const SystemTime inAnHour =
      FileTimeToSystemTime(device_->clock().NowLocal() + 3600 * kFileTimePerSecond);
  ASSERT_NE(device_->notifications().AddTimeTrigger(NamedEventTarget(u"Trigger"), inAnHour), 0u);

  const auto listed = Phone({"notifications"});
  EXPECT_TRUE(Has(listed.out, "on time change  -> \\\\.\\Notifications\\NamedEvents\\Change"))
      << listed.out;
  EXPECT_TRUE(Has(listed.out, "-> \\\\.\\Notifications\\NamedEvents\\Trigger")) << listed.out;

  ASSERT_EQ(Phone({"clock", "shift", "7200"}).exitCode, 0);
  // Each wait must return 0 within the 5000 it is given, for both the change event and the time
  // trigger's event.
  EXPECT_EQ(device_->events().WaitFor(*change, 5000), 0);
  EXPECT_EQ(device_->events().WaitFor(*trigger, 5000), 0);
}

TEST_F(PhoneProgramsTest, SyncEndSignalsTheProgramsThatAskedForIt) {
  auto sync = device_->events().CreateEvent(u"SyncDone", false, false);
  ASSERT_NE(
      device_->notifications().AddEventTrigger(NamedEventTarget(u"SyncDone"), SystemEvent::SyncEnd),
      0u);
  // A trigger for another system event is added so that sync-end is seen to tell only the programs
  // that asked for SyncEnd.
  ASSERT_NE(
      device_->notifications().AddEventTrigger(NamedEventTarget(u"Other"), SystemEvent::TimeChange),
      0u);
  const auto r = Phone({"sync-end"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The count is 1 because only the SyncDone trigger asked for SyncEnd; the TimeChange trigger on
  // Other is not told.
  EXPECT_EQ(r.out, "synchronisation end: 1 program told\n");
  EXPECT_EQ(device_->events().WaitFor(*sync, 5000), 0);
}

TEST_F(PhoneProgramsTest, SoundsListsWhatThePhonePlayed) {
  Registry& reg = device_->registry();
  // Starting and stopping the preview records a play and a stop entry. The listing marks the play
  // "(file missing)" because no such wave file is on the phone.
  ASSERT_TRUE(StartRingPreview(reg, &device_->sounds(), u"\\Windows\\none.wav", 3));
  ASSERT_TRUE(StopRingPreview(&device_->sounds()));
  device::EventSoundRecord ring;
  ring.kind = device::SoundRecordKind::Ring;
  ring.event = u"RingTone0";
  ring.sound = u"\\Windows\\Ring.wav";
  ring.script = u"av0pw3r";
  ring.volume = 4;
  ring.vibrate = true;
  ring.playback = "PCM 22050 Hz, 1 channel, 16 bit, 1600 ms";
  ring.call = 3;
  // Records added straight through sounds() appear in the tool's listing in the same way as the
  // preview's records do.
  ASSERT_TRUE(device_->sounds().Add(ring));
  device::EventSoundRecord off;
  off.kind = device::SoundRecordKind::Vibrator;
  off.stop = true;
  off.lengthMs = 500;
  ASSERT_TRUE(device_->sounds().Add(off));
  const auto r = Phone({"sounds"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "play RingPreview  \\Windows\\none.wav  script av3w3r  (file missing)"))
      << r.out;
  EXPECT_TRUE(Has(r.out, "stop RingPreview")) << r.out;
  EXPECT_TRUE(Has(r.out,
                  "ring  \\Windows\\Ring.wav  script av0pw3r  volume 4  vibrate  "
                  "(PCM 22050 Hz, 1 channel, 16 bit, 1600 ms)  call 3"))
      << r.out;
  // A vibrator record with stop set and a lengthMs of 500 is printed as "off after 500 ms".
  EXPECT_TRUE(Has(r.out, "vibrator off after 500 ms")) << r.out;
}

}  // namespace
}  // namespace orvane
