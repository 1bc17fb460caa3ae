/*
 * Exercises a device's notification registrations. A time trigger sets its named event when the
 * clock reaches its local time, and is then removed. An event trigger on TimeChange stays, and
 * fires on each setting of the clock but not on time passing. Each fire is seen by waiting on the
 * target event. A non-fire is proved by first waiting for a witness trigger due at the present
 * time, after which the dispatcher has looked at every registration.
 */
#include "device/device_notifications.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/support/test_device.h"
#include "tests/support/wait.h"

namespace orvane {
namespace {

// Upper bound for each wait on an event that should fire; WaitFor returns 0 when the event was set
// within it.
constexpr int32_t kFires = 3000;  // long enough for any machine

// Names the event the fixture creates as trigger_, so firing a registration with this target sets
// that event.
const std::u16string kTarget = NamedEventTarget(u"Trigger");

// Registers a time notification due at the clock's present time and waits
// until it fires: the dispatcher has then looked at every notification
// against that time, so one that has not fired by then does not fire at it.
bool WaitForADispatchAtTheClocksTime(device::Device& phone) {
  // The witness event must exist before its registration, so that the fire has an event to set.
  auto witness = phone.events().CreateEvent(u"Witness", false, false);
  // Local time, because time triggers are given as local calendar times.
  const SystemTime now = FileTimeToSystemTime(phone.clock().NowLocal());
  return phone.notifications().AddTimeTrigger(NamedEventTarget(u"Witness"), now) != 0 &&
         phone.events().WaitFor(*witness, kFires) == 0;
}

class NotificationsTest : public ::testing::Test {
 protected:
  test::TestDevice phone_;  // 2026-03-02 09:00:00 local, manual clock
  device::DeviceNotifications& notifications() { return phone_.device().notifications(); }
  device::DeviceEvents& events() { return phone_.device().events(); }
  // A zero-timeout wait: true only if the event is already set, and it never blocks.
  bool Set(Event& event) { return events().WaitFor(event, 0) == 0; }
  // Built after phone_, which it needs, because it is declared later.
  std::shared_ptr<Event> trigger_ = events().CreateEvent(u"Trigger", false, false);
};

TEST_F(NotificationsTest, ATimeTriggerFiresWhenTheClockReachesItsTimeAndIsThenGone) {
  // Due half an hour after the fixture's starting time; a handle of 0 would mean the registration
  // was refused.
  const uint32_t handle = notifications().AddTimeTrigger(kTarget, {2026, 3, 0, 2, 9, 30, 0, 0});
  ASSERT_NE(handle, 0u);
  ASSERT_EQ(notifications().List().size(), 1u);
  // 29 min 59 s is 1,799,000 ms, one second short of the trigger.
  phone_.clock().Advance(29 * 60 * 1000 + 59 * 1000);  // 09:29:59
  ASSERT_TRUE(WaitForADispatchAtTheClocksTime(phone_.device()));
  EXPECT_FALSE(Set(*trigger_));
  // The last second reaches the trigger's time exactly, which is enough to fire it.
  phone_.clock().Advance(1000);
  EXPECT_EQ(events().WaitFor(*trigger_, kFires), 0);
  EXPECT_TRUE(notifications().List().empty());
  // A fired time trigger is gone, so its handle no longer removes anything.
  EXPECT_FALSE(notifications().Remove(handle));
}

TEST_F(NotificationsTest, ATriggerInThePastFiresAtOnce) {
  // A time a day and two hours before the clock's present is still accepted, and it fires on the
  // first dispatch.
  ASSERT_NE(notifications().AddTimeTrigger(kTarget, {2026, 3, 0, 1, 7, 0, 0, 0}), 0u);
  EXPECT_EQ(events().WaitFor(*trigger_, kFires), 0);
}

TEST_F(NotificationsTest, SettingTheClockPastATriggerFiresItAndSignalsATimeChange) {
  auto change = events().CreateEvent(u"Change", false, false);
  ASSERT_NE(notifications().AddTimeTrigger(kTarget, {2026, 3, 0, 3, 7, 0, 0, 0}), 0u);
  ASSERT_NE(notifications().AddEventTrigger(NamedEventTarget(u"Change"), SystemEvent::TimeChange),
            0u);
  // The jump lands one hour past the time trigger, so that trigger fires along with the TimeChange
  // registration.
  ASSERT_TRUE(phone_.clock().SetLocal({2026, 3, 0, 3, 8, 0, 0, 0}));
  EXPECT_EQ(events().WaitFor(*trigger_, kFires), 0);
  EXPECT_EQ(events().WaitFor(*change, kFires), 0);
  // An event notification stays and fires again at the next setting.
  ASSERT_EQ(notifications().List().size(), 1u);
  EXPECT_EQ(notifications().List()[0].kind, NotificationKind::Event);
  ASSERT_TRUE(phone_.clock().SetLocal({2026, 3, 0, 3, 8, 5, 0, 0}));
  EXPECT_EQ(events().WaitFor(*change, kFires), 0);
}

TEST_F(NotificationsTest, TimePassingIsNoTimeChange) {
  auto change = events().CreateEvent(u"Change", false, false);
  ASSERT_NE(notifications().AddEventTrigger(NamedEventTarget(u"Change"), SystemEvent::TimeChange),
            0u);
  // Three hours of Advance is elapsed time, not a setting, so after the witness barrier the change
  // event is still unset.
  phone_.clock().Advance(3 * 3600 * 1000);
  ASSERT_TRUE(WaitForADispatchAtTheClocksTime(phone_.device()));
  EXPECT_FALSE(Set(*change));
}

TEST_F(NotificationsTest, AClockSetBeforeTheRegistrationDoesNotFireIt) {
  auto change = events().CreateEvent(u"Change", false, false);
  // The setting happens before any registration exists to hear it, and it is not replayed
  // afterwards.
  ASSERT_TRUE(phone_.clock().SetLocal({2026, 3, 0, 3, 8, 0, 0, 0}));
  ASSERT_NE(notifications().AddEventTrigger(NamedEventTarget(u"Change"), SystemEvent::TimeChange),
            0u);
  ASSERT_TRUE(WaitForADispatchAtTheClocksTime(phone_.device()));
  EXPECT_FALSE(Set(*change));
}

TEST_F(NotificationsTest, RefusedRegistrationsGiveNoHandle) {
  // A day the month does not have is refused with handle 0.
  EXPECT_EQ(notifications().AddTimeTrigger(kTarget, {2026, 2, 0, 30, 7, 0, 0, 0}), 0u);
  EXPECT_EQ(notifications().AddTimeTrigger(kTarget, {}), 0u);  // the all-zero date
  // With failures switched on, both kinds of registration are refused and nothing is listed.
  notifications().SetFails(true);
  EXPECT_EQ(notifications().AddTimeTrigger(kTarget, {2026, 3, 0, 3, 7, 0, 0, 0}), 0u);
  EXPECT_EQ(notifications().AddEventTrigger(kTarget, SystemEvent::TimeChange), 0u);
  EXPECT_TRUE(notifications().List().empty());
}

TEST_F(NotificationsTest, ARemovedTriggerDoesNotFire) {
  const uint32_t handle = notifications().AddTimeTrigger(kTarget, {2026, 3, 0, 2, 9, 1, 0, 0});
  ASSERT_TRUE(notifications().Remove(handle));
  phone_.clock().Advance(120 * 1000);
  ASSERT_TRUE(WaitForADispatchAtTheClocksTime(phone_.device()));
  EXPECT_FALSE(Set(*trigger_));
}

TEST_F(NotificationsTest, ATargetNobodyHoldsIsFiredAndRemovedWithoutHarm) {
  // Drops the only reference to the event, so firing this target must cope with there being
  // nothing to set.
  trigger_.reset();
  ASSERT_NE(notifications().AddTimeTrigger(kTarget, {2026, 3, 0, 2, 8, 0, 0, 0}), 0u);
  // A second past-due target of another form; the test only needs both registrations to fire and
  // be removed.
  ASSERT_NE(notifications().AddTimeTrigger(u"\\Windows\\calc.exe", {2026, 3, 0, 2, 8, 0, 0, 0}),
            0u);
  EXPECT_TRUE(test::WaitUntil([&] { return notifications().List().empty(); }));
}

TEST_F(NotificationsTest, LeftoversOfAnEndedProgramAreListedAndClearedByTarget) {
  {
    // Another program of the phone (on the phone's real clock), which then ends.
    auto other = phone_.OpenAgain();
    // Registered from a second opening that is destroyed at the block's end; its registrations
    // outlive it, and the time is far enough ahead not to fire.
    ASSERT_NE(other->notifications().AddTimeTrigger(kTarget, {2099, 3, 0, 9, 7, 0, 0, 0}), 0u);
    ASSERT_NE(other->notifications().AddEventTrigger(NamedEventTarget(u"trigger"),
                                                     SystemEvent::TimeChange),
              0u);
    ASSERT_NE(
        other->notifications().AddEventTrigger(NamedEventTarget(u"Other"), SystemEvent::TimeChange),
        0u);
  }
  ASSERT_EQ(notifications().List().size(), 3u);
  // Matches the time trigger on "Trigger" and the event trigger on "trigger", leaving only the one
  // on "Other"; a second call finds nothing to clear.
  EXPECT_EQ(ClearNotifications(notifications(), kTarget), 2);  // letter case ignored
  const auto left = notifications().List();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].target, NamedEventTarget(u"Other"));
  EXPECT_EQ(ClearNotifications(notifications(), kTarget), 0);
}

