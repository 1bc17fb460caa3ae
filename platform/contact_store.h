// The phone's contact store: the "Contacts Database" record database and the
// contact object model on top of it.
//
// From platform version 5.0 on the database lives in the volume "\pim.vol",
// before that in "\mxip_initdb.vol"; programs read it directly (the property
// layout below) or through the object model, which adds, saves, finds and
// deletes contacts as items and shows the phone's own contact card.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device_info.h"
#include "platform/record_database.h"

namespace orvane {

inline constexpr char16_t kContactsDatabaseName[] = u"Contacts Database";
inline constexpr char16_t kPimVolume[] = u"\\pim.vol";
inline constexpr char16_t kOlderPimVolume[] = u"\\mxip_initdb.vol";

// The volume that holds the phone's personal data on this platform version.
std::u16string_view PersonalDataVolume(OsVersion os);

// The eleven numbers of a contact, indexed by the bit position of their
// number-type bit (mobile 0x001 ... assistant 0x400).
inline constexpr size_t kContactNumberCount = 11;
enum class ContactNumberField : uint8_t {
  Mobile = 0,
  Home = 1,
  Work = 2,
  Home2 = 3,
  Work2 = 4,
  HomeFax = 5,
  WorkFax = 6,
  Radio = 7,
  Car = 8,
  Pager = 9,
  Assistant = 10,
};
constexpr uint32_t NumberTypeBit(size_t field) {
  return 1u << field;
}
// Short English names of the fields for tools: "mobile", "home", "work",
// "home2", "work2", "home-fax", "work-fax", "radio", "car", "pager", "assistant".
const char* ContactNumberFieldName(size_t field);

// The records of the contacts database.
namespace contactdb {
// The contact's object identifier plus 0x80000000.
inline constexpr PropertyId kIdentifier = MakePropertyId(0x0001, PropertyType::UInt32);
inline constexpr uint32_t kIdentifierBase = 0x80000000u;
// The name the contact is filed and shown under.
inline constexpr PropertyId kFileAs = MakePropertyId(0x0002, PropertyType::String);
inline constexpr PropertyId kFirstName = MakePropertyId(0x0003, PropertyType::String);
inline constexpr PropertyId kLastName = MakePropertyId(0x0004, PropertyType::String);
// The numbers: property 0x10 + field index.
constexpr PropertyId NumberProperty(size_t field) {
  return MakePropertyId(static_cast<uint16_t>(0x0010 + field), PropertyType::String);
}
inline constexpr PropertyId kCompany = MakePropertyId(0x0020, PropertyType::String);
inline constexpr PropertyId kDepartment = MakePropertyId(0x0021, PropertyType::String);
inline constexpr PropertyId kJobTitle = MakePropertyId(0x0022, PropertyType::String);
// Category names separated by commas.
inline constexpr PropertyId kCategories = MakePropertyId(0x0023, PropertyType::String);
// Non-zero when the record holds a picture.
inline constexpr PropertyId kPictureFlag = MakePropertyId(0x0030, PropertyType::Int32);
// The picture's file bytes (a byte stream).
inline constexpr PropertyId kPicture = 0x00FF0064;
static_assert(kPicture == MakePropertyId(0x00FF, PropertyType::Stream));
}  // namespace contactdb

// One contact as the object model shows it.
struct ContactItem {
  // The object identifier; 0 for an item that has not been saved yet.
  int32_t oid = 0;
  std::u16string fileAs;
  std::u16string firstName;
  std::u16string lastName;
  std::array<std::u16string, kContactNumberCount> numbers;
  std::u16string company;
  std::u16string department;
  std::u16string jobTitle;
  // Category names separated by commas ("Family, Work").
  std::u16string categories;
  // Reading tells whether the contact has a picture, without its bytes.
  bool hasPicture = false;
  // Saving: unset keeps the stored picture, empty bytes remove it, other
  // bytes replace it.
  std::optional<std::vector<uint8_t>> picture;

  std::u16string& number(ContactNumberField f) { return numbers[static_cast<size_t>(f)]; }
  const std::u16string& number(ContactNumberField f) const {
    return numbers[static_cast<size_t>(f)];
  }
};

// The file-as name made of a first and a last name when none is given:
// "First Last", or the last name directly followed by the first when either
// holds Chinese characters; whichever is empty is left out.
std::u16string ComposeFileAs(std::u16string_view first, std::u16string_view last);

// The find restriction for one contact: "[Oid] = %ld".
std::u16string OidRestriction(int32_t oid);

// A logged-on connection to the object model.
class ContactSession {
 public:
  virtual ~ContactSession() = default;
  // The number of contacts; fixes the order Item walks until the next call.
  virtual int Count() = 0;
  // The contact at a position from 1 to Count.
  virtual std::optional<ContactItem> Item(int position) = 0;
  // The first contact that satisfies a restriction; "[Oid] = <n>" is understood.
  virtual std::optional<ContactItem> Find(std::u16string_view restriction) = 0;
  // Adds the item when its oid is 0 (and sets it), otherwise replaces the
  // stored contact. The file-as name, when empty, is made from the first and
  // last names. Returns false when nothing was saved.
  virtual bool Save(ContactItem& item) = 0;
  virtual bool Delete(int32_t oid) = 0;
  // Shows the phone's own card of the contact (where the user may edit it);
  // false when the contact does not exist or the card cannot be shown.
  virtual bool Display(int32_t oid) = 0;
  // Opens the contact in the phone's contact editor and returns when the
  // user leaves it: true only when they saved it (false when they
  // cancelled, or the editor could not be shown).
  virtual bool Edit(int32_t oid) = 0;
};

class ContactStore {
 public:
  virtual ~ContactStore() = default;
  // Logs on to the object model; null when it cannot be started.
  virtual std::unique_ptr<ContactSession> Logon() = 0;
};

// Opens the contacts database of this platform version (see
// RecordVolume::OpenDatabase for the notification arguments); null when the
// volume or the database is missing.
std::unique_ptr<RecordDatabase> OpenContactsDatabase(RecordStore& store, OsVersion os,
                                                     DatabaseNotificationTarget* target = nullptr,
                                                     uint32_t parameter = 0);

}  // namespace orvane
