/*
 * Wraps one SQLite database that holds text properties and an append-only call-request log. Each
 * method takes mutex_, so the shared database and the cached clock statement are used by one
 * thread at a time. Numeric properties are stored as text and parsed when read.
 */
#include "device/device_store.h"

#include <charconv>

namespace orvane::device {
namespace {
constexpr std::string_view kStoreSchema = R"sql(
CREATE TABLE IF NOT EXISTS properties(name TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS call_requests(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  utc INTEGER NOT NULL,
  number TEXT NOT NULL);
)sql";
}

std::unique_ptr<DeviceStore> DeviceStore::Open(const std::filesystem::path& file,
                                               std::string* error) {
  auto db = SqliteDb::Open(file, kStoreSchema, error);
  // Null when the database cannot be opened.
  if (!db) return nullptr;
  return std::unique_ptr<DeviceStore>(new DeviceStore(std::move(db)));
}

std::optional<std::string> DeviceStore::Property(std::string_view name) {
  std::lock_guard lock(mutex_);
  SqliteStatement q(*db_, "SELECT value FROM properties WHERE name=?");
  q.BindUtf8(1, name);
  if (!q.Step()) return std::nullopt;
  return q.Utf8(0);
}

bool DeviceStore::SetProperty(std::string_view name, std::string_view value) {
  std::lock_guard lock(mutex_);
  SqliteStatement up(*db_,
                     "INSERT INTO properties(name, value) VALUES(?,?) "
                     "ON CONFLICT(name) DO UPDATE SET value=excluded.value");
  up.BindUtf8(1, name).BindUtf8(2, value);
  return up.Run();
}

int64_t DeviceStore::IntProperty(std::string_view name, int64_t fallback) {
  const auto text = Property(name);
  if (!text) return fallback;
  int64_t value = 0;
  // The whole text must parse: "12" gives 12, while "12a", "" or an out-of-range number give the
  // fallback.
  const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  return ec == std::errc() && end == text->data() + text->size() ? value : fallback;
}

ClockSetting DeviceStore::ReadClockSetting() {
  std::lock_guard lock(mutex_);
  // Prepared on the first call and then kept for reuse.
  if (!clockQuery_) {
    clockQuery_ = std::make_unique<SqliteStatement>(
        *db_,
        "SELECT name, value FROM properties "
        "WHERE name IN ('clock.offset_ms', 'clock.zone_minutes', 'clock.sets')");
  }
  ClockSetting setting;
  SqliteStatement& q = *clockQuery_;
  // Rewinds whatever a previous call left behind before stepping again.
  q.Reset();
  while (q.Step()) {
    const std::string name = q.Utf8(0);
    const std::string text = q.Utf8(1);
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // An unparsable value is skipped, so its field keeps the ClockSetting default.
    if (ec != std::errc() || end != text.data() + text.size()) continue;
    if (name == "clock.offset_ms") {
      setting.offsetMs = value;
    } else if (name == "clock.zone_minutes") {
      setting.zoneMinutes = static_cast<int32_t>(value);
    } else {
      setting.sets = static_cast<uint64_t>(value);
    }
  }
  q.Reset();  // ends the read, so that a writer is not held up
  return setting;
}

bool DeviceStore::AddCallRequest(FileTime utc, std::u16string_view number) {
  std::lock_guard lock(mutex_);
  SqliteStatement insert(*db_, "INSERT INTO call_requests(utc, number) VALUES(?,?)");
  insert.Bind(1, static_cast<int64_t>(utc)).Bind(2, number);
  return insert.Run();
}

std::vector<CallRequestRecord> DeviceStore::CallRequests() {
  // Ids start at 1, so after 0 returns the whole log.
  return CallRequestsAfter(0);
}

std::vector<CallRequestRecord> DeviceStore::CallRequestsAfter(int64_t after) {
  std::lock_guard lock(mutex_);
  std::vector<CallRequestRecord> out;
  // Passing the last id already seen (see LastCallRequestId) fetches only newer requests, oldest
  // first.
  SqliteStatement q(*db_, "SELECT id, utc, number FROM call_requests WHERE id>? ORDER BY id");
  q.Bind(1, after);
  while (q.Step()) {
    out.push_back(CallRequestRecord{q.Int(0), static_cast<FileTime>(q.Int(1)), q.Text(2)});
  }
  return out;
}

int64_t DeviceStore::LastCallRequestId() {
  std::lock_guard lock(mutex_);
  // COALESCE gives 0 for an empty log, which matches CallRequestsAfter(0) returning everything.
  SqliteStatement q(*db_, "SELECT COALESCE(MAX(id), 0) FROM call_requests");
  return q.Step() ? q.Int(0) : 0;
}

}  // namespace orvane::device
