/*
 * Adapts the contacts record database to the ContactSession interface. Logon opens the contacts
 * database for the device's OS and wraps it in a session. The session converts ContactItem to and
 * from record properties and keeps a position list, filled by Count, that Item reads. It finds
 * items by an "[Oid] = n" restriction and passes Display and Edit to the card handler set on the
 * store.
 */
#include "device/device_contact_store.h"

#include "base/log.h"
#include "base/text.h"
#include "device/sqlite_record_database.h"

namespace orvane::device {
namespace {

using namespace contactdb;

// What an item shows, in one read; the picture's bytes are left out.
std::vector<PropertyId> ItemProperties() {
  std::vector<PropertyId> ids = {kIdentifier, kFileAs,   kFirstName,  kLastName,   kCompany,
                                 kDepartment, kJobTitle, kCategories, kPictureFlag};
  for (size_t i = 0; i < kContactNumberCount; ++i) ids.push_back(NumberProperty(i));
  return ids;
}

// Empty text removes the property instead of storing an empty string, so clearing a field on save
// deletes it.
void PutText(std::vector<RecordProperty>& out, PropertyId id, const std::u16string& text) {
  out.push_back(text.empty() ? RecordProperty::Removed(id) : RecordProperty::Text(id, text));
}

std::vector<RecordProperty> ItemRecord(const ContactItem& item) {
  std::vector<RecordProperty> out;
  out.push_back(RecordProperty::Text(kFileAs, item.fileAs));
  PutText(out, kFirstName, item.firstName);
  PutText(out, kLastName, item.lastName);
  for (size_t i = 0; i < kContactNumberCount; ++i) PutText(out, NumberProperty(i), item.numbers[i]);
  PutText(out, kCompany, item.company);
  PutText(out, kDepartment, item.department);
  PutText(out, kJobTitle, item.jobTitle);
  PutText(out, kCategories, item.categories);
  // An unset picture leaves both picture properties untouched. An empty picture removes them, and
  // picture bytes set the flag to 1, so reads can tell a picture exists without loading its bytes.
  if (item.picture) {
    if (item.picture->empty()) {
      out.push_back(RecordProperty::Removed(kPicture));
      out.push_back(RecordProperty::Removed(kPictureFlag));
    } else {
      out.push_back(RecordProperty::Bytes(kPicture, *item.picture));
      out.push_back(RecordProperty::Integer(kPictureFlag, 1));
    }
  }
  return out;
}

ContactItem ItemFrom(RecordId oid, const std::vector<RecordProperty>& p) {
  ContactItem item;
  item.oid = static_cast<int32_t>(oid);
  item.fileAs = PropertyText(p, kFileAs);
  item.firstName = PropertyText(p, kFirstName);
  item.lastName = PropertyText(p, kLastName);
  for (size_t i = 0; i < kContactNumberCount; ++i)
    item.numbers[i] = PropertyText(p, NumberProperty(i));
  item.company = PropertyText(p, kCompany);
  item.department = PropertyText(p, kDepartment);
  item.jobTitle = PropertyText(p, kJobTitle);
  item.categories = PropertyText(p, kCategories);
  const RecordProperty* flag = FindProperty(p, kPictureFlag);
  item.hasPicture = flag && flag->integer != 0;
  return item;
}

class DeviceContactSession : public ContactSession {
 public:
  DeviceContactSession(DeviceContactStore& store, std::unique_ptr<RecordDatabase> db)
      : store_(store), db_(std::move(db)) {}

  // Count rebuilds the position list in the database's seek order. Item reads the list from the
  // last Count, so positions reflect later changes only after Count runs again.
  int Count() override {
    order_.clear();
    for (RecordId id = db_->SeekFirst(); id != 0; id = db_->SeekNext()) order_.push_back(id);
    return static_cast<int>(order_.size());
  }

  std::optional<ContactItem> Item(int position) override {
    // Positions are 1-based: position 1 is order_[0].
    if (position < 1 || static_cast<size_t>(position) > order_.size()) return std::nullopt;
    return ReadItem(order_[static_cast<size_t>(position) - 1]);
  }

  std::optional<ContactItem> Find(std::u16string_view restriction) override {
    const auto oid = ParseOidRestriction(restriction);
    if (!oid) {
      LogDebug("orvane.device", "contact restriction not understood: " + ToUtf8(restriction));
      return std::nullopt;
    }
    // A parsed oid of zero or below names no record.
    if (*oid <= 0) return std::nullopt;
    return ReadItem(static_cast<RecordId>(*oid));
  }

