// The phone's record databases: volumes (files) that hold named databases,
// whose records are lists of typed properties.
//
// A property identifier carries the property number in its high 16 bits and
// the value type in its low 16 bits, so 0x0006001F is property 6, a string.
// Each record has an object identifier, unique in its volume and never
// reused, and holds at most one value per property identifier.
//
// A database may have sort orders; a handle walks the records in the order of
// the sort order it was opened with (seek to the start, then to each next
// record), or jumps to one record by its identifier. Reads and writes act on
// whole properties.
//
// A handle opened with a notification target hears of every record that is
// created, changed or deleted in its database from then on, by any handle of
// any process of the phone, its own included. Notifications arrive on a
// thread of the platform, in the order the changes were made, each tagged
// with the parameter given when the handle was opened; a target that owns
// windows posts them on to its own thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Value types, numbered as the phone numbers them.
enum class PropertyType : uint16_t {
  Int16 = 0x02,
  Int32 = 0x03,
  Double = 0x05,
  Bool = 0x0B,
  UInt16 = 0x12,
  UInt32 = 0x13,
  String = 0x1F,
  FileTime = 0x40,
  Blob = 0x41,
  Stream = 0x64,  // a byte stream, such as a picture
};

using PropertyId = uint32_t;

constexpr PropertyId MakePropertyId(uint16_t number, PropertyType type) {
  return (static_cast<uint32_t>(number) << 16) | static_cast<uint16_t>(type);
}
constexpr uint16_t PropertyNumber(PropertyId id) {
  return static_cast<uint16_t>(id >> 16);
}
constexpr PropertyType PropertyTypeOf(PropertyId id) {
  return static_cast<PropertyType>(id & 0xFFFF);
}
// How a value of a type is held in a RecordProperty.
enum class PropertyValueKind { Integer, Real, Text, Bytes };
// nullopt for a type code the phone does not know.
std::optional<PropertyValueKind> ValueKindOf(PropertyType type);
// True for the type codes above.
bool IsKnownPropertyType(uint16_t type);

// Object identifier of a record; 0 stands for no record.
using RecordId = uint32_t;

// One property of a record. Integer types, Bool and FileTime keep their value
// in `integer`, Double in `real`, String in `text`, Blob and Stream in `bytes`.
struct RecordProperty {
  PropertyId id = 0;
  // A read of chosen properties reports one the record lacks with found =
  // false; a write with found = false removes the property from the record.
  bool found = true;
  int64_t integer = 0;
  double real = 0;
  std::u16string text;
  std::vector<uint8_t> bytes;

  static RecordProperty Integer(PropertyId id, int64_t value);
  static RecordProperty Real(PropertyId id, double value);
  static RecordProperty Text(PropertyId id, std::u16string_view value);
  static RecordProperty Bytes(PropertyId id, std::vector<uint8_t> value);
  static RecordProperty Removed(PropertyId id);

  friend bool operator==(const RecordProperty&, const RecordProperty&) = default;
};

// The property with that identifier, found in the record; null otherwise.
const RecordProperty* FindProperty(std::span<const RecordProperty> properties, PropertyId id);
// The text of a found string property; empty when absent.
std::u16string PropertyText(std::span<const RecordProperty> properties, PropertyId id);

struct SortOrder {
  PropertyId property = 0;
  bool descending = false;
  // Strings compare without regard to ASCII letter case.
  bool caseInsensitive = false;
  // Records without the property come first (otherwise last).
  bool unknownFirst = false;

  friend bool operator==(const SortOrder&, const SortOrder&) = default;
};

struct DatabaseInfo {
  std::u16string name;
  uint32_t type = 0;
  uint32_t records = 0;
  std::vector<SortOrder> sortOrders;
};

// The change codes of notifications, numbered as the phone numbers them.
enum class RecordChange : uint32_t { Created = 1025, Deleted = 1027, Changed = 1030 };

struct DatabaseNotification {
  RecordChange change = RecordChange::Changed;
  RecordId record = 0;
  uint32_t parameter = 0;
};

