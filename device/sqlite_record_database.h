// One open database of a SQLite volume file: its cursor, reads, writes and
// deletes, and its notification subscription.
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "device/record_volume_file.h"
#include "device/sqlite_walk_prefetch.h"
#include "platform/record_database.h"

namespace orvane::device {

class SqliteRecordDatabase : public RecordDatabase {
 public:
  SqliteRecordDatabase(std::shared_ptr<VolumeFile> file, int64_t database,
                       std::optional<SortOrder> order);
  ~SqliteRecordDatabase() override;

  void Watch(std::unique_ptr<RecordChangeWatcher::Subscription> subscription) {
    subscription_ = std::move(subscription);
  }

  DatabaseInfo Info() override;
  RecordId SeekFirst() override;
  RecordId SeekNext() override;
  RecordId SeekRecord(RecordId id) override;
  std::optional<std::vector<RecordProperty>> Read(std::span<const PropertyId> which) override;
  RecordId Write(RecordId id, std::span<const RecordProperty> properties) override;
  bool Delete(RecordId id) override;

  // Writes a new record that also carries its own identifier plus base in
  // the property idProperty (an UInt32), all in one change.
  RecordId Create(std::span<const RecordProperty> properties, PropertyId idProperty, uint32_t base);

 private:
  RecordId WriteRecord(RecordId id, std::span<const RecordProperty> properties,
                       PropertyId idProperty, uint32_t base);
  // All with the volume's lock held.
  RecordId NextRecord();
  // The volume's data version, which commits of other connections change.
  int64_t VolumeVersion();
  void TakeSnapshot();
  bool RecordExists(RecordId id);
  std::optional<std::vector<RecordProperty>> ReadAll(RecordId id);
  std::optional<std::vector<RecordProperty>> ReadChosen(RecordId id,
                                                        std::span<const PropertyId> which);

  std::shared_ptr<VolumeFile> file_;
  int64_t database_;
  std::optional<SortOrder> order_;
  // The walk: record identifiers in the handle's order, taken at the seek to
  // the start (again only when the volume changed since the last time).
  std::vector<RecordId> snapshot_;
  std::pair<int64_t, int64_t> snapshotStamp_{-1, -1};
  std::unique_ptr<SqliteStatement> dataVersion_;
  size_t position_ = 0;
  RecordId current_ = 0;
  bool snapshotStale_ = true;
  // What the walk from its first record reads, read ahead at once.
  SqliteWalkPrefetch prefetch_;
  std::unique_ptr<SqliteStatement> chosenRead_;
  std::unique_ptr<SqliteStatement> exists_;
  std::unique_ptr<SqliteStatement> readAll_;
  std::unique_ptr<RecordChangeWatcher::Subscription> subscription_;
};

}  // namespace orvane::device
