/*
 * Converts between calendar dates and file times, which count 100-nanosecond units since
 * 1601-01-01, by way of a count of days. DaysFromEpoch and FileTimeToSystemTime are inverses; both
 * use a year that starts in March and 400-year eras of 146097 days. Clock's local helpers shift a
 * file time by the offset that LocalOffsetMinutes gives.
 */
#include "platform/clock.h"

namespace orvane {
namespace {

// Days from 1601-01-01 to the given date (proleptic Gregorian).
int64_t DaysFromEpoch(int64_t y, int64_t m, int64_t d) {
  // Shift the year to start in March so that leap days fall at the end.
  y -= m <= 2;
  // The division is floored for negative years, so yoe stays within 0..399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // With March as month 0, January is 10, and (153 * 10 + 2) / 5 = 306, so January 1 is day 306 of
  // the shifted year.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t days_from_0000_03_01 = era * 146097 + doe;
  // 1601-01-01 counted the same way.
  constexpr int64_t kEpoch = 584694;  // days from 0000-03-01 to 1601-01-01
  // For 1601-01-01, y is 1600, era is 4, yoe is 0 and doy is 306, giving 4 * 146097 + 306 =
  // 584694, so the result is 0.
  return days_from_0000_03_01 - kEpoch;
}

bool IsLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

}  // namespace

bool IsValidDate(int year, int month, int day) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1601 || year > 30827 || month < 1 || month > 12 || day < 1) return false;
  const int max = kDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
  return day <= max;
}

int DayOfWeek(int year, int month, int day) {
  // 1601-01-01 was a Monday.
  const int64_t days = DaysFromEpoch(year, month, day);
  // Adding 7 keeps the remainder non-negative for days before 1601, and adding 1 makes day 0 a
  // Monday.
  return static_cast<int>(((days % 7) + 7 + 1) % 7);
}

bool SystemTimeToFileTime(const SystemTime& t, FileTime* out) {
  if (!IsValidDate(t.year, t.month, t.day) || t.hour > 23 || t.minute > 59 || t.second > 59 ||
      t.milliseconds > 999) {
    return false;
  }
  const int64_t days = DaysFromEpoch(t.year, t.month, t.day);
  // The date is checked first, so days is never negative when it is cast to uint64.
  const uint64_t ms = ((static_cast<uint64_t>(days) * 24 + t.hour) * 60 + t.minute) * 60000ull +
                      t.second * 1000ull + t.milliseconds;
  *out = ms * kFileTimePerMillisecond;
  return true;
}

SystemTime FileTimeToSystemTime(FileTime time) {
  const uint64_t total_ms = time / kFileTimePerMillisecond;
  const int64_t days = static_cast<int64_t>(total_ms / 86'400'000ull);
  uint64_t ms_of_day = total_ms % 86'400'000ull;

  // Civil date from days since 1601-01-01 (inverse of DaysFromEpoch).
  const int64_t z = days + 584694;  // days from 0000-03-01
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp + (mp < 10 ? 3 : -9);
  const int64_t y = yoe + era * 400 + (m <= 2);

  SystemTime t;
  t.year = static_cast<uint16_t>(y);
  t.month = static_cast<uint16_t>(m);
  t.day = static_cast<uint16_t>(d);
  // Here days comes from an unsigned count and is never negative, so no + 7 is needed; day 0 gives
  // 1, Monday.
  t.dayOfWeek = static_cast<uint16_t>((days % 7 + 1) % 7);
  t.hour = static_cast<uint16_t>(ms_of_day / 3'600'000);
  ms_of_day %= 3'600'000;
  t.minute = static_cast<uint16_t>(ms_of_day / 60'000);
  ms_of_day %= 60'000;
  t.second = static_cast<uint16_t>(ms_of_day / 1000);
  t.milliseconds = static_cast<uint16_t>(ms_of_day % 1000);
  return t;
}

FileTime Clock::NowLocal() const {
  return UtcToLocal(NowUtc());
}

FileTime Clock::UtcToLocal(FileTime utc) const {
  // The arithmetic is signed, so a negative offset subtracts: -300 minutes moves the time back by
  // 180,000,000,000 units.
  const int64_t offset = static_cast<int64_t>(LocalOffsetMinutes()) * 60 * kFileTimePerSecond;
  return static_cast<FileTime>(static_cast<int64_t>(utc) + offset);
}

FileTime Clock::LocalToUtc(FileTime local) const {
  const int64_t offset = static_cast<int64_t>(LocalOffsetMinutes()) * 60 * kFileTimePerSecond;
  return static_cast<FileTime>(static_cast<int64_t>(local) - offset);
}

}  // namespace orvane