// The phone's real clock, set from another process of the device.
TEST(DeviceClockNotifications, ASettingByAnotherProcessSignalsTheTimeChange) {
  test::TempDir dir;
  std::string error;
  auto program = device::Device::Open(dir.path(), {}, &error);
  ASSERT_TRUE(program) << error;
  auto change = program->events().CreateEvent(u"Change", false, false);
  auto trigger = program->events().CreateEvent(u"Trigger", false, false);
  // An hour ahead on the real clock, so it cannot fire before the shift.
  const SystemTime inAnHour =
      FileTimeToSystemTime(program->clock().NowLocal() + 3600 * kFileTimePerSecond);
  ASSERT_NE(program->notifications().AddEventTrigger(NamedEventTarget(u"Change"),
                                                     SystemEvent::TimeChange),
            0u);
  ASSERT_NE(program->notifications().AddTimeTrigger(kTarget, inAnHour), 0u);
  ASSERT_TRUE(WaitForADispatchAtTheClocksTime(*program));
  // Before the shift, a zero wait on the change event times out.
  EXPECT_EQ(program->events().WaitFor(*change, 0), kWaitTimedOut);

  auto phoneTool = device::Device::Open(dir.path(), {}, &error);
  // A second opening of the same directory shifts the shared clock by two hours (7,200,000 ms),
  // which passes the trigger an hour out; the first opening must hear both.
  ASSERT_TRUE(phoneTool->deviceClock().Shift(2 * 3600 * 1000));
  EXPECT_EQ(program->events().WaitFor(*change, kFires), 0);
  EXPECT_EQ(program->events().WaitFor(*trigger, kFires), 0);
}

}  // namespace
}  // namespace orvane
