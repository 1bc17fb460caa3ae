// The parts of a SQLite volume file that its volume and database handles
// share: the connection with its lock, the change log, and how property
// values are stored.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "device/record_change_watcher.h"
#include "device/sqlite_db.h"
#include "platform/record_database.h"

namespace orvane::device {

struct VolumeFile {
  std::u16string devicePath;
  std::filesystem::path hostPath;
  std::unique_ptr<SqliteDb> db;
  // One operation of one handle at a time on the shared connection; taken
  // through VolumeLock.
  std::mutex mutex;
  RecordChangeWatcher* watcher = nullptr;
  const std::atomic<bool>* writesFail = nullptr;
  // The handle whose walk keeps a read transaction open between its calls
  // (null: none), so that a walk reads all its records in one transaction
  // instead of one per record.
  const void* walker = nullptr;

  bool WritesFail() const { return writesFail && writesFail->load(); }
  // Appends to the change log inside the caller's transaction and trims it.
  bool LogChange(int64_t database, RecordId record, RecordChange change);
  // With the lock held: opens the read transaction of owner's walk (after
  // ending any other), or ends the open one.
  void BeginWalk(const void* owner);
  void EndWalk();
};

// The volume's lock for one operation of a handle. An open walk's read
// transaction ends first, unless the operation belongs to that walk (`walk`
// is its handle): every other operation sees the volume as it is now, and a
// write could not begin inside it.
class VolumeLock {
 public:
  explicit VolumeLock(VolumeFile& file, const void* walk = nullptr) : lock_(file.mutex) {
    if (file.walker && file.walker != walk) file.EndWalk();
  }

 private:
  std::lock_guard<std::mutex> lock_;
};

// Opens (or, as the mode allows, creates) a volume file; null when it cannot
// be opened or is some other SQLite file.
std::shared_ptr<VolumeFile> OpenVolumeFile(const std::filesystem::path& host,
                                           std::u16string devicePath, MountMode mode,
                                           std::string* error);

// Whether a value fits its identifier's type; normalises it when it does.
bool NormaliseProperty(RecordProperty* property);
// Binds a property's value as the statement parameter at index.
void BindPropertyValue(SqliteStatement& statement, int index, const RecordProperty& property);
// Reads a stored value of column `column` as a property of that identifier.
RecordProperty ReadPropertyValue(const SqliteStatement& statement, int column, PropertyId id);

// Sort order flags as stored.
uint32_t SortFlags(const SortOrder& order);
SortOrder SortOrderFrom(PropertyId property, uint32_t flags);

}  // namespace orvane::device
