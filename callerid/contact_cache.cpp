#include "callerid/contact_cache.h"

#include <algorithm>
#include <bit>

#include "base/log.h"
#include "base/text.h"
#include "callerid/contact_picture.h"
#include "callerid/name_spelling.h"
#include "callerid/number_rules.h"

namespace orvane {
namespace {

// The number-type bits are the bits of the contact store's number fields.
static_assert(kNumberMobile == NumberTypeBit(size_t(ContactNumberField::Mobile)));
static_assert(kNumberHome == NumberTypeBit(size_t(ContactNumberField::Home)));
static_assert(kNumberWork == NumberTypeBit(size_t(ContactNumberField::Work)));
static_assert(kNumberHome2 == NumberTypeBit(size_t(ContactNumberField::Home2)));
static_assert(kNumberWork2 == NumberTypeBit(size_t(ContactNumberField::Work2)));
static_assert(kNumberHomeFax == NumberTypeBit(size_t(ContactNumberField::HomeFax)));
static_assert(kNumberWorkFax == NumberTypeBit(size_t(ContactNumberField::WorkFax)));
static_assert(kNumberRadio == NumberTypeBit(size_t(ContactNumberField::Radio)));
static_assert(kNumberCar == NumberTypeBit(size_t(ContactNumberField::Car)));
static_assert(kNumberPager == NumberTypeBit(size_t(ContactNumberField::Pager)));
static_assert(kNumberAssistant == NumberTypeBit(size_t(ContactNumberField::Assistant)));

constexpr uint32_t kNumberBits = 0x7FF;

// The order the object model's numbers are read in.
constexpr uint32_t kObjectModelOrder[] = {
    kNumberMobile, kNumberPager, kNumberAssistant, kNumberHome,    kNumberWork, kNumberRadio,
    kNumberHome2,  kNumberWork2, kNumberWorkFax,   kNumberHomeFax, kNumberCar};

// Where each property stands in the list below (and so in a read of it).
constexpr size_t kAtIdentifier = 0;
constexpr size_t kAtFileAs = 1;
constexpr size_t kAtFirstNumber = 2;
constexpr size_t kAtCompany = kAtFirstNumber + kContactNumberCount;
constexpr size_t kAtDepartment = kAtCompany + 1;
constexpr size_t kAtJobTitle = kAtCompany + 2;
constexpr size_t kAtCategories = kAtCompany + 3;
constexpr size_t kAtPictureFlag = kAtCompany + 4;

// The fixed list of properties a contact is read with.
const std::vector<PropertyId>& LoadProperties() {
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
  if (at < read.size() && read[at].id == id) return read[at].found ? &read[at] : nullptr;
  const auto found = std::find_if(read.begin(), read.end(),
                                  [id](const RecordProperty& p) { return p.id == id && p.found; });
  return found == read.end() ? nullptr : &*found;
}

std::optional<int32_t> KeyOf(std::u16string_view number) {
  return CleanedNumberKey(number, 8);  // nullopt: nothing a caller ID could match
}

std::u16string_view TrimSpaces(std::u16string_view text) {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  return text;
}

// Puts a number into the contact's list in type order, replacing one of the
// same type; returns the number it replaced.
std::optional<std::u16string> PutNumber(Contact& contact, uint32_t type,
                                        std::u16string_view number) {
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

}  // namespace

ContactCache::ContactCache(const Platform& platform, std::u16string programFolder,
                           ContactLinker* linker)
    : platform_(platform), programFolder_(std::move(programFolder)), linker_(linker) {
  if (platform_.info) pocketPc_ = platform_.info->PlatformType() == u"PocketPC";
}

ContactCache::~ContactCache() = default;

void ContactCache::SetLinker(ContactLinker* linker) {
  std::lock_guard lock(mutex_);
  linker_ = linker;
}

void ContactCache::UseContactsDatabase(RecordDatabase* database) {
  std::lock_guard lock(mutex_);
  usedDatabase_ = database;
}

bool ContactCache::Platform5() const {
  return platform_.info == nullptr || IsPlatform5OrLater(platform_.info->Os());
}

RecordDatabase* ContactCache::Database() {
  if (usedDatabase_) return usedDatabase_;
  if (!ownDatabase_ && platform_.records && platform_.info) {
    ownDatabase_ = OpenContactsDatabase(*platform_.records, platform_.info->Os());
  }
  return ownDatabase_.get();
}

void ContactCache::LoadContacts(bool full, bool withSim) {
  std::lock_guard lock(mutex_);
  // SIM entries stay when the SIM is not read again.
  const bool keepSim = !full && !withSim;
  std::vector<ContactPtr> kept;
  for (ContactPtr& c : contacts_) {
    if (keepSim && (c->flags & kContactSimEntry)) kept.push_back(std::move(c));
  }
  contacts_.clear();
  numbers_.clear();
  categories_.clear();
  LoadPinyin();

  ReadContactStore();
  if (!keepSim) simRead_ = false;
  for (ContactPtr& c : kept) {
    Contact& sim = *contacts_.emplace_back(std::move(c));
    Admit(sim);
    const std::vector<ContactNumber> numbers = std::move(sim.numbers);
    sim.numbers.clear();
    sim.flags &= ~kNumberBits;
    for (const ContactNumber& n : numbers) AddContactNumber(sim, n.type, n.number);
  }
  if (withSim) simRead_ = ReadSim();

  for (ContactPtr& c : contacts_) Spell(*c);
  std::stable_sort(contacts_.begin(), contacts_.end(),
                   [this](const ContactPtr& a, const ContactPtr& b) {
                     return NameOrderLess(a->name, a->searchKey, b->name, b->searchKey, pocketPc_);
                   });
  if (linker_) linker_->LinkContacts(full);
}

void ContactCache::ReadContactStore() {
  storeProblem_.clear();
  storeRead_ = false;
  const size_t first = contacts_.size();
  ReadStoreContacts();
  // Indexed in a pass of its own, which keeps the number index in the
  // processor's caches (the result is the same: holders go by load order).
  for (size_t i = first; i < contacts_.size(); ++i) Index(*contacts_[i]);
}

void ContactCache::ReadStoreContacts() {
  if (Platform5()) {
    RecordDatabase* db = Database();
    if (!db) {
      storeProblem_ = "the contacts database cannot be opened";
      LogDebug("orvane.contacts", storeProblem_ + ": no contacts read");
      return;
    }
    for (RecordId record = db->SeekFirst(); record != 0; record = db->SeekNext()) {
      auto properties = db->Read(LoadProperties());
      if (!properties) continue;  // deleted meanwhile
      if (ContactPtr c = ContactFromRecord(record, *properties)) {
        Admit(*c);
        contacts_.push_back(std::move(c));
      }
    }
    storeRead_ = true;
    return;
  }
  auto session = platform_.contacts ? platform_.contacts->Logon() : nullptr;
  if (!session) {
    storeProblem_ = "the contact object model cannot be started";
    LogDebug("orvane.contacts", storeProblem_ + ": no contacts read");
    return;
  }
  const int count = session->Count();
  for (int i = 1; i <= count; ++i) {
    const auto item = session->Item(i);
    if (!item) continue;
    ContactPtr c = ContactFromItem(*item, item->oid);
    Admit(*c);
    contacts_.push_back(std::move(c));
  }
  storeRead_ = true;
}

void ContactCache::RefreshSimEntries() {
  std::lock_guard lock(mutex_);
  for (const ContactPtr& c : contacts_) {
    if (!(c->flags & kContactSimEntry)) continue;
    Unindex(*c);
  }
  std::erase_if(contacts_, [](const ContactPtr& c) { return (c->flags & kContactSimEntry) != 0; });
  const size_t first = contacts_.size();
  simRead_ = ReadSim();
  std::vector<ContactPtr> read(std::make_move_iterator(contacts_.begin() + first),
                               std::make_move_iterator(contacts_.end()));
  contacts_.resize(first);
  for (ContactPtr& c : read) {
    Spell(*c);
    PlaceInNameOrder(std::move(c));
  }
  if (linker_) linker_->LinkContacts(true);
}

bool ContactCache::ReadSim() {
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
  for (int index = range->low; index <= range->high; ++index) {
    const auto entry = sim->Read(kSimPhoneBookStorage, index);
    if (!entry) continue;
    auto c = std::make_unique<Contact>();
    c->id = -(index + 2);
    // Its own picture identifier, so that removing one SIM entry by picture
    // identifier never takes another.
    c->pictureId = c->id;
    c->name = entry->text;
    c->flags = kContactSimEntry;
    Admit(*c);
    AddContactNumber(*c, kNumberMobile, entry->number);
    contacts_.push_back(std::move(c));
  }
  return true;
}

ContactCache::ContactPtr ContactCache::ContactFromRecord(RecordId record,
                                                         std::vector<RecordProperty>& p) {
  const auto number = [&p](size_t i) {
    return Loaded(p, kAtFirstNumber + i, contactdb::NumberProperty(i));
  };
  const RecordProperty* fileAs = Loaded(p, kAtFileAs, contactdb::kFileAs);
  bool anyNumber = false;
  for (size_t i = 0; i < kContactNumberCount; ++i) anyNumber = anyNumber || number(i);
  if (!fileAs && !anyNumber) return nullptr;  // no ordinary contact
  auto c = std::make_unique<Contact>();
  const RecordProperty* identifier = Loaded(p, kAtIdentifier, contactdb::kIdentifier);
  const bool valid = identifier && identifier->integer > int64_t{contactdb::kIdentifierBase};
  c->id = static_cast<int32_t>(valid ? identifier->integer - contactdb::kIdentifierBase : record);
  c->pictureId = static_cast<int32_t>(record);
  // The texts are moved out of the properties, which the caller drops.
  const auto take = [](RecordProperty* property) {
    return property ? std::move(property->text) : std::u16string();
  };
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
  if (picture && picture->integer != 0) c->flags |= kContactHasPicture;
  AddCategories(*c, take(Loaded(p, kAtCategories, contactdb::kCategories)));
  return c;
}

ContactCache::ContactPtr ContactCache::ContactFromItem(const ContactItem& item, int32_t pictureId) {
  auto c = std::make_unique<Contact>();
  c->id = item.oid;
  c->pictureId = pictureId ? pictureId : item.oid;
  AddCategories(*c, item.categories);
  c->name = item.fileAs;
  for (uint32_t bit : kObjectModelOrder) {
    const std::u16string& number = item.numbers[static_cast<size_t>(std::countr_zero(bit))];
    if (number.empty()) continue;
    c->flags |= bit;
    PutNumber(*c, bit, number);
  }
  c->company = item.company;
  c->department = item.department;
  c->jobTitle = item.jobTitle;
  return c;
}

ContactCache::ContactPtr ContactCache::ReadRecord(RecordId record) {
  if (Platform5()) {
    RecordDatabase* db = Database();
    if (!db || db->SeekRecord(record) == 0) return nullptr;
    auto properties = db->Read(LoadProperties());
    return properties ? ContactFromRecord(record, *properties) : nullptr;
  }
  auto session = platform_.contacts ? platform_.contacts->Logon() : nullptr;
  const auto item =
      session ? session->Find(OidRestriction(static_cast<int32_t>(record))) : std::nullopt;
  return item ? ContactFromItem(*item, item->oid) : nullptr;
}

ContactCache::ContactPtr ContactCache::ReadStoreContact(int32_t id, int32_t pictureId) {
  if (id <= 0) return nullptr;
  if (Platform5()) {
    ContactPtr c = ReadRecord(static_cast<RecordId>(pictureId > 0 ? pictureId : id));
    return c && c->id == id ? std::move(c) : nullptr;
  }
  auto session = platform_.contacts ? platform_.contacts->Logon() : nullptr;
  const auto item = session ? session->Find(OidRestriction(id)) : std::nullopt;
  return item ? ContactFromItem(*item, pictureId) : nullptr;
}

void ContactCache::AddCategories(Contact& contact, std::u16string_view text) {
  for (const std::u16string& field : SplitFields(text, u",")) {
    const std::u16string_view name = TrimSpaces(field);
    if (name.empty()) continue;
    auto it = std::find(categories_.begin(), categories_.end(), name);
    if (it == categories_.end()) it = categories_.insert(categories_.end(), std::u16string(name));
    const int index = static_cast<int>(it - categories_.begin());
    if (std::find(contact.categories.begin(), contact.categories.end(), index) ==
        contact.categories.end()) {
      contact.categories.push_back(index);
    }
  }
}

void ContactCache::AddContactNumber(Contact& contact, uint32_t typeBit, std::u16string_view text) {
  std::lock_guard lock(mutex_);
  const std::u16string number(text);  // the view may point into the contact
  contact.flags |= typeBit;
  const auto replaced = PutNumber(contact, typeBit, number);
  if (replaced && *replaced != number) {
    // The old number's key stays only while another number of the contact has it.
    const auto oldKey = KeyOf(*replaced);
    const bool stillHeld =
        oldKey && std::any_of(contact.numbers.begin(), contact.numbers.end(),
                              [&](const ContactNumber& n) { return KeyOf(n.number) == oldKey; });
    if (oldKey && !stillHeld) {
      auto it = numbers_.find(*oldKey);
      if (it != numbers_.end()) {
        it->second.Remove(&contact);
        if (it->second.empty()) numbers_.erase(it);
      }
    }
  }
  IndexNumber(contact, number);
  if (contact.flags & kContactSimEntry) contact.simNumber = number;
}

void ContactCache::Admit(Contact& contact) {
  contact.loadOrder = nextLoadOrder_++;
}

void ContactCache::IndexNumber(Contact& contact, std::u16string_view number) {
  const auto key = KeyOf(number);
  if (!key) return;
  numbers_[*key].Add(&contact);
}

void ContactCache::Holders::Add(Contact* contact) {
  if (first_ == contact || std::find(others_.begin(), others_.end(), contact) != others_.end()) {
    return;
  }
  // In load order, so that re-indexing a refreshed contact keeps who answers.
  const auto later = [](uint64_t order, const Contact* c) { return order < c->loadOrder; };
  if (!first_) {
    first_ = contact;
  } else if (later(contact->loadOrder, first_)) {
    others_.insert(others_.begin(), first_);
    first_ = contact;
  } else {
    others_.insert(std::upper_bound(others_.begin(), others_.end(), contact->loadOrder, later),
                   contact);
  }
}

void ContactCache::Holders::Remove(const Contact* contact) {
  if (first_ != contact) {
    std::erase(others_, contact);
    return;
  }
  if (others_.empty()) {
    first_ = nullptr;
  } else {
    first_ = others_.front();
    others_.erase(others_.begin());
  }
}

void ContactCache::Index(Contact& contact) {
  for (const ContactNumber& n : contact.numbers) IndexNumber(contact, n.number);
}

void ContactCache::Unindex(Contact& contact) {
  for (const ContactNumber& n : contact.numbers) {
    const auto key = KeyOf(n.number);
    if (!key) continue;
    auto it = numbers_.find(*key);
    if (it == numbers_.end()) continue;
    it->second.Remove(&contact);
    if (it->second.empty()) numbers_.erase(it);
  }
}

void ContactCache::LoadPinyin() {
  std::vector<std::optional<DirEntry>> files;
  if (platform_.files) {
    for (const char16_t* name : {kPinyinTableName, kPinyinWordsName}) {
      files.push_back(platform_.files->Stat(programFolder_ + name));
    }
  }
  const auto same = [](const std::optional<DirEntry>& a, const std::optional<DirEntry>& b) {
    return a.has_value() == b.has_value() &&
           (!a || (a->size == b->size && a->lastWriteUtc == b->lastWriteUtc &&
                   a->isDirectory == b->isDirectory));
  };
  if (pinyinLoaded_ &&
      std::equal(files.begin(), files.end(), pinyinFiles_.begin(), pinyinFiles_.end(), same)) {
    return;  // the table in memory is what the files hold
  }
  pinyin_ = platform_.files ? PinyinTable::Load(*platform_.files, programFolder_, &pinyinProblem_)
                            : PinyinTable();
  pinyinFiles_ = std::move(files);
  pinyinLoaded_ = true;
}

void ContactCache::Spell(Contact& contact) {
  if (!pinyinLoaded_) LoadPinyin();
  contact.searchKey = SpellingLetters(contact.name, pinyin_);
}

Contact* ContactCache::Insert(ContactPtr contact) {
  Contact* raw = contact.get();
  Admit(*raw);
  Index(*raw);
  Spell(*raw);
  PlaceInNameOrder(std::move(contact));
  return raw;
}

void ContactCache::PlaceInNameOrder(ContactPtr contact) {
  const auto at = std::upper_bound(contacts_.begin(), contacts_.end(), contact.get(),
                                   [this](const Contact* a, const ContactPtr& b) {
                                     return NameOrderLess(a->name, a->searchKey, b->name,
                                                          b->searchKey, pocketPc_);
                                   });
  contacts_.insert(at, std::move(contact));
}

void ContactCache::Reposition(Contact* contact) {
  const auto it = std::find_if(contacts_.begin(), contacts_.end(),
                               [contact](const ContactPtr& c) { return c.get() == contact; });
  if (it == contacts_.end()) return;
  ContactPtr owned = std::move(*it);
  contacts_.erase(it);
  PlaceInNameOrder(std::move(owned));
}

std::vector<ContactCache::ContactPtr>::iterator ContactCache::FindByPictureId(int32_t pictureId) {
  return std::find_if(contacts_.begin(), contacts_.end(),
                      [pictureId](const ContactPtr& c) { return c->pictureId == pictureId; });
}

Contact* ContactCache::FindContactById(int32_t id) {
  std::lock_guard lock(mutex_);
  const auto it = std::find_if(contacts_.begin(), contacts_.end(),
                               [id](const ContactPtr& c) { return c->id == id; });
  return it == contacts_.end() ? nullptr : it->get();
}

Contact* ContactCache::FindContactByNumber(std::u16string_view cleaned, int length) {
  std::lock_guard lock(mutex_);
  length = std::min(length, static_cast<int>(cleaned.size()));
  if (length <= 0) return nullptr;  // no caller ID is nobody's number
  for (int n : ContactLookupCounts(length)) {
    const auto it = numbers_.find(ContactNumberKey(cleaned.data(), length, n));
    if (it != numbers_.end() && !it->second.empty()) return it->second.front();
  }
  return nullptr;
}

void ContactCache::ForEachContact(const std::function<void(Contact&)>& visit) {
  std::lock_guard lock(mutex_);
  for (const ContactPtr& c : contacts_) visit(*c);
}

bool ContactCache::SourceRead(int32_t id) {
  std::lock_guard lock(mutex_);
  return id < 0 ? simRead_ : storeRead_;
}

bool ContactCache::RefreshContact(int32_t id, int32_t pictureId) {
  std::lock_guard lock(mutex_);
  Contact* contact = FindContactById(id);
  if (!contact || (contact->flags & kContactSimEntry)) return false;
  const bool reachable =
      Platform5() ? Database() != nullptr : platform_.contacts && platform_.contacts->Logon();
  if (!reachable) return false;
  ContactPtr fresh = ReadStoreContact(id, pictureId);
  if (!fresh) {
    RemoveContactByPictureId(contact->pictureId);  // gone from the store
    return false;
  }
  Unindex(*contact);
  contact->name = std::move(fresh->name);
  contact->pictureId = fresh->pictureId;
  contact->categories = std::move(fresh->categories);
  contact->company = std::move(fresh->company);
  contact->department = std::move(fresh->department);
  contact->jobTitle = std::move(fresh->jobTitle);
  contact->flags = (contact->flags & ~(kNumberBits | kContactHasPicture)) | fresh->flags;
  contact->numbers = std::move(fresh->numbers);
  Index(*contact);
  Spell(*contact);
  Reposition(contact);
  return true;
}

Contact* ContactCache::AddContactByIdentifier(int32_t id) {
  std::lock_guard lock(mutex_);
  if (Contact* known = FindContactById(id)) {
    RefreshContact(id, known->pictureId);
    return FindContactById(id);
  }
  ContactPtr fresh = ReadStoreContact(id, 0);
  return fresh ? Insert(std::move(fresh)) : nullptr;
}

bool ContactCache::RemoveContactByPictureId(int32_t pictureId) {
  std::lock_guard lock(mutex_);
  const auto it = FindByPictureId(pictureId);
  if (it == contacts_.end()) return false;
  Unindex(**it);
  contacts_.erase(it);
  return true;
}

void ContactCache::ClearGroupLinks(const GroupRule* rule, bool keepOthers) {
  std::lock_guard lock(mutex_);
  for (const ContactPtr& c : contacts_) {
    if (c->group && (c->group == rule || !keepOthers)) c->group = nullptr;
  }
}

void ContactCache::ApplyDatabaseChange(const DatabaseNotification& n) {
  std::lock_guard lock(mutex_);
  const auto record = static_cast<int32_t>(n.record);
  switch (n.change) {
    case RecordChange::Deleted:
      RemoveContactByPictureId(record);
      return;
    case RecordChange::Created:
    case RecordChange::Changed: {
      const auto it = FindByPictureId(record);
      if (it != contacts_.end()) {
        RefreshContact((*it)->id, record);
      } else if (ContactPtr fresh = ReadRecord(n.record)) {
        if (!FindContactById(fresh->id)) Insert(std::move(fresh));
      }
      return;
    }
  }
}

bool ContactCache::ShowContactCard(int32_t id) {
  std::lock_guard lock(mutex_);
  auto session = platform_.contacts ? platform_.contacts->Logon() : nullptr;
  return session && session->Display(id);
}

std::optional<Bitmap> ContactCache::LoadContactPicture(int32_t pictureId, int wantedWidth,
                                                       int wantedHeight) {
  std::lock_guard lock(mutex_);
  return orvane::LoadContactPicture(Database(), platform_.imaging, pictureId, wantedWidth,
                                    wantedHeight);
}

bool ContactCache::SaveSimEntry(int32_t id, std::u16string_view name, std::u16string_view number) {
  std::lock_guard lock(mutex_);
  Contact* contact = FindContactById(id);
  if (!contact || !(contact->flags & kContactSimEntry) || !platform_.sim) return false;
  auto sim = platform_.sim->Open();
  const int index = -(id + 2);
  auto entry = sim ? sim->Read(kSimPhoneBookStorage, index) : std::nullopt;
  if (!entry) return false;
  entry->text = name.substr(0, kSimEntryMaxUnits);
  entry->number = number.substr(0, kSimEntryMaxUnits);
  if (!sim->Write(kSimPhoneBookStorage, index, *entry)) return false;
  contact->name = entry->text;
  AddContactNumber(*contact, kNumberMobile, entry->number);
  Spell(*contact);
  Reposition(contact);
  return true;
}

bool ContactCache::DeleteContact(int32_t id) {
  std::lock_guard lock(mutex_);
  Contact* contact = FindContactById(id);
  if (!contact) return false;
  bool deleted = false;
  if (contact->flags & kContactSimEntry) {
    auto sim = platform_.sim ? platform_.sim->Open() : nullptr;
    deleted = sim && sim->Delete(kSimPhoneBookStorage, -(id + 2));
  } else {
    auto session = platform_.contacts ? platform_.contacts->Logon() : nullptr;
    deleted = session && session->Delete(id);
  }
  return deleted && RemoveContactByPictureId(contact->pictureId);
}

size_t ContactCache::size() {
  std::lock_guard lock(mutex_);
  return contacts_.size();
}

std::vector<std::u16string> ContactCache::Categories() {
  std::lock_guard lock(mutex_);
  return categories_;
}

}  // namespace orvane
