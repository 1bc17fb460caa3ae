// Clocks of the simulated phone.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>

#include "device/device_store.h"
#include "platform/clock.h"

namespace orvane::device {

// The phone's clock: host time moved by the device's clock offset, which the
// phone CLI can shift; every process of the device sees the same time. The
// local time is UTC plus the device's fixed zone offset.
class DeviceClock : public Clock {
 public:
  explicit DeviceClock(DeviceStore& store);

  FileTime NowUtc() const override;
  int32_t LocalOffsetMinutes() const override;
  uint32_t TickCount() const override;
  uint64_t SetCount() const override;

  // Moves the phone's time by delta milliseconds (persisted for all processes);
  // every process of the device sees the clock as set. False (nothing
  // changed) when the time would leave the calendar the phone keeps, the
  // years 1601 to 30827, in UTC or in local time.
  bool Shift(int64_t deltaMs);
  // Sets the phone's local time (persisted for all processes).
  bool SetLocal(const SystemTime& local);

 private:
  void Refresh() const;

  DeviceStore& store_;
  mutable std::mutex mutex_;
  mutable std::chrono::steady_clock::time_point refreshed_{};
  mutable int64_t offsetMs_ = 0;
  mutable int32_t zoneMinutes_ = 0;
  mutable uint64_t sets_ = 0;
};

// A clock that stands still until a test moves it. The tick count moves with it.
class ManualClock : public Clock {
 public:
  explicit ManualClock(FileTime utc = 0, int32_t zoneMinutes = 0)
      : utc_(utc), zoneMinutes_(zoneMinutes) {}

  FileTime NowUtc() const override { return utc_.load(); }
  int32_t LocalOffsetMinutes() const override { return zoneMinutes_.load(); }
  uint32_t TickCount() const override { return ticks_.load(); }
  uint64_t SetCount() const override { return sets_.load(); }

  // Setting the clock counts as a time change; Advance is time passing.
  void SetUtc(FileTime utc) {
    utc_ = utc;
    ++sets_;
  }
  // Sets local time; returns false for an invalid calendar time.
  bool SetLocal(const SystemTime& local);
  void SetZone(int32_t minutes) { zoneMinutes_ = minutes; }
  void Advance(int64_t ms);

 private:
  std::atomic<FileTime> utc_;
  std::atomic<int32_t> zoneMinutes_;
  std::atomic<uint32_t> ticks_{0};
  std::atomic<uint64_t> sets_{0};
};

// The host's current UTC time as a file time.
FileTime HostUtcNow();
// The host's current offset of local time from UTC, in minutes.
int32_t HostZoneMinutes();

}  // namespace orvane::device
