/*
 * Keeps registry keys and values in two SQLite tables, keyed by hive number and canonical key
 * path, with paths and value names compared case-insensitively. Every public method takes the
 * object's mutex, turns the key into canonical form and runs its statements. Changes spanning many
 * rows, such as creating ancestors or deleting a subtree, run in one transaction. Each key row
 * stores its parent path and leaf name, so listing sub-keys is one indexed lookup on parent. A
 * hive's root is the empty path and has no row of its own.
 */
#include "device/sqlite_registry.h"

#include <cstring>

namespace orvane::device {
namespace {

// IF NOT EXISTS lets opening an existing file reuse its tables. Key names carry no NOCASE
// collation, so SubKeys asks for it when sorting.
constexpr std::string_view kRegistrySchema = R"sql(
CREATE TABLE IF NOT EXISTS reg_keys(
  hive INTEGER NOT NULL,
  path TEXT NOT NULL COLLATE NOCASE,
  parent TEXT NOT NULL COLLATE NOCASE,
  name TEXT NOT NULL,
  PRIMARY KEY(hive, path));
CREATE INDEX IF NOT EXISTS reg_keys_parent ON reg_keys(hive, parent);
CREATE TABLE IF NOT EXISTS reg_values(
  hive INTEGER NOT NULL,
  path TEXT NOT NULL COLLATE NOCASE,
  name TEXT NOT NULL COLLATE NOCASE,
  type INTEGER NOT NULL,
  data BLOB NOT NULL,
  PRIMARY KEY(hive, path, name));
)sql";

int64_t HiveId(Hive hive) {
  // CurrentUser is stored as 1 and every other hive shares 2.
  return hive == Hive::CurrentUser ? 1 : 2;
}

// LIKE pattern for every key below path ('!' escapes LIKE's wildcards).
std::u16string SubtreePattern(const std::u16string& path) {
  // For example, "a_b" becomes "a!_b\%", which matches "a_b\" followed by anything.
  std::u16string out;
  for (char16_t c : path) {
    if (c == u'%' || c == u'_' || c == u'!') out.push_back(u'!');
    out.push_back(c);
  }
  // The trailing backslash limits matches to keys below path, so deleting "ab" leaves a sibling
  // "abc".
  out += u"\\%";
  return out;
}

}  // namespace

// Empty components are dropped, so "\Software\\App\" becomes "Software\App", and an empty or
// all-backslash key becomes "", the root.
std::u16string CanonicalKeyPath(std::u16string_view key) {
  std::u16string out;
  size_t start = 0;
  // The loop runs one past the end so that the last component is appended too.
  for (size_t i = 0; i <= key.size(); ++i) {
    if (i == key.size() || key[i] == u'\\') {
      if (i > start) {
        if (!out.empty()) out += u'\\';
        out.append(key.substr(start, i - start));
      }
      start = i + 1;
    }
  }
  return out;
}

std::unique_ptr<SqliteRegistry> SqliteRegistry::Open(const std::filesystem::path& file,
                                                     std::string* error) {
  auto db = SqliteDb::Open(file, kRegistrySchema, error);
  if (!db) return nullptr;
  return std::unique_ptr<SqliteRegistry>(new SqliteRegistry(std::move(db)));
}

bool SqliteRegistry::KeyExistsLocked(Hive hive, const std::u16string& key) {
  if (key.empty()) return true;  // the hive's root key
  SqliteStatement q(*db_, "SELECT 1 FROM reg_keys WHERE hive=? AND path=?");
  q.Bind(1, HiveId(hive)).Bind(2, key);
  return q.Step();
}

bool SqliteRegistry::KeyExists(Hive hive, std::u16string_view key) {
  std::lock_guard lock(mutex_);
  return KeyExistsLocked(hive, CanonicalKeyPath(key));
}

RegResult SqliteRegistry::CreateKey(Hive hive, std::u16string_view key, bool* created) {
  std::lock_guard lock(mutex_);
  const std::u16string path = CanonicalKeyPath(key);
  if (created) *created = false;
  // An existing key, including the root, gives Ok with created left false, even while writes fail.
  if (KeyExistsLocked(hive, path)) return RegResult::Ok;
  if (writesFail_) return RegResult::Failed;
  SqliteTransaction tx(*db_);
  if (!tx.ok()) return RegResult::Failed;
  bool made = false;
  // Every missing ancestor is created too, outermost first.
  size_t end = 0;
  // For "A\B\C" the loop inserts "A" (parent "", name "A"), then "A\B" (parent "A") and finally
  // "A\B\C" (parent "A\B"). It stops once find returns npos.
  while (end != std::u16string::npos) {
    end = path.find(u'\\', end + 1);
    const std::u16string part = path.substr(0, end);
    const size_t slash = part.rfind(u'\\');
    const std::u16string parent = slash == std::u16string::npos ? u"" : part.substr(0, slash);
    const std::u16string name = slash == std::u16string::npos ? part : part.substr(slash + 1);
    SqliteStatement insert(
        *db_, "INSERT OR IGNORE INTO reg_keys(hive, path, parent, name) VALUES(?,?,?,?)");
    insert.Bind(1, HiveId(hive)).Bind(2, part).Bind(3, parent).Bind(4, name);
    if (!insert.Run()) return RegResult::Failed;
    // Changes counts only the last insert, which OR IGNORE leaves at 0 for an existing ancestor,
    // so made is true if any row was added.
    made = made || db_->Changes() > 0;
  }
  if (!tx.Commit()) return RegResult::Failed;
  if (created) *created = made;
  return RegResult::Ok;
}

