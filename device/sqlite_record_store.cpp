/*
 * Mounts record volumes kept as SQLite files and serves their databases through the anonymous
 * SqliteRecordVolume class, which lists, finds, creates, deletes and opens them. Mount maps a
 * device path to a host file, with the empty path meaning the object store file. It opens that
 * file and attaches the store's watcher and writes-fail switch to the resulting VolumeFile, which
 * every volume and database object made from it shares. Before a system volume is mounted or the
 * volumes are listed, the missing system databases are made, and this is retried on later calls
 * until one pass succeeds. Each volume operation holds the volume's lock around its statements.
 */
#include "device/sqlite_record_store.h"

#include <algorithm>
#include <system_error>

#include "base/log.h"
#include "base/text.h"
#include "device/record_volume_file.h"
#include "device/sqlite_record_database.h"

namespace orvane::device {
namespace {

// Only properties of a known type other than Blob or Stream can serve as a sort key.
bool IsSortable(PropertyId property) {
  const PropertyType type = PropertyTypeOf(property);
  return IsKnownPropertyType(static_cast<uint16_t>(type)) && type != PropertyType::Blob &&
         type != PropertyType::Stream;
}

class SqliteRecordVolume : public RecordVolume {
 public:
  explicit SqliteRecordVolume(std::shared_ptr<VolumeFile> file) : file_(std::move(file)) {}

  std::u16string Path() const override { return file_->devicePath; }

  // The ids are gathered in a scope of their own, so the lock is released before each Info call,
  // which runs on a temporary database object opened without a sort order.
  std::vector<DatabaseInfo> Databases() override {
    std::vector<int64_t> ids;
    {
      VolumeLock lock(*file_);
      SqliteStatement q(*file_->db, "SELECT id FROM databases ORDER BY id");
      while (q.Step()) ids.push_back(q.Int(0));
    }
    std::vector<DatabaseInfo> out;
    for (int64_t id : ids) out.push_back(SqliteRecordDatabase(file_, id, std::nullopt).Info());
    return out;
  }

  std::optional<DatabaseInfo> FindDatabase(std::u16string_view name) override {
    const int64_t id = DatabaseId(name);
    // DatabaseId gives 0 when no row has this name, so 0 means not found.
    if (id == 0) return std::nullopt;
    return SqliteRecordDatabase(file_, id, std::nullopt).Info();
  }

  bool CreateDatabase(std::u16string_view name, uint32_t type,
                      std::span<const SortOrder> sortOrders) override {
    // Empty names, names longer than 31 units and more than 4 sort orders are refused before the
    // file is touched, and so is any request while the writes-fail switch is on.
    if (name.empty() || name.size() > kMaxDatabaseNameUnits || sortOrders.size() > kMaxSortOrders ||
        file_->WritesFail()) {
      return false;
    }
    for (const SortOrder& order : sortOrders) {
      if (!IsSortable(order.property)) return false;
    }
    VolumeLock lock(*file_);
    // The database row and its sort-order rows go in one transaction, and an early false return
    // skips Commit.
    SqliteTransaction txn(*file_->db);
    if (!txn.ok()) return false;
    SqliteStatement insert(*file_->db, "INSERT INTO databases(name, type) VALUES(?,?)");
    insert.Bind(1, name).Bind(2, static_cast<int64_t>(type));
    if (!insert.Run()) return false;  // the name exists
    const int64_t id = file_->db->LastInsertId();
    SqliteStatement sort(*file_->db,
                         "INSERT INTO sort_orders(db, position, prop, flags) VALUES(?,?,?,?)");
    // Position i keeps the orders as given, and OpenDatabase reads them back by position, so the
    // first order is the default.
    for (size_t i = 0; i < sortOrders.size(); ++i) {
      // Reset lets the one prepared statement run again for each order.
      sort.Reset();
      sort.Bind(1, id)
          .Bind(2, static_cast<int64_t>(i))
          .Bind(3, static_cast<int64_t>(sortOrders[i].property))
          .Bind(4, static_cast<int64_t>(SortFlags(sortOrders[i])));
      if (!sort.Run()) return false;
    }
    return txn.Commit();
  }

  bool DeleteDatabase(std::u16string_view name) override {
    if (file_->WritesFail()) return false;
    VolumeLock lock(*file_);
    SqliteStatement del(*file_->db, "DELETE FROM databases WHERE name = ?");
    del.Bind(1, name);
    // True only when a row was really removed, so an unknown name gives false.
    return del.Run() && file_->db->Changes() > 0;
  }

