// orvane-phone's notifications, clock and sounds as a user runs them, seen
// from another process of the same phone.
#include <gtest/gtest.h>

#include "device/device.h"
#include "firewall/ring_settings.h"
#include "tests/support/programs_fixture.h"

namespace orvane {
namespace {

class PhoneProgramsTest : public test::ProgramsFixture {
 protected:
  PhoneProgramsTest() : device_(CreateAndOpenPhone()) {}

  std::unique_ptr<device::Device> device_;
};

TEST_F(PhoneProgramsTest, SettingTheClockFromTheToolSignalsEveryProcessOfThePhone) {
  auto change = device_->events().CreateEvent(u"Change", false, false);
  auto trigger = device_->events().CreateEvent(u"Trigger", false, false);
  ASSERT_NE(device_->notifications().AddEventTrigger(NamedEventTarget(u"Change"),
                                                     SystemEvent::TimeChange),
            0u);
  const SystemTime inAnHour =
      FileTimeToSystemTime(device_->clock().NowLocal() + 3600 * kFileTimePerSecond);
  ASSERT_NE(device_->notifications().AddTimeTrigger(NamedEventTarget(u"Trigger"), inAnHour), 0u);

  const auto listed = Phone({"notifications"});
  EXPECT_TRUE(Has(listed.out, "on time change  -> \\\\.\\Notifications\\NamedEvents\\Change"))
      << listed.out;
  EXPECT_TRUE(Has(listed.out, "-> \\\\.\\Notifications\\NamedEvents\\Trigger")) << listed.out;

  ASSERT_EQ(Phone({"clock", "shift", "7200"}).exitCode, 0);
  EXPECT_EQ(device_->events().WaitFor(*change, 5000), 0);
  EXPECT_EQ(device_->events().WaitFor(*trigger, 5000), 0);
}

TEST_F(PhoneProgramsTest, SoundsListsWhatThePhonePlayed) {
  Registry& reg = device_->registry();
  ASSERT_TRUE(StartRingPreview(reg, &device_->sounds(), u"\\Windows\\none.wav", 3));
  ASSERT_TRUE(StopRingPreview(&device_->sounds()));
  const auto r = Phone({"sounds"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "play RingPreview  \\Windows\\none.wav  script av3w3r  (file missing)"))
      << r.out;
  EXPECT_TRUE(Has(r.out, "stop RingPreview")) << r.out;
}

}  // namespace
}  // namespace orvane