RegResult SqliteRegistry::DeleteKey(Hive hive, std::u16string_view key) {
  std::lock_guard lock(mutex_);
  const std::u16string path = CanonicalKeyPath(key);
  if (path.empty()) return RegResult::Failed;  // a hive's root cannot be deleted
  if (!KeyExistsLocked(hive, path)) return RegResult::NotFound;
  if (writesFail_) return RegResult::Failed;
  SqliteTransaction tx(*db_);
  if (!tx.ok()) return RegResult::Failed;
  const std::u16string pattern = SubtreePattern(path);
  // The numbered parameters let the same three bindings serve both statements, so a key's subtree
  // and all its values go together.
  for (const char* sql :
       {"DELETE FROM reg_keys WHERE hive=?1 AND (path=?2 OR path LIKE ?3 ESCAPE '!')",
        "DELETE FROM reg_values WHERE hive=?1 AND (path=?2 OR path LIKE ?3 ESCAPE '!')"}) {
    SqliteStatement del(*db_, sql);
    del.Bind(1, HiveId(hive)).Bind(2, path).Bind(3, pattern);
    if (!del.Run()) return RegResult::Failed;
  }
  return tx.Commit() ? RegResult::Ok : RegResult::Failed;
}

RegResult SqliteRegistry::QueryValue(Hive hive, std::u16string_view key, std::u16string_view name,
                                     RegType* type, uint8_t* buffer, uint32_t* size) {
  std::lock_guard lock(mutex_);
  const std::u16string path = CanonicalKeyPath(key);
  SqliteStatement q(*db_, "SELECT type, data FROM reg_values WHERE hive=? AND path=? AND name=?");
  q.Bind(1, HiveId(hive)).Bind(2, path).Bind(3, name);
  // done tells a missing value or key (NotFound) apart from a failed statement.
  if (!q.Step()) return q.done() ? RegResult::NotFound : RegResult::Failed;
  const std::vector<uint8_t> data = q.Blob(1);
  if (type) *type = static_cast<RegType>(q.Int(0));
  // Without size only the type is returned, and a buffer without a size is refused.
  if (size == nullptr) return buffer ? RegResult::Failed : RegResult::Ok;
  const uint32_t available = *size;
  *size = static_cast<uint32_t>(data.size());
  if (buffer == nullptr) return RegResult::Ok;
  // *size now holds the needed length. With 4 bytes available and 10 stored, the result is
  // MoreData with *size 10.
  if (data.size() > available) return RegResult::MoreData;
  if (!data.empty()) std::memcpy(buffer, data.data(), data.size());
  return RegResult::Ok;
}

RegResult SqliteRegistry::SetValue(Hive hive, std::u16string_view key, std::u16string_view name,
                                   RegType type, const uint8_t* data, uint32_t size) {
  std::lock_guard lock(mutex_);
  const std::u16string path = CanonicalKeyPath(key);
  if (!KeyExistsLocked(hive, path)) return RegResult::NotFound;
  if (writesFail_) return RegResult::Failed;
  // On a name that exists in any letter case, the upsert replaces only type and data, so the name
  // keeps its first spelling and its rowid.
  SqliteStatement up(*db_,
                     "INSERT INTO reg_values(hive, path, name, type, data) VALUES(?,?,?,?,?) "
                     "ON CONFLICT(hive, path, name) DO UPDATE SET type=excluded.type, "
                     "data=excluded.data");
  up.Bind(1, HiveId(hive))
      .Bind(2, path)
      .Bind(3, name)
      .Bind(4, static_cast<int64_t>(type))
      .BindBlob(5, data, size);
  return up.Run() ? RegResult::Ok : RegResult::Failed;
}

RegResult SqliteRegistry::DeleteValue(Hive hive, std::u16string_view key,
                                      std::u16string_view name) {
  std::lock_guard lock(mutex_);
  // The switch is checked first, so even a missing value gives Failed while writes fail. Otherwise
  // a missing key or name gives NotFound.
  if (writesFail_) return RegResult::Failed;
  SqliteStatement del(*db_, "DELETE FROM reg_values WHERE hive=? AND path=? AND name=?");
  del.Bind(1, HiveId(hive)).Bind(2, CanonicalKeyPath(key)).Bind(3, name);
  if (!del.Run()) return RegResult::Failed;
  return db_->Changes() > 0 ? RegResult::Ok : RegResult::NotFound;
}

std::vector<std::u16string> SqliteRegistry::SubKeys(Hive hive, std::u16string_view key) {
  std::lock_guard lock(mutex_);
  std::vector<std::u16string> names;
  // Only direct children match parent, and a key that does not exist yields an empty list.
  SqliteStatement q(
      *db_, "SELECT name FROM reg_keys WHERE hive=? AND parent=? ORDER BY name COLLATE NOCASE");
  q.Bind(1, HiveId(hive)).Bind(2, CanonicalKeyPath(key));
  while (q.Step()) names.push_back(q.Text(0));
  return names;
}

std::vector<RegValue> SqliteRegistry::Values(Hive hive, std::u16string_view key) {
  std::lock_guard lock(mutex_);
  std::vector<RegValue> values;
  SqliteStatement q(
      *db_, "SELECT name, type, data FROM reg_values WHERE hive=? AND path=? ORDER BY rowid");
  q.Bind(1, HiveId(hive)).Bind(2, CanonicalKeyPath(key));
  while (q.Step()) {
    values.push_back(RegValue{q.Text(0), static_cast<RegType>(q.Int(1)), q.Blob(2)});
  }
  return values;
}

}  // namespace orvane::device
