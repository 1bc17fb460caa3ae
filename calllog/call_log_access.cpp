/*
 * Reads, appends, deletes and looks up call records in the phone's call log and the program's own
 * history, both reached through the platform's record volumes. Database picks the source and opens
 * it on first use, keeping the handle in phoneLog_ or history_ until Close resets both. Each
 * instance method that touches a database takes mutex_ first, so Database and OpenHistory run only
 * under the lock. Records become CallEntry values through the shared property ids and
 * DecodeCallFlags, and are written back with EncodeCallFlags.
 */
#include "calllog/call_log_access.h"

#include <algorithm>

#include "base/log.h"
#include "base/text.h"

namespace orvane {
namespace {

constexpr char kCallLogLog[] = "orvane.calllog";

// The volume that holds the phone's call log: the personal-data volume from
// platform 5.0 on; before, the first mounted volume named like the phone's
// initial database, or the object store.
std::unique_ptr<RecordVolume> MountPhoneLogVolume(const Platform& platform) {
  // Without a record store or platform info nothing can be mounted, and callers see null as for
  // any failed mount.
  if (!platform.records || !platform.info) return nullptr;
  if (IsPlatform5OrLater(platform.info->Os())) {
    return platform.records->MountVolume(u"\\pim.vol", MountMode::OpenExisting);
  }
  // Matched by substring, so the first volume in MountedVolumes order whose path contains the name
  // is taken.
  for (const std::u16string& path : platform.records->MountedVolumes()) {
    if (path.find(u"mxip_initdb.vol") != std::u16string::npos) {
      return platform.records->MountVolume(path, MountMode::OpenExisting);
    }
  }
  return platform.records->MountVolume(kObjectStoreVolume, MountMode::OpenExisting);
}

std::unique_ptr<RecordDatabase> OpenPhoneLog(const Platform& platform,
                                             DatabaseNotificationTarget* target,
                                             uint32_t parameter) {
  auto volume = MountPhoneLogVolume(platform);
  if (!volume) {
    LogDebug(kCallLogLog, "the phone's call-log volume cannot be mounted");
    return nullptr;
  }
  // Target and parameter pass straight through, so OpenPhoneLogWatch gets notifications, while
  // Database passes null and 0 for plain reading.
  auto database = volume->OpenDatabase(kPhoneCallLogName, 0, target, parameter);
  if (!database) LogDebug(kCallLogLog, "the phone has no call log \"clog.db\"");
  return database;
}

// A missing property reads as 0, which ReadAllEntries keeps as a missing time and which
// DecodeCallFlags takes to its default case, an unconnected outgoing call.
int64_t IntegerOf(std::span<const RecordProperty> properties, PropertyId id) {
  const RecordProperty* p = FindProperty(properties, id);
  return p ? p->integer : 0;
}

}  // namespace

CallLogAccess::CallLogAccess(const Platform& platform, std::u16string programFolder)
    : platform_(platform), programFolder_(std::move(programFolder)) {}

bool CallLogAccess::PhoneLogMissing() const {
  // The volume is mounted afresh and the cached phoneLog_ is not used; a volume that cannot be
  // mounted gives false, so only a present volume without clog.db counts as missing.
  const auto volume = MountPhoneLogVolume(platform_);
  return volume && !volume->FindDatabase(kPhoneCallLogName);
}

CallLogAccess::~CallLogAccess() {
  // Close takes the lock, so both databases are released under it.
  Close();
}

std::unique_ptr<RecordDatabase> CallLogAccess::OpenPhoneLogWatch(const Platform& platform,
                                                                 DatabaseNotificationTarget* target,
                                                                 uint32_t parameter) {
  return OpenPhoneLog(platform, target, parameter);
}

RecordDatabase* CallLogAccess::OpenHistory() {
  if (!platform_.records) return nullptr;
  // Plain concatenation, so programFolder_ must already end in a path separator for the volume to
  // sit inside the folder.
  const std::u16string path = programFolder_ + kHistoryVolumeName;
  auto volume = platform_.records->MountVolume(path, MountMode::OpenAlways);
  if (!volume) {
    LogDebug(kCallLogLog, "the history volume " + ToUtf8(path) + " cannot be opened");
    return nullptr;
  }
  // Created only when absent, so an existing History database keeps the sort orders it was made
  // with.
  if (!volume->FindDatabase(kHistoryDatabaseName)) {
    const SortOrder orders[] = {
        {kCallStartProperty, true}, {kCallFlagsProperty, false}, {kCallEntryIdProperty, true}};
    if (!volume->CreateDatabase(kHistoryDatabaseName, 0, orders)) {
      LogDebug(kCallLogLog, "the history database cannot be created");
      return nullptr;
    }
  }
  // If this open fails, history_ stays null and the next Database call tries OpenHistory again.
  history_ = volume->OpenDatabase(kHistoryDatabaseName, kCallEntryIdProperty);
  return history_.get();
}

RecordDatabase* CallLogAccess::Database(int source) {
  // Any source other than kOwnHistory, unknown values included, means the phone's log.
  if (source == kOwnHistory) return history_ ? history_.get() : OpenHistory();
  // A failed open leaves phoneLog_ null, so each later call tries again.
  if (!phoneLog_) phoneLog_ = OpenPhoneLog(platform_, nullptr, 0);
  return phoneLog_.get();
}

int CallLogAccess::ReadAllEntries(int source, std::vector<CallEntry>* list) {
  std::lock_guard lock(mutex_);
  list->clear();
  RecordDatabase* db = Database(source);
  // -1 tells an unopenable database apart from an empty one, which returns 0.
  if (!db) return -1;
  const Clock* clock = platform_.clock;
  for (RecordId id = db->SeekFirst(); id != 0; id = db->SeekNext()) {
    const auto properties = db->Read();
    // An unreadable record is skipped rather than ending the walk.
    if (!properties) continue;
    CallEntry entry;
    entry.id = id;
    const FileTime start = static_cast<FileTime>(IntegerOf(*properties, kCallStartProperty));
    const FileTime end = static_cast<FileTime>(IntegerOf(*properties, kCallEndProperty));
    // A zero time stays 0 instead of being shifted by the zone offset; without a clock, times stay
    // in UTC.
    entry.start = start && clock ? clock->UtcToLocal(start) : start;
    entry.end = end && clock ? clock->UtcToLocal(end) : end;
    DecodeCallFlags(static_cast<int32_t>(IntegerOf(*properties, kCallFlagsProperty)), &entry.kind,
                    &entry.connected);
    entry.number = PropertyText(*properties, kCallNumberProperty);
    entry.name = PropertyText(*properties, kCallNameProperty);
    entry.label = PropertyText(*properties, kCallLabelProperty);
    entry.reason = PropertyText(*properties, kCallReasonProperty);
    list->push_back(std::move(entry));
  }
  // Newest first; the stable sort keeps records with equal start times in database order, and
  // entries with start 0 come last.
  std::stable_sort(list->begin(), list->end(),
                   [](const CallEntry& a, const CallEntry& b) { return a.start > b.start; });
  return static_cast<int>(list->size());
}

RecordId CallLogAccess::AddHistoryEntry(const CallEntry& entry) {
  std::lock_guard lock(mutex_);
  RecordDatabase* db = Database(kOwnHistory);
  if (!db) return 0;
  // Times are stored as given, with no clock conversion, which is why callers must pass UTC.
  std::vector<RecordProperty> properties = {
      RecordProperty::Integer(kCallStartProperty, static_cast<int64_t>(entry.start)),
      RecordProperty::Integer(kCallEntryIdProperty, static_cast<int32_t>(entry.id)),
      RecordProperty::Integer(kCallEndProperty, static_cast<int64_t>(entry.end)),
      RecordProperty::Integer(kCallFlagsProperty, EncodeCallFlags(entry.kind, entry.connected)),
      RecordProperty::Text(kCallNumberProperty, entry.number),
      RecordProperty::Text(kCallLabelProperty, entry.label),
      RecordProperty::Text(kCallNameProperty, entry.name),
  };
  // Left out when empty, so a record without a reason carries only the shared call properties.
  if (!entry.reason.empty()) {
    properties.push_back(RecordProperty::Text(kCallReasonProperty, entry.reason));
  }
  const RecordId id = db->Write(0, properties);
  if (!id) LogDebug(kCallLogLog, "a history entry could not be written");
  return id;
}

bool CallLogAccess::DeleteEntry(RecordId id, int source) {
  std::lock_guard lock(mutex_);
  RecordDatabase* db = Database(source);
  return db && db->Delete(id);
}

std::optional<std::u16string> CallLogAccess::ReadNumber(RecordId id, int source) {
  std::lock_guard lock(mutex_);
  RecordDatabase* db = Database(source);
  // SeekRecord positions the database on the record before Read; 0 means it is not there, reported
  // as nullopt rather than as an empty number.
  if (!db || db->SeekRecord(id) == 0) return std::nullopt;
  const PropertyId which[] = {kCallNumberProperty};
  const auto properties = db->Read(which);
  if (!properties) return std::nullopt;
  return PropertyText(*properties, kCallNumberProperty);
}

void CallLogAccess::Close() {
  std::lock_guard lock(mutex_);
  // After this, the next Database call opens each log again.
  phoneLog_.reset();
  history_.reset();
}

}  // namespace orvane