  std::unique_ptr<RecordDatabase> OpenDatabase(std::u16string_view name, PropertyId sortProperty,
                                               DatabaseNotificationTarget* target,
                                               uint32_t parameter) override {
    const int64_t id = DatabaseId(name);
    if (id == 0) return nullptr;
    std::optional<SortOrder> order;
    {
      VolumeLock lock(*file_);
      SqliteStatement q(*file_->db,
                        "SELECT prop, flags FROM sort_orders WHERE db = ? ORDER BY position");
      q.Bind(1, id);
      while (q.Step()) {
        const auto prop = static_cast<PropertyId>(q.Int(0));
        // A sortProperty of 0 takes the first order by position. Otherwise it takes the order on
        // that property. For orders A at position 0 and B at position 1, 0 gives A and B gives B,
        // while an unlisted C gives nullptr.
        if (sortProperty == 0 || prop == sortProperty) {
          order = SortOrderFrom(prop, static_cast<uint32_t>(q.Int(1)));
          break;
        }
      }
    }
    if (sortProperty != 0 && !order) return nullptr;
    auto db = std::make_unique<SqliteRecordDatabase>(file_, id, order);
    // With a target the subscription is required: if there is no watcher or subscribing fails, the
    // new database object is dropped and nullptr is returned.
    if (target) {
      auto subscription = file_->watcher
                              ? file_->watcher->Subscribe(file_->hostPath, id, target, parameter)
                              : nullptr;
      if (!subscription) return nullptr;
      db->Watch(std::move(subscription));
    }
    return db;
  }

 private:
  int64_t DatabaseId(std::u16string_view name) {
    VolumeLock lock(*file_);
    SqliteStatement q(*file_->db, "SELECT id FROM databases WHERE name = ?");
    q.Bind(1, name);
    return q.Step() ? q.Int(0) : 0;
  }

  std::shared_ptr<VolumeFile> file_;
};

}  // namespace

SqliteRecordStore::SqliteRecordStore(const FileSystem& files, std::filesystem::path objectStoreFile,
                                     RecordChangeWatcher& watcher,
                                     std::vector<SystemDatabase> systemDatabases)
    : files_(files),
      objectStoreFile_(std::move(objectStoreFile)),
      watcher_(watcher),
      systemDatabases_(std::move(systemDatabases)) {}

std::unique_ptr<RecordVolume> SqliteRecordStore::MountVolume(std::u16string_view path,
                                                             MountMode mode) {
  // A failed preparation does not stop the mount, and the next mount of a system volume tries it
  // again.
  if (IsSystemVolume(path)) PrepareSystemVolumes();
  return Mount(path, mode);
}

bool SqliteRecordStore::IsSystemVolume(std::u16string_view path) const {
  return std::any_of(systemDatabases_.begin(), systemDatabases_.end(),
                     [&](const SystemDatabase& d) { return EqualsIgnoreCase(d.volume, path); });
}

// The mutex keeps concurrent callers from preparing at the same time. Because ok sits last in each
// conjunction, every system database is still tried after an earlier one failed. prepared_ becomes
// true only after a pass where all succeed.
bool SqliteRecordStore::PrepareSystemVolumes() {
  std::lock_guard lock(prepareMutex_);
  if (prepared_) return true;
  bool ok = true;
  for (const SystemDatabase& d : systemDatabases_) {
    auto volume = Mount(d.volume, MountMode::OpenAlways);
    ok = volume &&
         (volume->FindDatabase(d.name) || volume->CreateDatabase(d.name, 0, d.sortOrders) ||
          volume->FindDatabase(d.name).has_value()) &&  // made by another process meanwhile
         ok;
  }
  if (!ok) LogDebug("orvane.device", "the phone's system databases cannot be set up");
  prepared_ = ok;
  return ok;
}

std::unique_ptr<RecordVolume> SqliteRecordStore::Mount(std::u16string_view path, MountMode mode) {
  const std::filesystem::path host = path.empty() ? objectStoreFile_ : files_.HostPath(path);
  // An empty HostPath result means the device path has no host file.
  if (host.empty()) return nullptr;
  std::error_code ec;
  // While writes fail, a missing file is refused because opening it would create it, but existing
  // files still open. With the error_code overload, a failed existence check yields false instead
  // of throwing.
  if (writesFail_ && !std::filesystem::exists(host, ec)) return nullptr;  // would be created
  std::string error;
  auto file = OpenVolumeFile(host, std::u16string(path), mode, &error);
  if (!file) {
    LogDebug("orvane.device", "cannot mount " + ToUtf8(path) + ": " + error);
    return nullptr;
  }
  // The file keeps pointers to this store's watcher and switch, so the store must outlive every
  // volume it mounts.
  file->watcher = &watcher_;
  file->writesFail = &writesFail_;
  return std::make_unique<SqliteRecordVolume>(std::move(file));
}

// Lists each existing system volume once, in systemDatabases_ order, even when several system
// databases share it.
std::vector<std::u16string> SqliteRecordStore::MountedVolumes() {
  PrepareSystemVolumes();
  std::vector<std::u16string> out;
  for (const SystemDatabase& d : systemDatabases_) {
    if (files_.FileExists(d.volume) && std::find(out.begin(), out.end(), d.volume) == out.end()) {
      out.push_back(d.volume);
    }
  }
  return out;
}

}  // namespace orvane::device
