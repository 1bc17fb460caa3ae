#include "device/device_clock.h"

#include <ctime>
#include <optional>

namespace orvane::device {
namespace {
constexpr auto kRefreshEvery = std::chrono::milliseconds(50);
constexpr int64_t kUnixEpochAsFileTime = 116'444'736'000'000'000;
constexpr int64_t kPerMs = static_cast<int64_t>(kFileTimePerMillisecond);
// Time zones stay within a day of UTC.
constexpr int64_t kZoneMarginMs = 24ll * 3600 * 1000;

// The last millisecond of 30827-12-31, the phone calendar's end, counted
// from 1601-01-01.
int64_t LastCalendarMs() {
  static const int64_t last = [] {
    FileTime t = 0;
    SystemTimeToFileTime(SystemTime{30827, 12, 0, 31, 23, 59, 59, 999}, &t);
    return static_cast<int64_t>(t / kFileTimePerMillisecond);
  }();
  return last;
}

// The phone's UTC time with an offset from the host's, in milliseconds;
// nullopt when it leaves the calendar (a zone's hours either way included).
std::optional<int64_t> PhoneMs(int64_t offsetMs) {
  int64_t ms = 0;
  if (__builtin_add_overflow(static_cast<int64_t>(HostUtcNow()) / kPerMs, offsetMs, &ms) ||
      ms < kZoneMarginMs || ms > LastCalendarMs() - kZoneMarginMs) {
    return std::nullopt;
  }
  return ms;
}

}  // namespace

FileTime HostUtcNow() {
  const auto since_unix = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
  return static_cast<FileTime>(since_unix * 10 + kUnixEpochAsFileTime);
}

int32_t HostZoneMinutes() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<int32_t>(local.tm_gmtoff / 60);
}

DeviceClock::DeviceClock(DeviceStore& store) : store_(store) {}

void DeviceClock::Refresh() const {
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard lock(mutex_);
  if (refreshed_ != std::chrono::steady_clock::time_point{} && now - refreshed_ < kRefreshEvery) {
    return;
  }
  offsetMs_ = store_.IntProperty("clock.offset_ms", 0);
  zoneMinutes_ = static_cast<int32_t>(store_.IntProperty("clock.zone_minutes", 0));
  sets_ = static_cast<uint64_t>(store_.IntProperty("clock.sets", 0));
  refreshed_ = now;
}

FileTime DeviceClock::NowUtc() const {
  Refresh();
  std::lock_guard lock(mutex_);
  // An offset that leaves the calendar (stored by hand, say) is not applied.
  if (!PhoneMs(offsetMs_)) return HostUtcNow();
  return static_cast<FileTime>(static_cast<int64_t>(HostUtcNow()) + offsetMs_ * kPerMs);
}

int32_t DeviceClock::LocalOffsetMinutes() const {
  Refresh();
  std::lock_guard lock(mutex_);
  return zoneMinutes_;
}

uint32_t DeviceClock::TickCount() const {
  // The host's monotonic clock counts from boot, as the phone's tick count does.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
  return static_cast<uint32_t>(ms);
}

uint64_t DeviceClock::SetCount() const {
  Refresh();
  std::lock_guard lock(mutex_);
  return sets_;
}

bool DeviceClock::Shift(int64_t deltaMs) {
  int64_t offset = 0;
  if (__builtin_add_overflow(store_.IntProperty("clock.offset_ms", 0), deltaMs, &offset) ||
      !PhoneMs(offset)) {
    return false;
  }
  if (!store_.SetProperty("clock.offset_ms", std::to_string(offset))) return false;
  // Watchers in every process of the device take a new count as a time change.
  store_.SetProperty("clock.sets", std::to_string(store_.IntProperty("clock.sets", 0) + 1));
  std::lock_guard lock(mutex_);
  refreshed_ = {};
  return true;
}

bool DeviceClock::SetLocal(const SystemTime& local) {
  FileTime target = 0;
  if (!SystemTimeToFileTime(local, &target)) return false;
  const int64_t utc = static_cast<int64_t>(LocalToUtc(target));
  // Round up so that the clock reads the requested time or just after it
  // (a time outside the calendar is then refused by Shift).
  const int64_t delta = utc - static_cast<int64_t>(NowUtc());
  const auto per_ms = static_cast<int64_t>(kFileTimePerMillisecond);
  const int64_t delta_ms = delta >= 0 ? (delta + per_ms - 1) / per_ms : delta / per_ms;
  return Shift(delta_ms);
}

bool ManualClock::SetLocal(const SystemTime& local) {
  FileTime target = 0;
  if (!SystemTimeToFileTime(local, &target)) return false;
  SetUtc(LocalToUtc(target));
  return true;
}

void ManualClock::Advance(int64_t ms) {
  utc_ = static_cast<FileTime>(static_cast<int64_t>(utc_.load()) +
                               ms * static_cast<int64_t>(kFileTimePerMillisecond));
  ticks_ += static_cast<uint32_t>(ms);
}

}  // namespace orvane::device
