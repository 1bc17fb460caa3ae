// The device's own small store: identity properties, the clock setting and
// the log of call requests. Shared by every process of the device.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "device/sqlite_db.h"
#include "platform/clock.h"

namespace orvane::device {

// How the device clock is set: its offset from the host's clock, its zone
// and how many times it was set.
struct ClockSetting {
  int64_t offsetMs = 0;
  int32_t zoneMinutes = 0;
  uint64_t sets = 0;
};

struct CallRequestRecord {
  int64_t id = 0;
  FileTime utc = 0;
  std::u16string number;
};

class DeviceStore {
 public:
  static std::unique_ptr<DeviceStore> Open(const std::filesystem::path& file, std::string* error);

  std::optional<std::string> Property(std::string_view name);
  bool SetProperty(std::string_view name, std::string_view value);
  int64_t IntProperty(std::string_view name, int64_t fallback);
  // The clock's properties in one read with a statement kept prepared: the
  // device clock looks at them every few tens of milliseconds.
  ClockSetting ReadClockSetting();

  bool AddCallRequest(FileTime utc, std::u16string_view number);
  std::vector<CallRequestRecord> CallRequests();
  // The requests logged after the one with identifier `after`, oldest first.
  std::vector<CallRequestRecord> CallRequestsAfter(int64_t after);
  // The identifier of the newest request; 0 when there is none.
  int64_t LastCallRequestId();

 private:
  explicit DeviceStore(std::unique_ptr<SqliteDb> db) : db_(std::move(db)) {}
  std::mutex mutex_;
  std::unique_ptr<SqliteDb> db_;
  std::unique_ptr<SqliteStatement> clockQuery_;
};

}  // namespace orvane::device
