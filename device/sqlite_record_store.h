// The phone's record databases kept in SQLite files: each volume is one
// SQLite file at its device path ("\pim.vol" is the file "pim.vol" in the
// device folder), shared safely by every process of the device. Change
// notifications travel through the volume's change log (see
// record_change_watcher.h).
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "device/record_change_watcher.h"
#include "platform/file_system.h"
#include "platform/record_database.h"

namespace orvane::device {

// The most sort orders one database may have.
inline constexpr size_t kMaxSortOrders = 4;
inline constexpr size_t kMaxDatabaseNameUnits = 31;

class SqliteRecordStore : public RecordStore {
 public:
  // objectStoreFile is the host file of the object store; systemVolumes are
  // the device paths of the volumes the phone mounts at start.
  SqliteRecordStore(const FileSystem& files, std::filesystem::path objectStoreFile,
                    RecordChangeWatcher& watcher, std::vector<std::u16string> systemVolumes);

  std::unique_ptr<RecordVolume> MountVolume(std::u16string_view path, MountMode mode) override;
  std::vector<std::u16string> MountedVolumes() override;

  // Test switch: every write and delete fails, as on a full store.
  void SetWritesFail(bool fail) { writesFail_ = fail; }

 private:
  const FileSystem& files_;
  std::filesystem::path objectStoreFile_;
  RecordChangeWatcher& watcher_;
  std::vector<std::u16string> systemVolumes_;
  std::atomic<bool> writesFail_{false};
};

}  // namespace orvane::device
