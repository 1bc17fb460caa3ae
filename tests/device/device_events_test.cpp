/*
 * Tests DeviceEvents, which creates events either by name or anonymously and waits on one or
 * several of them with a timeout. Auto-reset events are cleared by the wait that takes them, while
 * manual-reset events stay set until Reset. WaitForAny returns the lowest set index, and a named
 * event exists only while someone holds it. The waits return the index of the set event, or
 * kWaitTimedOut.
 */
#include "device/device_events.h"

#include <gtest/gtest.h>

#include <thread>

namespace orvane::device {
namespace {

TEST(DeviceEvents, AnAutomaticResetEventIsTakenByOneWait) {
  DeviceEvents events;
  // The arguments are name, manual reset and initially set: this event is auto-reset and starts
  // set.
  auto e = events.CreateEvent(u"", false, true);
  // A timeout of 0 only polls, so the test never blocks.
  EXPECT_EQ(events.WaitFor(*e, 0), 0);
  EXPECT_EQ(events.WaitFor(*e, 0), kWaitTimedOut);
}

TEST(DeviceEvents, AManualResetEventStaysSetUntilReset) {
  DeviceEvents events;
  auto e = events.CreateEvent(u"", true, false);
  EXPECT_EQ(events.WaitFor(*e, 0), kWaitTimedOut);
  e->Set();
  EXPECT_EQ(events.WaitFor(*e, 0), 0);
  EXPECT_EQ(events.WaitFor(*e, 0), 0);
  e->Reset();
  EXPECT_EQ(events.WaitFor(*e, 0), kWaitTimedOut);
}

TEST(DeviceEvents, TheLowestSetIndexWinsAndTheOthersStaySet) {
  DeviceEvents events;
  auto a = events.CreateEvent(u"", false, false);
  auto b = events.CreateEvent(u"", false, true);
  auto c = events.CreateEvent(u"", false, true);
  Event* all[] = {a.get(), b.get(), c.get()};
  // a is clear, so b at index 1 wins and is reset, while c stays set for the next call.
  EXPECT_EQ(events.WaitForAny(all, 0), 1);
  EXPECT_EQ(events.WaitForAny(all, 0), 2);
  EXPECT_EQ(events.WaitForAny(all, 0), kWaitTimedOut);
}

TEST(DeviceEvents, ANameGivesTheSameEventWhileItIsHeld) {
  DeviceEvents events;
  auto first = events.CreateEvent(u"TimeEvent_Trigger_Ringlyn", false, false);
  // The same name returns the existing event, so it stays auto-reset and unset despite these
  // flags.
  auto second = events.CreateEvent(u"TimeEvent_Trigger_Ringlyn", true, true);  // flags ignored
  EXPECT_EQ(first, second);
  // Anonymous events are always distinct, even with identical flags.
  EXPECT_NE(events.CreateEvent(u"", false, false), events.CreateEvent(u"", false, false));
  EXPECT_TRUE(events.SetNamed(u"TimeEvent_Trigger_Ringlyn"));
  EXPECT_TRUE(events.IsNamedSet(u"TimeEvent_Trigger_Ringlyn"));
  EXPECT_EQ(events.WaitFor(*first, 0), 0);
  // The wait took the auto-reset event, so it is no longer set.
  EXPECT_FALSE(events.IsNamedSet(u"TimeEvent_Trigger_Ringlyn"));
  // SetNamed fails when no event of that name exists.
  EXPECT_FALSE(events.SetNamed(u"Nobody"));
  first.reset();
  second.reset();
  // Once nobody holds it the event is gone: setting the name does nothing.
  EXPECT_FALSE(events.SetNamed(u"TimeEvent_Trigger_Ringlyn"));
  // The name, reused after every holder let go, gives a new unset event that does not keep the old
  // state.
  auto fresh = events.CreateEvent(u"TimeEvent_Trigger_Ringlyn", false, false);
  EXPECT_EQ(events.WaitFor(*fresh, 0), kWaitTimedOut);
}

TEST(DeviceEvents, AWaitWakesWhenAnotherThreadSetsTheEvent) {
  DeviceEvents events;
  auto stop = events.CreateEvent(u"", false, false);
  auto named = events.CreateEvent(u"Wake", false, false);
  // The 20 ms sleep makes it likely that the main thread is already blocked in WaitForAny when the
  // event is set.
  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    events.SetNamed(u"Wake");
  });
  Event* both[] = {stop.get(), named.get()};
  // kWaitForever blocks until Wake is set, and its index in the array, 1, is returned.
  EXPECT_EQ(events.WaitForAny(both, kWaitForever), 1);
  setter.join();
}

}  // namespace
}  // namespace orvane::device
