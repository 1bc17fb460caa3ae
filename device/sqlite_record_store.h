// The phone's record databases kept in SQLite files: each volume is one
// SQLite file at its device path ("\pim.vol" is the file "pim.vol" in the
// device folder), shared safely by every process of the device. Change
// notifications travel through the volume's change log (see
// record_change_watcher.h).
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device/record_change_watcher.h"
#include "platform/file_system.h"
#include "platform/record_database.h"

namespace orvane::device {

// The most sort orders one database may have.
inline constexpr size_t kMaxSortOrders = 4;
inline constexpr size_t kMaxDatabaseNameUnits = 31;

// A database the phone keeps in one of its system volumes (the "Contacts
// Database" of the personal-data volume).
struct SystemDatabase {
  std::u16string volume;  // device path of the volume
  std::u16string name;
  std::vector<SortOrder> sortOrders;
};

class SqliteRecordStore : public RecordStore {
 public:
  // objectStoreFile is the host file of the object store. The volumes of
  // the system databases are the ones the phone mounts at start; they and
  // their databases are made, when missing, the first time one of them is
  // mounted (or listed), so that a program that never reads them never
  // opens them.
  SqliteRecordStore(const FileSystem& files, std::filesystem::path objectStoreFile,
                    RecordChangeWatcher& watcher, std::vector<SystemDatabase> systemDatabases);

  std::unique_ptr<RecordVolume> MountVolume(std::u16string_view path, MountMode mode) override;
  std::vector<std::u16string> MountedVolumes() override;

  // Test switch: every write and delete fails, as on a full store.
  void SetWritesFail(bool fail) { writesFail_ = fail; }

 private:
  std::unique_ptr<RecordVolume> Mount(std::u16string_view path, MountMode mode);
  bool IsSystemVolume(std::u16string_view path) const;
  // Makes the system volumes and databases that are missing; true when all
  // are there. Tried again at the next mount until it succeeds.
  bool PrepareSystemVolumes();

  const FileSystem& files_;
  std::filesystem::path objectStoreFile_;
  RecordChangeWatcher& watcher_;
  std::vector<SystemDatabase> systemDatabases_;
  std::mutex prepareMutex_;
  bool prepared_ = false;
  std::atomic<bool> writesFail_{false};
};

}  // namespace orvane::device
