#include "device/sqlite_record_database.h"

#include <algorithm>

#include "base/log.h"

namespace orvane::device {

SqliteRecordDatabase::SqliteRecordDatabase(std::shared_ptr<VolumeFile> file, int64_t database,
                                           std::optional<SortOrder> order)
    : file_(std::move(file)), database_(database), order_(order) {}

SqliteRecordDatabase::~SqliteRecordDatabase() {
  subscription_.reset();  // no notification reaches a target after this
  std::lock_guard lock(file_->mutex);
  chosenReads_.clear();
  exists_.reset();
  readAll_.reset();
}

DatabaseInfo SqliteRecordDatabase::Info() {
  std::lock_guard lock(file_->mutex);
  DatabaseInfo info;
  SqliteStatement q(*file_->db,
                    "SELECT name, type, (SELECT COUNT(*) FROM records WHERE db = databases.id) "
                    "FROM databases WHERE id = ?");
  q.Bind(1, database_);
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

void SqliteRecordDatabase::TakeSnapshot() {
  snapshot_.clear();
  std::string sql;
  if (!order_) {
    sql = "SELECT oid FROM records WHERE db = ?1 ORDER BY oid";
  } else {
    const char* dir = order_->descending ? " DESC" : "";
    sql = std::string(
              "SELECT r.oid FROM records r LEFT JOIN properties p ON p.oid = r.oid AND "
              "p.prop = ?2 WHERE r.db = ?1 ORDER BY (p.value IS NULL)") +
          (order_->unknownFirst ? " DESC" : "") + ", p.value" +
          (order_->caseInsensitive ? " COLLATE NOCASE" : "") + dir + ", r.oid" + dir;
  }
  SqliteStatement q(*file_->db, sql);
  q.Bind(1, database_);
  if (order_) q.Bind(2, static_cast<int64_t>(order_->property));
  while (q.Step()) snapshot_.push_back(static_cast<RecordId>(q.Int(0)));
  snapshotStale_ = false;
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
  std::lock_guard lock(file_->mutex);
  TakeSnapshot();
  position_ = 0;
  current_ = snapshot_.empty() ? 0 : snapshot_.front();
  return current_;
}

RecordId SqliteRecordDatabase::SeekNext() {
  std::lock_guard lock(file_->mutex);
  if (current_ == 0) return 0;
  if (snapshotStale_) {
    // After a seek by identifier: continue the walk from that record.
    TakeSnapshot();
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
  std::lock_guard lock(file_->mutex);
  snapshotStale_ = true;
  current_ = id != 0 && RecordExists(id) ? id : 0;
  return current_;
}

std::optional<std::vector<RecordProperty>> SqliteRecordDatabase::Read(
    std::span<const PropertyId> which) {
  std::lock_guard lock(file_->mutex);
  if (current_ == 0) return std::nullopt;
  return which.empty() ? ReadAll(current_) : ReadChosen(current_, which);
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
    if (q.IsNull(0)) continue;  // a record without properties
    out.push_back(ReadPropertyValue(q, 1, static_cast<PropertyId>(q.Int(0))));
  }
  q.Reset();
  if (!any) return std::nullopt;
  return out;
}

std::optional<std::vector<RecordProperty>> SqliteRecordDatabase::ReadChosen(
    RecordId id, std::span<const PropertyId> which) {
  // One statement: the record's row, joined with those of its properties asked for.
  auto& statement = chosenReads_[which.size()];
  if (!statement) {
    std::string sql =
        "SELECT p.prop, p.value FROM records r LEFT JOIN properties p ON p.oid = r.oid AND "
        "p.prop IN (";
    for (size_t i = 0; i < which.size(); ++i) sql += (i ? ",?" : "?") + std::to_string(i + 3);
    sql += ") WHERE r.oid = ?1 AND r.db = ?2";
    statement = std::make_unique<SqliteStatement>(*file_->db, sql);
  }
  SqliteStatement& q = *statement;
  q.Reset();
  q.Bind(1, static_cast<int64_t>(id)).Bind(2, database_);
  for (size_t i = 0; i < which.size(); ++i) {
    q.Bind(static_cast<int>(i + 3), static_cast<int64_t>(which[i]));
  }
  std::vector<RecordProperty> out;
  out.reserve(which.size());
  for (PropertyId wanted : which) out.push_back(RecordProperty::Removed(wanted));
  bool any = false;
  while (q.Step()) {
    any = true;
    if (q.IsNull(0)) continue;  // none of them
    const auto prop = static_cast<PropertyId>(q.Int(0));
    for (size_t i = 0; i < which.size(); ++i) {
      if (which[i] == prop) out[i] = ReadPropertyValue(q, 1, prop);
    }
  }
  q.Reset();
  if (!any) return std::nullopt;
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
    if (!NormaliseProperty(&p)) {
      LogDebug("orvane.device", "property value does not fit its type: " + std::to_string(p.id));
      return 0;
    }
  }
  if (file_->WritesFail()) return 0;
  std::lock_guard lock(file_->mutex);
  SqliteDb& db = *file_->db;
  SqliteTransaction txn(db);
  if (!txn.ok()) return 0;
  RecordChange change = RecordChange::Changed;
  if (id == 0) {
    SqliteStatement insert(db, "INSERT INTO records(db) VALUES(?)");
    insert.Bind(1, database_);
    if (!insert.Run()) return 0;
    id = static_cast<RecordId>(db.LastInsertId());
    change = RecordChange::Created;
    if (idProperty != 0) {
      values.push_back(RecordProperty::Integer(idProperty, static_cast<uint32_t>(id + base)));
    }
  } else if (!RecordExists(id)) {
    return 0;
  }
  SqliteStatement put(db, "INSERT OR REPLACE INTO properties(oid, prop, value) VALUES(?,?,?)");
  SqliteStatement drop(db, "DELETE FROM properties WHERE oid = ? AND prop = ?");
  for (const RecordProperty& p : values) {
    SqliteStatement& q = p.found ? put : drop;
    q.Reset();
    q.Bind(1, static_cast<int64_t>(id)).Bind(2, static_cast<int64_t>(p.id));
    if (p.found) BindPropertyValue(q, 3, p);
    if (!q.Run()) return 0;
  }
  if (!file_->LogChange(database_, id, change) || !txn.Commit()) return 0;
  if (file_->watcher) file_->watcher->Poke();
  return id;
}

bool SqliteRecordDatabase::Delete(RecordId id) {
  if (file_->WritesFail()) return false;
  std::lock_guard lock(file_->mutex);
  SqliteDb& db = *file_->db;
  SqliteTransaction txn(db);
  if (!txn.ok()) return false;
  SqliteStatement del(db, "DELETE FROM records WHERE oid = ? AND db = ?");
  del.Bind(1, static_cast<int64_t>(id)).Bind(2, database_);
  if (!del.Run() || db.Changes() == 0) return false;
  if (!file_->LogChange(database_, id, RecordChange::Deleted) || !txn.Commit()) return false;
  if (file_->watcher) file_->watcher->Poke();
  return true;
}

}  // namespace orvane::device
