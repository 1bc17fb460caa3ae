/*
 * Checks conversion between calendar fields and FileTime counts of 100-nanosecond ticks from
 * 1601-01-01, along with weekday arithmetic and date validation. SystemTime fields run year,
 * month, weekday (0 is Sunday), day, hour, minute, second, millisecond. Conversion fills in the
 * weekday on output and does not check it on input.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(CalendarTime, KnownDatesConvertBothWays) {
  // 1970-01-01 lies 134,774 days after the epoch, and 134,774 × 864,000,000,000 ticks per day
  // gives the second row's 116,444,736,000,000,000.
  struct Case {
    SystemTime time;
    FileTime fileTime;
  } cases[] = {
      {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
      {{1970, 1, 4, 1, 0, 0, 0, 0}, 116'444'736'000'000'000ull},
      {{2000, 2, 2, 29, 12, 30, 15, 250}, 125'963'010'152'500'000ull},
      {{2026, 12, 6, 12, 23, 59, 59, 999}, 134'415'935'999'990'000ull},
  };
  for (const auto& c : cases) {
    FileTime ft = 0;
    ASSERT_TRUE(SystemTimeToFileTime(c.time, &ft));
    EXPECT_EQ(ft, c.fileTime);
    EXPECT_EQ(FileTimeToSystemTime(c.fileTime), c.time);
  }
}

TEST(CalendarTime, WeekdaysAreRight) {
  EXPECT_EQ(DayOfWeek(2026, 12, 12), 6);  // Saturday
  EXPECT_EQ(DayOfWeek(2026, 3, 2), 1);    // Monday
  EXPECT_EQ(DayOfWeek(2000, 1, 1), 6);
  EXPECT_EQ(DayOfWeek(1601, 1, 1), 1);
}

TEST(CalendarTime, RejectsImpossibleDates) {
  FileTime ft = 0;
  // The weekday field is 0 in each row, so only the date and time are judged. 2025 has no 29
  // February while the leap year 2024 has one. 1600 lies before the epoch, and month 13 and hour
  // 24 are out of range.
  EXPECT_FALSE(SystemTimeToFileTime({2025, 2, 0, 29, 0, 0, 0, 0}, &ft));
  EXPECT_TRUE(SystemTimeToFileTime({2024, 2, 0, 29, 0, 0, 0, 0}, &ft));
  EXPECT_FALSE(SystemTimeToFileTime({1600, 12, 0, 31, 0, 0, 0, 0}, &ft));
  EXPECT_FALSE(SystemTimeToFileTime({2026, 13, 0, 1, 0, 0, 0, 0}, &ft));
  EXPECT_FALSE(SystemTimeToFileTime({2026, 1, 0, 1, 24, 0, 0, 0}, &ft));
}

TEST(CalendarTime, DaysRollOverMonthAndYearEnds) {
  FileTime ft = 0;
  ASSERT_TRUE(SystemTimeToFileTime({2024, 12, 0, 31, 23, 0, 0, 0}, &ft));
  // Adding one day to 23:00 on 31 December crosses the month and the year at once, and the weekday
  // is worked out again for the new date.
  const SystemTime next = FileTimeToSystemTime(ft + kFileTimePerDay);
  EXPECT_EQ(next.year, 2025);
  EXPECT_EQ(next.month, 1);
  EXPECT_EQ(next.day, 1);
  EXPECT_EQ(next.dayOfWeek, 3);  // Wednesday
}

}  // namespace
}  // namespace orvane
