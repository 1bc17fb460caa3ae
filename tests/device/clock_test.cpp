/*
 * Tests the device's two clocks. ManualClock moves only through SetLocal and Advance. DeviceClock
 * keeps its offset and zone as properties in the device store, so clocks opened on the same store
 * file agree once their refresh period passes. The tests check local/UTC conversion with a zone
 * offset, tick counting, and the refusal of any shift or set time that would leave the calendar
 * range. They also check that an out-of-range offset written straight into the store is not
 * applied.
 */
#include "device/device_clock.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace orvane::device {
namespace {

TEST(ManualClock, MovesOnlyWhenTold) {
  // The second argument acts as an eight-hour zone offset: a local 09:00 reads back as 01:00 UTC
  // on the check below.
  ManualClock clock(0, 8 * 60);
  ASSERT_TRUE(clock.SetLocal({2026, 3, 0, 2, 9, 0, 0, 0}));
  const SystemTime local = clock.LocalTime();
  EXPECT_EQ(local.hour, 9);
  // The day of week is computed by the clock; the SetLocal input left it at 0.
  EXPECT_EQ(local.dayOfWeek, 1);
  EXPECT_EQ(clock.UtcTime().hour, 1);
  const uint32_t ticks = clock.TickCount();
  // Fifteen hours on from 09:00 crosses midnight, so the day goes from 2 to 3 and the hour to 0,
  // while the tick count grows by exactly the same milliseconds.
  clock.Advance(15 * 60 * 60 * 1000);
  EXPECT_EQ(clock.LocalTime().day, 3);
  EXPECT_EQ(clock.LocalTime().hour, 0);
  EXPECT_EQ(clock.TickCount() - ticks, 15u * 60 * 60 * 1000);
  // Month 2 has no day 30, so SetLocal refuses it.
  EXPECT_FALSE(clock.SetLocal({2026, 2, 0, 30, 0, 0, 0, 0}));
}

TEST(DeviceClock, AShiftIsSeenByEveryProcessOfTheDevice) {
  test::TempDir dir;
  std::string error;
  auto store1 = DeviceStore::Open(dir.path() / "device.sqlite", &error);
  auto store2 = DeviceStore::Open(dir.path() / "device.sqlite", &error);
  ASSERT_TRUE(store1 && store2);
  // The zone is stored before either clock is built; b must report it as LocalOffsetMinutes below.
  store1->SetProperty("clock.zone_minutes", "180");
  DeviceClock a(*store1), b(*store2);
  const int64_t before = static_cast<int64_t>(b.NowUtc());
  ASSERT_TRUE(a.Shift(3600 * 1000));
  // b reads the shift again once its refresh period is over.
  const auto shifted = [&] {
    // The 3500 s threshold is below the 3600 s shift, so the normal passing of real time during
    // the wait cannot reach it alone.
    return static_cast<int64_t>(b.NowUtc()) - before > 3500 * int64_t{kFileTimePerSecond};
  };
  ASSERT_TRUE(test::WaitUntil(shifted));
  const int64_t after = static_cast<int64_t>(b.NowUtc());
  // The 5 s tolerance covers the real time that passed while waiting for b to refresh.
  EXPECT_NEAR(static_cast<double>(after - before), 3600.0 * kFileTimePerSecond,
              5.0 * kFileTimePerSecond);
  EXPECT_EQ(b.LocalOffsetMinutes(), 180);
  const FileTime utc = b.NowUtc();
  EXPECT_EQ(static_cast<int64_t>(b.UtcToLocal(utc)) - static_cast<int64_t>(utc),
            180ll * 60 * kFileTimePerSecond);
}

TEST(DeviceClock, TheTimeNeverLeavesThePhonesCalendar) {
  test::TempDir dir;
  std::string error;
  auto store = DeviceStore::Open(dir.path() / "device.sqlite", &error);
  ASSERT_TRUE(store);
  DeviceClock clock(*store);
  const int64_t year = 365ll * 24 * 3600 * 1000;
  // Each delta either overflows the offset or would carry the time past the calendar range bounded
  // by the SetLocal checks below.
  const int64_t refused[] = {INT64_MAX, INT64_MIN, 46000 * year, -1000 * year, 29000 * year};
  for (int64_t delta : refused) {
    EXPECT_FALSE(clock.Shift(delta)) << delta;
    EXPECT_EQ(store->IntProperty("clock.offset_ms", 0), 0) << delta;  // nothing changed
  }
  ASSERT_TRUE(clock.Shift(100 * year));
  EXPECT_GE(clock.LocalTime().year, 2120);
  // After a 100-year shift, a further INT64_MAX must still be refused rather than wrapping the
  // stored sum.
  EXPECT_FALSE(clock.Shift(INT64_MAX));  // no overflow of the stored offset either
  // Year 30828 is refused while 30000 is accepted, which brackets the highest year the clock
  // allows.
  EXPECT_FALSE(clock.SetLocal({30828, 1, 0, 1, 0, 0, 0, 0}));
  ASSERT_TRUE(clock.SetLocal({30000, 1, 0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(clock.LocalTime().year, 30000);
  // An offset stored by hand past the calendar is not applied.
  store->SetProperty("clock.offset_ms", std::to_string(INT64_MAX));
  std::this_thread::sleep_for(std::chrono::milliseconds(60));  // past the refresh period
  // The bad offset is ignored, so the year falls back below 2200 instead of staying at 30000 or
  // wrapping.
  EXPECT_LT(clock.LocalTime().year, 2200);
}

TEST(DeviceClock, SetLocalLandsOnTheRequestedTime) {
  test::TempDir dir;
  std::string error;
  auto store = DeviceStore::Open(dir.path() / "device.sqlite", &error);
  ASSERT_TRUE(store);
  DeviceClock clock(*store);
  ASSERT_TRUE(clock.SetLocal({2030, 7, 0, 14, 22, 15, 0, 0}));
  const SystemTime now = clock.LocalTime();
  EXPECT_EQ(now.year, 2030);
  EXPECT_EQ(now.month, 7);
  EXPECT_EQ(now.day, 14);
  EXPECT_EQ(now.hour, 22);
  EXPECT_EQ(now.minute, 15);
  // The day of week is derived by the clock from the date, not taken from the input.
  EXPECT_EQ(now.dayOfWeek, 0);  // a Sunday
}

}  // namespace
}  // namespace orvane::device