class DatabaseNotificationTarget {
 public:
  virtual ~DatabaseNotificationTarget() = default;
  virtual void OnDatabaseNotification(const DatabaseNotification& notification) = 0;
  // Some changes could not be delivered (the platform fell too far behind):
  // whatever the target keeps of the database must be read again. Tagged
  // with the handle's parameter.
  virtual void OnNotificationsLost(uint32_t /*parameter*/) {}
};

// An open database with its cursor. A handle is used by one thread at a time.
class RecordDatabase {
 public:
  virtual ~RecordDatabase() = default;

  virtual DatabaseInfo Info() = 0;

  // Moves to the first record in the handle's order; its identifier, or 0
  // when the database is empty.
  virtual RecordId SeekFirst() = 0;
  // Moves to the record after the current one; 0 after the last.
  virtual RecordId SeekNext() = 0;
  // Moves to the record with that identifier; 0 (and no current record) when
  // the database holds no such record.
  virtual RecordId SeekRecord(RecordId id) = 0;

  // Reads the current record: all its properties (ordered by identifier) when
  // `which` is empty, otherwise the chosen ones in the order asked, those the
  // record lacks reported with found = false. nullopt without a current
  // record, or when it has been deleted since the seek.
  virtual std::optional<std::vector<RecordProperty>> Read(
      std::span<const PropertyId> which = {}) = 0;

  // Writes properties into the record with that identifier, or into a new
  // record for 0: each replaces the record's value of the same identifier,
  // one with found = false removes it, and the others stay. Every value must
  // fit its identifier's type. Returns the record's identifier, or 0 when
  // nothing was written. The cursor does not move.
  virtual RecordId Write(RecordId id, std::span<const RecordProperty> properties) = 0;

  // Deletes a record of this database; false when there is none.
  virtual bool Delete(RecordId id) = 0;
};

enum class MountMode {
  OpenExisting,  // fails when the volume does not exist
  OpenAlways,    // creates an empty volume when needed
  CreateNew      // fails when the volume exists
};

// A mounted database volume. Handles opened from it stay usable after the
// volume object is gone.
class RecordVolume {
 public:
  virtual ~RecordVolume() = default;

  virtual std::u16string Path() const = 0;
  virtual std::vector<DatabaseInfo> Databases() = 0;
  virtual std::optional<DatabaseInfo> FindDatabase(std::u16string_view name) = 0;
  // Creates an empty database; names compare without regard to ASCII letter
  // case. False when one of that name exists, the name is empty or longer
  // than 31 characters, or a sort order names a Blob or Stream property.
  virtual bool CreateDatabase(std::u16string_view name, uint32_t type,
                              std::span<const SortOrder> sortOrders) = 0;
  // Deletes a database with all its records.
  virtual bool DeleteDatabase(std::u16string_view name) = 0;

  // Opens a database walking the records in the sort order on sortProperty
  // (0: the database's first sort order, or creation order without one). A
  // sortProperty of none of its sort orders fails. With a target, change
  // notifications tagged with parameter reach it until the handle is destroyed.
  virtual std::unique_ptr<RecordDatabase> OpenDatabase(std::u16string_view name,
                                                       PropertyId sortProperty = 0,
                                                       DatabaseNotificationTarget* target = nullptr,
                                                       uint32_t parameter = 0) = 0;
};

// The object store: the volume of the phone's own memory, for programs that
// use no volume file.
inline constexpr char16_t kObjectStoreVolume[] = u"";

class RecordStore {
 public:
  virtual ~RecordStore() = default;
  // Mounts the volume file at a device path (or the object store for ""). Null
  // when the file cannot be opened or created, or is not a database volume.
  virtual std::unique_ptr<RecordVolume> MountVolume(std::u16string_view path, MountMode mode) = 0;
  // The device paths of the volumes the phone keeps mounted.
  virtual std::vector<std::u16string> MountedVolumes() = 0;
};

}  // namespace orvane
