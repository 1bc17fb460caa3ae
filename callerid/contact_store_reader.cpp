/*
 * Turns contacts from the phone's stores into Contact objects. On platform 5.0 or later, or when
 * the platform is unknown, it reads records of the contacts database with one fixed property list;
 * otherwise it reads items of a contact object model session. SIM phone book entries are read as
 * well. FromRecord and FromItem both build numbers in ascending type order and set a flag bit per
 * number type present. The database handle is either the one given through UseContactsDatabase or
 * one opened on first need and kept. ShowCard and Delete go to the SIM for SIM entries and to an
 * object model session otherwise.
 */
#include "callerid/contact_store_reader.h"

#include <algorithm>
#include <bit>

#include "base/log.h"

namespace orvane {
namespace {

// The order the object model's numbers are read in.
constexpr uint32_t kObjectModelOrder[] = {
    kNumberMobile, kNumberPager, kNumberAssistant, kNumberHome,    kNumberWork, kNumberRadio,
    kNumberHome2,  kNumberWork2, kNumberWorkFax,   kNumberHomeFax, kNumberCar};

// Where each property stands in the list below (and so in a read of it).
constexpr size_t kAtIdentifier = 0;
constexpr size_t kAtFileAs = 1;
// These positions must follow the order in which LoadProperties pushes properties. The numbers
// take kContactNumberCount slots from position 2, so kAtCompany comes right after them.
constexpr size_t kAtFirstNumber = 2;
constexpr size_t kAtCompany = kAtFirstNumber + kContactNumberCount;
constexpr size_t kAtDepartment = kAtCompany + 1;
constexpr size_t kAtJobTitle = kAtCompany + 2;
constexpr size_t kAtCategories = kAtCompany + 3;
constexpr size_t kAtPictureFlag = kAtCompany + 4;

// The fixed list of properties a contact is read with.
const std::vector<PropertyId>& LoadProperties() {
  // Built once on first use and shared by every read.
  static const std::vector<PropertyId> ids = [] {
    std::vector<PropertyId> out = {contactdb::kIdentifier, contactdb::kFileAs};
    for (size_t i = 0; i < kContactNumberCount; ++i) out.push_back(contactdb::NumberProperty(i));
    for (PropertyId id : {contactdb::kCompany, contactdb::kDepartment, contactdb::kJobTitle,
                          contactdb::kCategories, contactdb::kPictureFlag}) {
      out.push_back(id);
    }
    return out;
  }();
  return ids;
}

// A property of a read of LoadProperties(), found at its place; null when
// the record lacks it.
RecordProperty* Loaded(std::vector<RecordProperty>& read, size_t at, PropertyId id) {
  // The fast path checks the expected place. A property reported there as not found gives null
  // without a search.
  if (at < read.size() && read[at].id == id) return read[at].found ? &read[at] : nullptr;
  // Otherwise the whole read is searched, so a read that returns fewer or reordered properties
  // still yields what it holds.
  const auto found = std::find_if(read.begin(), read.end(),
                                  [id](const RecordProperty& p) { return p.id == id && p.found; });
  return found == read.end() ? nullptr : &*found;
}

}  // namespace

std::optional<std::u16string> PutContactNumber(Contact& contact, uint32_t type,
                                               std::u16string_view number) {
  // Stopping at the first number of the same or a higher type keeps the list ascending. With types
  // 1 and 4 present, putting 2 inserts it before 4. Putting 4 replaces the old number and returns
  // its text.
  auto it = std::find_if(contact.numbers.begin(), contact.numbers.end(),
                         [type](const ContactNumber& n) { return n.type >= type; });
  if (it != contact.numbers.end() && it->type == type) {
    std::u16string old = std::move(it->number);
    it->number = number;
    return old;
  }
  contact.numbers.insert(it, ContactNumber{type, std::u16string(number)});
  return std::nullopt;
}

bool ContactStoreReader::Platform5() const {
  // Without platform information, the database path is taken.
  return platform_.info == nullptr || IsPlatform5OrLater(platform_.info->Os());
}

RecordDatabase* ContactStoreReader::Database() {
  if (usedDatabase_) return usedDatabase_;
  // A failed open leaves ownDatabase_ empty, so the next call tries again.
  if (!ownDatabase_ && platform_.records && platform_.info) {
    ownDatabase_ = OpenContactsDatabase(*platform_.records, platform_.info->Os());
  }
  return ownDatabase_.get();
}

bool ContactStoreReader::StoreReachable() {
  return Platform5() ? Database() != nullptr : platform_.contacts && platform_.contacts->Logon();
}

bool ContactStoreReader::ReadStore(std::vector<ContactPtr>& out, std::string& problem) {
  if (Platform5()) {
    RecordDatabase* db = Database();
    if (!db) {
      problem = "the contacts database cannot be opened";
      return false;
    }
    // SeekFirst and SeekNext return 0 when the records run out.
    for (RecordId record = db->SeekFirst(); record != 0; record = db->SeekNext()) {
      auto properties = db->Read(LoadProperties());
      if (!properties) continue;  // deleted meanwhile
      // Records that FromRecord rejects are left out.
      if (ContactPtr c = FromRecord(record, *properties)) out.push_back(std::move(c));
    }
    return true;
  }
  auto session = platform_.contacts ? platform_.contacts->Logon() : nullptr;
  if (!session) {
    problem = "the contact object model cannot be started";
    return false;
  }
  const int count = session->Count();
  // Items are counted from 1 through Count inclusive.
  for (int i = 1; i <= count; ++i) {
    const auto item = session->Item(i);
    if (item) out.push_back(FromItem(*item, item->oid));
  }
  return true;
}

bool ContactStoreReader::ReadSim(std::vector<ContactPtr>& out) {
  auto sim = platform_.sim ? platform_.sim->Open() : nullptr;
  if (!sim) {
    LogDebug("orvane.contacts", "the SIM cannot be read");
    return false;
  }
  const auto range = sim->IndexRange(kSimPhoneBookStorage);
  if (!range) {
    LogDebug("orvane.contacts", "the SIM has no phone book to read");
    return false;
  }
  // Both ends of the range are read, and indexes without an entry are skipped.
  for (int index = range->low; index <= range->high; ++index) {
    auto entry = sim->Read(kSimPhoneBookStorage, index);
    if (!entry) continue;
    auto c = std::make_unique<Contact>();
    c->id = SimEntryId(index);
    // Its own picture identifier, so that removing one SIM entry by picture
    // identifier never takes another.
    c->pictureId = c->id;
    c->name = std::move(entry->text);
    // The entry's one number is filed as a mobile number, and that type bit is set beside
    // kContactSimEntry.
    c->flags = kContactSimEntry | kNumberMobile;
    c->simNumber = entry->number;
    c->numbers.push_back(ContactNumber{kNumberMobile, std::move(entry->number)});
    out.push_back(std::move(c));
  }
  return true;
}

ContactPtr ContactStoreReader::FromRecord(RecordId record, std::vector<RecordProperty>& p) {
  const auto number = [&p](size_t i) {
    return Loaded(p, kAtFirstNumber + i, contactdb::NumberProperty(i));
  };
  const RecordProperty* fileAs = Loaded(p, kAtFileAs, contactdb::kFileAs);
  bool anyNumber = false;
  // A number property counts if the record has it at all, even with empty text. Empty numbers are
  // dropped below.
  for (size_t i = 0; i < kContactNumberCount; ++i) anyNumber = anyNumber || number(i);
  if (!fileAs && !anyNumber) return nullptr;  // no ordinary contact
  auto c = std::make_unique<Contact>();
  const RecordProperty* identifier = Loaded(p, kAtIdentifier, contactdb::kIdentifier);
  // An identifier of kIdentifierBase or less is not used. An identifier of kIdentifierBase + 42
  // gives id 42; otherwise the record number becomes the id.
  const bool valid = identifier && identifier->integer > int64_t{contactdb::kIdentifierBase};
  c->id = static_cast<int32_t>(valid ? identifier->integer - contactdb::kIdentifierBase : record);
  c->pictureId = static_cast<int32_t>(record);
  // The texts are moved out of the properties, which the caller drops.
  const auto take = [](RecordProperty* property) {
    return property ? std::move(property->text) : std::u16string();
  };
  // Taking the file-as text moves it out of the property, so the property must not be read for its
  // text again.
  c->name = take(Loaded(p, kAtFileAs, contactdb::kFileAs));
  for (size_t i = 0; i < kContactNumberCount; ++i) {
    std::u16string text = take(number(i));
    if (text.empty()) continue;
    c->flags |= NumberTypeBit(i);
    c->numbers.push_back(ContactNumber{NumberTypeBit(i), std::move(text)});  // in type order
  }
  c->company = take(Loaded(p, kAtCompany, contactdb::kCompany));
  c->department = take(Loaded(p, kAtDepartment, contactdb::kDepartment));
  c->jobTitle = take(Loaded(p, kAtJobTitle, contactdb::kJobTitle));
  const RecordProperty* picture = Loaded(p, kAtPictureFlag, contactdb::kPictureFlag);
  // A non-zero picture flag marks the contact as having a picture.
  if (picture && picture->integer != 0) c->flags |= kContactHasPicture;
  categories_.Assign(*c, take(Loaded(p, kAtCategories, contactdb::kCategories)));
  return c;
}

ContactPtr ContactStoreReader::FromItem(const ContactItem& item, int32_t pictureId) {
  auto c = std::make_unique<Contact>();
  c->id = item.oid;
  // A pictureId of 0 falls back to the item's own identifier.
  c->pictureId = pictureId ? pictureId : item.oid;
  categories_.Assign(*c, item.categories);
  c->name = item.fileAs;
  for (uint32_t bit : kObjectModelOrder) {
    // The position of the lowest set bit picks the slot in item.numbers; for example, bit 0x8
    // reads slot 3.
    const std::u16string& number = item.numbers[static_cast<size_t>(std::countr_zero(bit))];
    if (number.empty()) continue;
    c->flags |= bit;
    // PutContactNumber files each number in type order, whatever order kObjectModelOrder reads
    // them in.
    PutContactNumber(*c, bit, number);
  }
  c->company = item.company;
  c->department = item.department;
  c->jobTitle = item.jobTitle;
  return c;
}

ContactPtr ContactStoreReader::ReadRecord(RecordId record) {
  if (Platform5()) {
    RecordDatabase* db = Database();
    // Seeking first makes the following Read load this record.
    if (!db || db->SeekRecord(record) == 0) return nullptr;
    auto properties = db->Read(LoadProperties());
    return properties ? FromRecord(record, *properties) : nullptr;
  }
  auto session = platform_.contacts ? platform_.contacts->Logon() : nullptr;
  // On the object model path, the record number is looked up as an object identifier.
  const auto item =
      session ? session->Find(OidRestriction(static_cast<int32_t>(record))) : std::nullopt;
  return item ? FromItem(*item, item->oid) : nullptr;
}

ContactPtr ContactStoreReader::ReadContact(int32_t id, int32_t pictureId) {
  if (id <= 0) return nullptr;
  if (Platform5()) {
    // With no known pictureId, the id itself is tried as a record number. The id check then
    // rejects a record that belongs to another contact.
    ContactPtr c = ReadRecord(static_cast<RecordId>(pictureId > 0 ? pictureId : id));
    return c && c->id == id ? std::move(c) : nullptr;
  }
  auto session = platform_.contacts ? platform_.contacts->Logon() : nullptr;
  const auto item = session ? session->Find(OidRestriction(id)) : std::nullopt;
  return item ? FromItem(*item, pictureId) : nullptr;
}

bool ContactStoreReader::ShowCard(int32_t id) {
  auto session = platform_.contacts ? platform_.contacts->Logon() : nullptr;
  // The card is shown through an object model session on every platform.
  return session && session->Display(id);
}

std::optional<SimEntry> ContactStoreReader::WriteSimEntry(int32_t id, std::u16string_view name,
                                                          std::u16string_view number) {
  auto sim = platform_.sim ? platform_.sim->Open() : nullptr;
  const int index = SimEntryIndex(id);
  // The existing entry is read first, so its other fields are written back unchanged.
  auto entry = sim ? sim->Read(kSimPhoneBookStorage, index) : std::nullopt;
  if (!entry) return std::nullopt;
  // The cut counts UTF-16 units, up to kSimEntryMaxUnits each.
  entry->text = name.substr(0, kSimEntryMaxUnits);
  entry->number = number.substr(0, kSimEntryMaxUnits);
  if (!sim->Write(kSimPhoneBookStorage, index, *entry)) return std::nullopt;
  return entry;
}

bool ContactStoreReader::Delete(const Contact& contact) {
  if (contact.flags & kContactSimEntry) {
    auto sim = platform_.sim ? platform_.sim->Open() : nullptr;
    // A SIM entry's index is recovered from its id.
    return sim && sim->Delete(kSimPhoneBookStorage, SimEntryIndex(contact.id));
  }
  auto session = platform_.contacts ? platform_.contacts->Logon() : nullptr;
  // Other contacts are deleted by id through an object model session, whatever the platform.
  return session && session->Delete(contact.id);
}

}  // namespace orvane
