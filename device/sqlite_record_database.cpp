/*
 * Gives one record database of a shared volume file its walk, read, write and delete operations,
 * all on the volume's connection under the volume's lock. SeekFirst opens the volume's walk
 * transaction and snapshots the database's record ids, either by id or in the sort order. SeekNext
 * steps through that snapshot. SeekRecord jumps to one record and marks the snapshot stale, so the
 * next step finds its place again. Reads at the start of a walk may prefetch the same properties
 * of every listed record. Writes run in one transaction with a change-log row and then poke the
 * watcher.
 */
#include "device/sqlite_record_database.h"

#include <algorithm>

#include "base/log.h"
#include "device/record_walk_order.h"

namespace orvane::device {

SqliteRecordDatabase::SqliteRecordDatabase(std::shared_ptr<VolumeFile> file, int64_t database,
                                           std::optional<SortOrder> order)
    : file_(std::move(file)), database_(database), order_(order) {}

SqliteRecordDatabase::~SqliteRecordDatabase() {
  subscription_.reset();  // no notification reaches a target after this
  VolumeLock lock(*file_, this);
  // A walk this database holds is ended so its transaction does not outlive it, and the cached
  // statements are finalised here under the lock.
  if (file_->walker == this) file_->EndWalk();
  chosenRead_.reset();
  exists_.reset();
  readAll_.reset();
  dataVersion_.reset();
}

DatabaseInfo SqliteRecordDatabase::Info() {
  VolumeLock lock(*file_);
  DatabaseInfo info;
  SqliteStatement q(*file_->db,
                    "SELECT name, type, (SELECT COUNT(*) FROM records WHERE db = databases.id) "
                    "FROM databases WHERE id = ?");
  q.Bind(1, database_);
  // An unknown database id gives a default DatabaseInfo.
  if (!q.Step()) return info;
  info.name = q.Text(0);
  info.type = static_cast<uint32_t>(q.Int(1));
  info.records = static_cast<uint32_t>(q.Int(2));
  SqliteStatement s(*file_->db,
                    "SELECT prop, flags FROM sort_orders WHERE db = ? ORDER BY position");
  s.Bind(1, database_);
  while (s.Step()) {
    info.sortOrders.push_back(
        SortOrderFrom(static_cast<PropertyId>(s.Int(0)), static_cast<uint32_t>(s.Int(1))));
  }
  return info;
}

int64_t SqliteRecordDatabase::VolumeVersion() {
  if (!dataVersion_)
    dataVersion_ = std::make_unique<SqliteStatement>(*file_->db, "PRAGMA data_version");
  SqliteStatement& q = *dataVersion_;
  q.Reset();
  const int64_t version = q.Step() ? q.Int(0) : -1;
  q.Reset();
  return version;
}

void SqliteRecordDatabase::TakeSnapshot() {
  // Commits of other connections change the data version, this
  // connection's own writes its count of changes.
  const std::pair<int64_t, int64_t> stamp{VolumeVersion(),
                                          sqlite3_total_changes64(file_->db->handle())};
  snapshotStale_ = false;
  // Suppose the last snapshot was stamped (42, 7) and the stamp is (42, 7) again: the list is
  // kept. A commit elsewhere or a write here changes one half of the stamp and rebuilds the list.
  if (stamp.first >= 0 && stamp == snapshotStamp_) return;  // the volume is as it was
  snapshotStamp_ = stamp;
  snapshot_.clear();
  if (!order_) {
    SqliteStatement q(*file_->db, "SELECT oid FROM records WHERE db = ?1 ORDER BY oid");
    q.Bind(1, database_);
    while (q.Step()) snapshot_.push_back(static_cast<RecordId>(q.Int(0)));
    return;
  }
  // The LEFT JOIN keeps records that lack the sort property, with a NULL value, so every record of
  // the database is walked.
  SqliteStatement q(*file_->db,
                    "SELECT r.oid, p.value FROM records r LEFT JOIN properties p ON p.oid = r.oid "
                    "AND p.prop = ?2 WHERE r.db = ?1");
  q.Bind(1, database_).Bind(2, static_cast<int64_t>(order_->property));
  std::vector<WalkOrderRow> rows;
  while (q.Step()) rows.push_back(ReadWalkOrderRow(q));
  SortWalkOrder(rows, *order_);
  snapshot_.reserve(rows.size());
  for (const WalkOrderRow& row : rows) snapshot_.push_back(row.record);
}

bool SqliteRecordDatabase::RecordExists(RecordId id) {
  if (!exists_) {
    exists_ = std::make_unique<SqliteStatement>(*file_->db,
                                                "SELECT 1 FROM records WHERE oid = ? AND db = ?");
  }
  SqliteStatement& q = *exists_;
  q.Reset();
  q.Bind(1, static_cast<int64_t>(id)).Bind(2, database_);
  const bool found = q.Step();
  q.Reset();
  return found;
}

RecordId SqliteRecordDatabase::SeekFirst() {
  VolumeLock lock(*file_);
  // The walk from here to its last record reads in one transaction, which
  // also takes the list of records.
  file_->BeginWalk(this);
  prefetch_.Clear();
  TakeSnapshot();
  position_ = 0;
  // An empty database ends the walk's transaction at once, since no SeekNext will continue it.
  current_ = snapshot_.empty() ? 0 : snapshot_.front();
  if (current_ == 0) file_->EndWalk();
  return current_;
}

RecordId SqliteRecordDatabase::SeekNext() {
  VolumeLock lock(*file_, this);
  // Gives 0 once the walk has ended, or before any seek.
  if (current_ == 0) return 0;
  // Another operation on the volume ended the walk's transaction: a new one
  // for the rest of the walk.
  if (file_->walker != this) file_->BeginWalk(this);
  const RecordId next = NextRecord();
  if (next == 0) {
    prefetch_.Clear();
    if (file_->walker == this) file_->EndWalk();
  }
  return next;
}

RecordId SqliteRecordDatabase::NextRecord() {
  if (snapshotStale_) {
    // After a seek by identifier: continue the walk from that record.
    TakeSnapshot();
    // Take a snapshot of [5, 9, 12] and a seek to 9: 9 is found at position 1, the increment below
    // makes it 2, and the walk goes on to 12. A record no longer listed ends the walk with 0.
    const auto it = std::find(snapshot_.begin(), snapshot_.end(), current_);
    if (it == snapshot_.end()) {
      current_ = 0;
      return 0;
    }
    position_ = static_cast<size_t>(it - snapshot_.begin());
  }
  ++position_;
  current_ = position_ < snapshot_.size() ? snapshot_[position_] : 0;
  return current_;
}

RecordId SqliteRecordDatabase::SeekRecord(RecordId id) {
  VolumeLock lock(*file_);
  snapshotStale_ = true;
  prefetch_.Clear();
  // current_ is set even outside a walk. It is 0 for id 0 or for a record not in this database.
  current_ = id != 0 && RecordExists(id) ? id : 0;
  return current_;
}

std::optional<std::vector<RecordProperty>> SqliteRecordDatabase::Read(
    std::span<const PropertyId> which) {
  VolumeLock lock(*file_, this);
  if (current_ == 0) return std::nullopt;
  if (which.empty()) return ReadAll(current_);
  // A walk reading from its first record reads the same properties of every
  // record, as a rule: all of them in one statement, inside the transaction
  // that listed the records.
  if (!prefetch_.Holds(which) && position_ == 0 && !snapshotStale_ && file_->walker == this) {
    prefetch_.Load(*file_->db, snapshot_, which);
  }
  std::vector<RecordProperty> read;
  if (prefetch_.Holds(which) && prefetch_.Take(position_, current_, which, &read)) return read;
  return ReadChosen(current_, which);
}

std::optional<std::vector<RecordProperty>> SqliteRecordDatabase::ReadAll(RecordId id) {
  if (!readAll_) {
    readAll_ = std::make_unique<SqliteStatement>(
        *file_->db,
        "SELECT p.prop, p.value FROM records r LEFT JOIN properties p ON p.oid = r.oid "
        "WHERE r.oid = ? AND r.db = ? ORDER BY p.prop");
  }
  SqliteStatement& q = *readAll_;
  q.Reset();
  q.Bind(1, static_cast<int64_t>(id)).Bind(2, database_);
  bool any = false;
  std::vector<RecordProperty> out;
  while (q.Step()) {
    any = true;
    // A record without properties yields one row with NULL columns and reads as an empty list. A
    // record not in this database yields no row and gives nullopt.
    if (q.IsNull(0)) continue;  // a record without properties
    out.push_back(ReadPropertyValue(q, 1, static_cast<PropertyId>(q.Int(0))));
  }
  q.Reset();
  if (!any) return std::nullopt;
  return out;
}

std::optional<std::vector<RecordProperty>> SqliteRecordDatabase::ReadChosen(
    RecordId id, std::span<const PropertyId> which) {
  // One simple statement: the record's properties from the lowest asked for
  // to the highest (a range of the primary key), the others skipped.
  if (!chosenRead_) {
    chosenRead_ = std::make_unique<SqliteStatement>(
        *file_->db, "SELECT prop, value FROM properties WHERE oid = ?1 AND prop BETWEEN ?2 AND ?3");
  }
  // which is never empty here, since Read handles the empty list first. For example, asking for 3
  // and 10 reads properties 3 to 10 and keeps only those two.
  const auto [lowest, highest] = std::minmax_element(which.begin(), which.end());
  SqliteStatement& q = *chosenRead_;
  q.Reset();
  q.Bind(1, static_cast<int64_t>(id))
      .Bind(2, static_cast<int64_t>(*lowest))
      .Bind(3, static_cast<int64_t>(*highest));
  std::vector<RecordProperty> out;
  out.reserve(which.size());
  // Each asked-for id starts as Removed and is replaced when its row is read. The result has one
  // entry per asked id, in the asked order, duplicates included.
  for (PropertyId wanted : which) out.push_back(RecordProperty::Removed(wanted));
  bool any = false;
  while (q.Step()) {
    any = true;  // a property belongs to a record that is there
    const auto prop = static_cast<PropertyId>(q.Int(0));
    for (size_t i = 0; i < which.size(); ++i) {
      if (which[i] == prop) out[i] = ReadPropertyValue(q, 1, prop);
    }
  }
  q.Reset();
  // Without any of them, the record may be gone.
  if (!any && !RecordExists(id)) return std::nullopt;
  return out;
}

RecordId SqliteRecordDatabase::Write(RecordId id, std::span<const RecordProperty> properties) {
  return WriteRecord(id, properties, 0, 0);
}

RecordId SqliteRecordDatabase::Create(std::span<const RecordProperty> properties,
                                      PropertyId idProperty, uint32_t base) {
  return WriteRecord(0, properties, idProperty, base);
}

RecordId SqliteRecordDatabase::WriteRecord(RecordId id, std::span<const RecordProperty> properties,
                                           PropertyId idProperty, uint32_t base) {
  std::vector<RecordProperty> values(properties.begin(), properties.end());
  for (RecordProperty& p : values) {
    // Every value is normalised before the lock is taken, and one value that does not fit its type
    // fails the whole write.
    if (!NormaliseProperty(&p)) {
      LogDebug("orvane.device", "property value does not fit its type: " + std::to_string(p.id));
      return 0;
    }
  }
  if (file_->WritesFail()) return 0;
  VolumeLock lock(*file_);
  prefetch_.Clear();
  SqliteDb& db = *file_->db;
  SqliteTransaction txn(db);
  // From here on, any failure returns 0 and the destructor rolls the transaction back, so no
  // property changes without its change-log row.
  if (!txn.ok()) return 0;
  RecordChange change = RecordChange::Changed;
  if (id == 0) {
    SqliteStatement insert(db, "INSERT INTO records(db) VALUES(?)");
    insert.Bind(1, database_);
    if (!insert.Run()) return 0;
    id = static_cast<RecordId>(db.LastInsertId());
    change = RecordChange::Created;
    // A new record can store its own id as a property: id 7 with base 1000 stores 1007.
    if (idProperty != 0) {
      values.push_back(RecordProperty::Integer(idProperty, static_cast<uint32_t>(id + base)));
    }
  } else if (!RecordExists(id)) {
    return 0;
  }
  SqliteStatement put(db, "INSERT OR REPLACE INTO properties(oid, prop, value) VALUES(?,?,?)");
  SqliteStatement drop(db, "DELETE FROM properties WHERE oid = ? AND prop = ?");
  for (const RecordProperty& p : values) {
    // A property marked found is stored, replacing any older value. One not found is deleted from
    // the record.
    SqliteStatement& q = p.found ? put : drop;
    q.Reset();
    q.Bind(1, static_cast<int64_t>(id)).Bind(2, static_cast<int64_t>(p.id));
    if (p.found) BindPropertyValue(q, 3, p);
    if (!q.Run()) return 0;
  }
  if (!file_->LogChange(database_, id, change) || !txn.Commit()) return 0;
  // The poke comes after the commit, when the change-log row can be read.
  if (file_->watcher) file_->watcher->Poke();
  return id;
}

bool SqliteRecordDatabase::Delete(RecordId id) {
  if (file_->WritesFail()) return false;
  VolumeLock lock(*file_);
  prefetch_.Clear();
  SqliteDb& db = *file_->db;
  SqliteTransaction txn(db);
  if (!txn.ok()) return false;
  SqliteStatement del(db, "DELETE FROM records WHERE oid = ? AND db = ?");
  del.Bind(1, static_cast<int64_t>(id)).Bind(2, database_);
  // No deleted row means the id is not a record of this database, so the call returns false and
  // the transaction rolls back.
  if (!del.Run() || db.Changes() == 0) return false;
  if (!file_->LogChange(database_, id, RecordChange::Deleted) || !txn.Commit()) return false;
  if (file_->watcher) file_->watcher->Poke();
  return true;
}

}  // namespace orvane::device
