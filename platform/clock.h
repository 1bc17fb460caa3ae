// Time on the phone: calendar times, file times and the device clock.
#pragma once

#include <cstdint>

namespace orvane {

// Calendar date and time with the weekday, as the phone's system time
// structure holds it (16 bytes). dayOfWeek: 0 Sunday ... 6 Saturday.
struct SystemTime {
  uint16_t year = 0;
  uint16_t month = 0;
  uint16_t dayOfWeek = 0;
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t milliseconds = 0;

  friend bool operator==(const SystemTime&, const SystemTime&) = default;
};

// Count of 100-nanosecond intervals since 1601-01-01 00:00.
using FileTime = uint64_t;

inline constexpr FileTime kFileTimePerMillisecond = 10'000;
inline constexpr FileTime kFileTimePerSecond = 10'000'000;
inline constexpr FileTime kFileTimePerDay = 86'400ull * kFileTimePerSecond;

// Converts a calendar time (dayOfWeek ignored) into a file time. Fails for
// dates before 1601 or fields out of range.
bool SystemTimeToFileTime(const SystemTime& time, FileTime* out);
// The calendar time of a file time, with its weekday filled in.
SystemTime FileTimeToSystemTime(FileTime time);
// 0 Sunday ... 6 Saturday for a proleptic Gregorian date.
int DayOfWeek(int year, int month, int day);
bool IsValidDate(int year, int month, int day);

// The phone's clock. Implementations must be safe to call from any thread.
class Clock {
 public:
  virtual ~Clock() = default;

  // Current time as UTC file time.
  virtual FileTime NowUtc() const = 0;
  // Minutes to add to UTC to get local time.
  virtual int32_t LocalOffsetMinutes() const = 0;
  // Milliseconds since the phone started; wraps after 49.7 days like the phone's tick count.
  virtual uint32_t TickCount() const = 0;
  // How many times the clock has been set (time passing does not count); a
  // change tells a watcher that the time jumped. 0 for a clock never set.
  virtual uint64_t SetCount() const { return 0; }

  FileTime NowLocal() const;
  SystemTime LocalTime() const { return FileTimeToSystemTime(NowLocal()); }
  SystemTime UtcTime() const { return FileTimeToSystemTime(NowUtc()); }
  FileTime LocalToUtc(FileTime local) const;
  FileTime UtcToLocal(FileTime utc) const;
};

}  // namespace orvane