  // New items (oid 0) are created, through the SQLite database's Create with kIdentifier when
  // available. An id of 0, or one above 0x7FFFFFFF that cannot fit the int32 oid, fails the save.
  bool Save(ContactItem& item) override {
    if (item.fileAs.empty()) item.fileAs = ComposeFileAs(item.firstName, item.lastName);
    if (item.oid < 0) return false;
    const std::vector<RecordProperty> record = ItemRecord(item);
    if (item.oid == 0) {
      auto* sqlite = dynamic_cast<SqliteRecordDatabase*>(db_.get());
      const RecordId id =
          sqlite ? sqlite->Create(record, kIdentifier, kIdentifierBase) : db_->Write(0, record);
      if (id == 0 || id > 0x7FFFFFFF) return false;
      item.oid = static_cast<int32_t>(id);
      return true;
    }
    // An existing oid must still name a record, so Save never writes under an oid that was
    // deleted.
    if (db_->SeekRecord(static_cast<RecordId>(item.oid)) == 0) return false;
    return db_->Write(static_cast<RecordId>(item.oid), record) != 0;
  }

  bool Delete(int32_t oid) override { return oid > 0 && db_->Delete(static_cast<RecordId>(oid)); }

  bool Display(int32_t oid) override {
    return ShowCard(oid) != DeviceContactStore::CardOutcome::NotShown;
  }

  bool Edit(int32_t oid) override {
    return ShowCard(oid) == DeviceContactStore::CardOutcome::Saved;
  }

 private:
  // A missing item gives NotShown. Without a card handler the card counts as Closed, so Display
  // succeeds and Edit fails.
  DeviceContactStore::CardOutcome ShowCard(int32_t oid) {
    const auto item = oid > 0 ? ReadItem(static_cast<RecordId>(oid)) : std::nullopt;
    if (!item) return DeviceContactStore::CardOutcome::NotShown;
    const auto& handler = store_.cardHandler();
    return handler ? handler(*item) : DeviceContactStore::CardOutcome::Closed;
  }

  std::optional<ContactItem> ReadItem(RecordId oid) {
    // The property list is built once per process and shared by all sessions.
    static const std::vector<PropertyId> kProperties = ItemProperties();
    if (db_->SeekRecord(oid) == 0) return std::nullopt;
    const auto properties = db_->Read(kProperties);
    if (!properties) return std::nullopt;
    return ItemFrom(oid, *properties);
  }

  DeviceContactStore& store_;
  std::unique_ptr<RecordDatabase> db_;
  std::vector<RecordId> order_;
};

}  // namespace

// Accepts "[Oid]" in any case, then an equals sign, an optional sign and decimal digits, with
// spaces allowed between the parts and at both ends. The digit loop permits up to 0x80000000, so
// "[oid] = -2147483648" is accepted, while "[Oid]=2147483648" is refused by the final range check.
std::optional<int32_t> ParseOidRestriction(std::u16string_view text) {
  auto skipSpaces = [&text] {
    while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  };
  skipSpaces();
  if (text.size() < 5 || !EqualsIgnoreCase(text.substr(0, 5), u"[Oid]")) return std::nullopt;
  text.remove_prefix(5);
  skipSpaces();
  if (text.empty() || text.front() != u'=') return std::nullopt;
  text.remove_prefix(1);
  skipSpaces();
  bool negative = false;
  if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
    negative = text.front() == u'-';
    text.remove_prefix(1);
  }
  int64_t value = 0;
  size_t digits = 0;
  while (!text.empty() && IsAsciiDigit(text.front())) {
    value = value * 10 + (text.front() - u'0');
    if (value > 0x80000000LL) return std::nullopt;
    text.remove_prefix(1);
    ++digits;
  }
  skipSpaces();
  if (digits == 0 || !text.empty()) return std::nullopt;
  if (negative) value = -value;
  if (value > 0x7FFFFFFF || value < -0x80000000LL) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::unique_ptr<ContactSession> DeviceContactStore::Logon() {
  // A store marked unavailable gives no session; otherwise each Logon gets its own database handle
  // and position list.
  if (unavailable_) return nullptr;
  auto db = OpenContactsDatabase(records_, info_.Os());
  if (!db) return nullptr;
  return std::make_unique<DeviceContactSession>(*this, std::move(db));
}

}  // namespace orvane::device
