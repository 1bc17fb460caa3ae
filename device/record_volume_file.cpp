/*
 * Opens record volumes, which are SQLite files holding databases, sort orders, records and their
 * properties plus a change log, and tells them apart from other files by a format row in
 * volume_info. OpenVolumeFile checks the host path against the mount mode, then either accepts a
 * marked file or lays out an empty one. The walk methods of VolumeFile wrap a run of reads in one
 * transaction, and LogChange appends to the change log. The remaining functions map record
 * properties to and from SQL values and pack sort orders into a flags column.
 */
#include "device/record_volume_file.h"

#include <cstdint>
#include <system_error>

#include "base/log.h"

namespace orvane::device {
namespace {

// Must match the format value the schema inserts, or every newly laid-out volume reads as foreign.
constexpr char kFormat[] = "orvane record volume 1";

// Every statement is IF NOT EXISTS or INSERT OR IGNORE, so running it over a file another process
// has just laid out changes nothing. The ON DELETE CASCADE clauses act only when the connection
// enables foreign keys.
constexpr std::string_view kVolumeSchema = R"sql(
CREATE TABLE IF NOT EXISTS volume_info(key TEXT PRIMARY KEY, value TEXT NOT NULL);
INSERT OR IGNORE INTO volume_info(key, value) VALUES('format', 'orvane record volume 1');
CREATE TABLE IF NOT EXISTS databases(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL UNIQUE COLLATE NOCASE,
  type INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sort_orders(
  db INTEGER NOT NULL REFERENCES databases(id) ON DELETE CASCADE,
  position INTEGER NOT NULL,
  prop INTEGER NOT NULL,
  flags INTEGER NOT NULL,
  PRIMARY KEY(db, position));
CREATE TABLE IF NOT EXISTS records(
  oid INTEGER PRIMARY KEY AUTOINCREMENT,
  db INTEGER NOT NULL REFERENCES databases(id) ON DELETE CASCADE);
CREATE INDEX IF NOT EXISTS records_by_db ON records(db);
CREATE TABLE IF NOT EXISTS properties(
  oid INTEGER NOT NULL REFERENCES records(oid) ON DELETE CASCADE,
  prop INTEGER NOT NULL,
  value,
  PRIMARY KEY(oid, prop)) WITHOUT ROWID;
)sql";

constexpr uint32_t kDescending = 0x1;
constexpr uint32_t kCaseInsensitive = 0x2;
constexpr uint32_t kUnknownFirst = 0x4;

// Both bounds are inclusive.
bool InRange(int64_t v, int64_t low, int64_t high) {
  return v >= low && v <= high;
}

// "yes", "no" or "unknown" (no volume_info table at all).
enum class Marker { Ours, Foreign, Empty };

// An unreadable sqlite_master counts as foreign; a file with no tables at all is Empty and may be
// laid out.
Marker ReadMarker(const SqliteDb& db) {
  {
    SqliteStatement tables(db, "SELECT COUNT(*) FROM sqlite_master");
    if (!tables.Step()) return Marker::Foreign;
    if (tables.Int(0) == 0) return Marker::Empty;
  }
  SqliteStatement q(db, "SELECT value FROM volume_info WHERE key='format'");
  return q.Step() && q.Utf8(0) == kFormat ? Marker::Ours : Marker::Foreign;
}

}  // namespace

bool VolumeFile::LogChange(int64_t database, RecordId record, RecordChange change) {
  return AppendChange(*db, database, static_cast<int64_t>(record), change);
}

void VolumeFile::BeginWalk(const void* owner) {
  // Beginning a walk while another is open ends the old one first, committing its transaction.
  if (walker) EndWalk();
  // Deferred: the walk's first read fixes what the transaction sees. When
  // it cannot begin, the walk reads without one.
  if (db->Exec("BEGIN")) walker = owner;
}

void VolumeFile::EndWalk() {
  if (!walker) return;
  // walker is cleared before COMMIT, so even a failed commit followed by a rollback leaves no walk
  // open.
  walker = nullptr;
  if (!db->Exec("COMMIT")) db->Exec("ROLLBACK");
}

std::shared_ptr<VolumeFile> OpenVolumeFile(const std::filesystem::path& host,
                                           std::u16string devicePath, MountMode mode,
                                           std::string* error) {
  // error must be non-null, since every failure writes to it. A failed exists check reads as
  // absent.
  std::error_code ec;
  const bool exists = std::filesystem::exists(host, ec);
  if (exists && !std::filesystem::is_regular_file(host, ec)) {
    *error = "not a file";
    return nullptr;
  }
  // OpenExisting requires the file and CreateNew requires its absence; any other mode accepts
  // either.
  if (mode == MountMode::OpenExisting && !exists) {
    *error = "no such volume";
    return nullptr;
  }
  if (mode == MountMode::CreateNew && exists) {
    *error = "the volume exists";
    return nullptr;
  }
  if (!exists && !std::filesystem::is_directory(host.parent_path(), ec)) {
    *error = "no such folder";
    return nullptr;
  }
  auto file = std::make_shared<VolumeFile>();
  file->devicePath = std::move(devicePath);
  file->hostPath = host;
  file->db = SqliteDb::Open(host, "", error);
  if (!file->db) return nullptr;
  switch (ReadMarker(*file->db)) {
    case Marker::Ours:
      return file;
    case Marker::Foreign:
      *error = "not a database volume";
      return nullptr;
    case Marker::Empty:
      break;
  }
  // A new file: lay out the volume (another process may be doing the same).
  SqliteTransaction txn(*file->db);
  if (!txn.ok() || !file->db->Exec(kVolumeSchema) || !file->db->Exec(kChangeLogSchema) ||
      !txn.Commit()) {
    *error = "cannot lay out the volume: " + file->db->LastError();
    return nullptr;
  }
  // Read again after laying out, to confirm the format row is there, whichever process wrote it.
  if (ReadMarker(*file->db) != Marker::Ours) {
    *error = "not a database volume";
    return nullptr;
  }
  return file;
}

// A property that was not found has no value to check. Integer types must fit their width (70000
// is refused for UInt16), and a Bool is stored as 0 or 1, so 5 becomes 1.
bool NormaliseProperty(RecordProperty* p) {
  if (!p->found) return true;
  const PropertyType type = PropertyTypeOf(p->id);
  if (!ValueKindOf(type)) return false;
  if (type == PropertyType::Int16) return InRange(p->integer, INT16_MIN, INT16_MAX);
  if (type == PropertyType::UInt16) return InRange(p->integer, 0, UINT16_MAX);
  if (type == PropertyType::Int32) return InRange(p->integer, INT32_MIN, INT32_MAX);
  if (type == PropertyType::UInt32) return InRange(p->integer, 0, UINT32_MAX);
  if (type == PropertyType::Bool) p->integer = p->integer != 0 ? 1 : 0;
  return true;
}

void BindPropertyValue(SqliteStatement& statement, int index, const RecordProperty& p) {
  // A type with no value kind is bound as bytes, the same way ReadPropertyValue reads it back.
  switch (ValueKindOf(PropertyTypeOf(p.id)).value_or(PropertyValueKind::Bytes)) {
    case PropertyValueKind::Integer:
      statement.Bind(index, p.integer);
      return;
    case PropertyValueKind::Real:
      statement.BindReal(index, p.real);
      return;
    case PropertyValueKind::Text:
      // An empty text stays a text, never NULL.
      statement.Bind(index, p.text.empty() ? std::u16string_view(u"", 0) : p.text);
      return;
    case PropertyValueKind::Bytes:
      statement.BindBlob(index, p.bytes.data(), p.bytes.size());
      return;
  }
}

RecordProperty ReadPropertyValue(const SqliteStatement& statement, int column, PropertyId id) {
  switch (ValueKindOf(PropertyTypeOf(id)).value_or(PropertyValueKind::Bytes)) {
    case PropertyValueKind::Integer:
      return RecordProperty::Integer(id, statement.Int(column));
    case PropertyValueKind::Real:
      return RecordProperty::Real(id, statement.Real(column));
    case PropertyValueKind::Text: {
      RecordProperty text = RecordProperty::Text(id, {});
      text.text = statement.Text(column);  // moved, not copied again
      return text;
    }
    case PropertyValueKind::Bytes:
      return RecordProperty::Bytes(id, statement.Blob(column));
  }
  // Reached only for a kind outside the enumerators, which is read as bytes like an unknown type.
  return RecordProperty::Bytes(id, statement.Blob(column));
}

// Packs the three booleans into the sort_orders flags column: descending with unknown values first
// gives 0x5. SortOrderFrom undoes this and ignores any other bits.
uint32_t SortFlags(const SortOrder& order) {
  return (order.descending ? kDescending : 0) | (order.caseInsensitive ? kCaseInsensitive : 0) |
         (order.unknownFirst ? kUnknownFirst : 0);
}

SortOrder SortOrderFrom(PropertyId property, uint32_t flags) {
  SortOrder order;
  order.property = property;
  order.descending = (flags & kDescending) != 0;
  order.caseInsensitive = (flags & kCaseInsensitive) != 0;
  order.unknownFirst = (flags & kUnknownFirst) != 0;
  return order;
}

}  // namespace orvane::device
