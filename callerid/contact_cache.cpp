/*
 * Keeps contacts as owned pointers in name order, with their numbers in an index; the public
 * methods that read or change contacts take the re-entrant mutex and may call one another while
 * holding it. A contact entering the cache is admitted (given the next load order), indexed,
 * spelled with the pinyin table and placed in name order; a single removed contact leaves the
 * index before its pointer is destroyed. Loads and SIM refreshes end by running the linker, when
 * set, under the lock.
 */
#include "callerid/contact_cache.h"

#include <algorithm>

#include "base/log.h"
#include "callerid/contact_picture.h"
#include "callerid/name_spelling.h"

namespace orvane {

ContactCache::ContactCache(const Platform& platform, std::u16string programFolder,
                           ContactLinker* linker)
    : platform_(platform), programFolder_(std::move(programFolder)), linker_(linker) {
  // Without platform info pocketPc_ keeps its default of true, which NameLess hands to the name
  // order.
  if (platform_.info) pocketPc_ = platform_.info->PlatformType() == u"PocketPC";
}

ContactCache::~ContactCache() = default;

void ContactCache::SetLinker(ContactLinker* linker) {
  std::lock_guard lock(mutex_);
  linker_ = linker;
}

void ContactCache::UseContactsDatabase(RecordDatabase* database) {
  std::lock_guard lock(mutex_);
  reader_.UseContactsDatabase(database);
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
  numbers_.Clear();
  categories_.Clear();
  LoadPinyin();

  ReadContactStore();
  // Kept SIM entries carry over the earlier SIM read's result; otherwise the SIM counts as unread
  // until ReadSim succeeds.
  if (!keepSim) simRead_ = false;
  for (ContactPtr& c : kept) {
    Contact& sim = *contacts_.emplace_back(std::move(c));
    // Admitted after the store's contacts, a kept entry gets a later load order, so a store
    // contact sharing one of its numbers answers for it.
    Admit(sim);
    // The number index was emptied, so the numbers are taken out and their type bits cleared;
    // AddContactNumber then re-adds each one, setting its bit, indexing it and refreshing
    // simNumber.
    const std::vector<ContactNumber> numbers = std::move(sim.numbers);
    sim.numbers.clear();
    sim.flags &= ~kNumberBits;
    for (const ContactNumber& n : numbers) AddContactNumber(sim, n.type, n.number);
  }
  if (withSim) simRead_ = ReadSim();

  // Every contact, kept SIM entries included, gets fresh search and order keys before the sort;
  // stable_sort keeps names that compare equal in the order they were read.
  for (ContactPtr& c : contacts_) Spell(*c);
  std::stable_sort(contacts_.begin(), contacts_.end(),
                   [this](const ContactPtr& a, const ContactPtr& b) { return NameLess(*a, *b); });
  // The linker runs while the lock is still held, so it sees the finished list.
  if (linker_) linker_->LinkContacts(full);
}

void ContactCache::ReadContactStore() {
  storeProblem_.clear();
  const size_t first = contacts_.size();
  storeRead_ = reader_.ReadStore(contacts_, storeProblem_);
  if (!storeRead_) LogDebug("orvane.contacts", storeProblem_ + ": no contacts read");
  for (size_t i = first; i < contacts_.size(); ++i) Admit(*contacts_[i]);
  // Indexed in a pass of its own, which keeps the number index in the
  // processor's caches (the result is the same: holders go by load order).
  for (size_t i = first; i < contacts_.size(); ++i) numbers_.Add(*contacts_[i]);
}

bool ContactCache::ReadSim() {
  const size_t first = contacts_.size();
  const bool read = reader_.ReadSim(contacts_);
  for (size_t i = first; i < contacts_.size(); ++i) {
    Admit(*contacts_[i]);
    numbers_.Add(*contacts_[i]);
  }
  return read;
}

void ContactCache::RefreshSimEntries() {
  std::lock_guard lock(mutex_);
  // SIM entries leave the number index before their pointers are erased, since the index answers
  // with pointers to contacts.
  for (const ContactPtr& c : contacts_) {
    if (c->flags & kContactSimEntry) numbers_.Remove(*c);
  }
  std::erase_if(contacts_, [](const ContactPtr& c) { return (c->flags & kContactSimEntry) != 0; });
  const size_t first = contacts_.size();
  simRead_ = ReadSim();
  // ReadSim appends at the end; the new entries are taken out and put back one by one at their
  // name-order places, leaving the store contacts' order untouched.
  std::vector<ContactPtr> read(std::make_move_iterator(contacts_.begin() + first),
                               std::make_move_iterator(contacts_.end()));
  contacts_.resize(first);
  for (ContactPtr& c : read) {
    Spell(*c);
    PlaceInNameOrder(std::move(c));
  }
  if (linker_) linker_->LinkContacts(true);
}

void ContactCache::AddContactNumber(Contact& contact, uint32_t typeBit, std::u16string_view text) {
  std::lock_guard lock(mutex_);
  const std::u16string number(text);  // the view may point into the contact
  contact.flags |= typeBit;
  const auto replaced = PutContactNumber(contact, typeBit, number);
  // An earlier number of the same type leaves the index only when it differs from the new one.
  if (replaced && *replaced != number) numbers_.DropNumber(contact, *replaced);
  numbers_.AddNumber(contact, number);
  if (contact.flags & kContactSimEntry) contact.simNumber = number;
}

void ContactCache::Admit(Contact& contact) {
  // nextLoadOrder_ is never reset, so load order keeps growing across loads.
  contact.loadOrder = nextLoadOrder_++;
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
  // The table is reused only when both files show the same presence, size, write time and kind as
  // at the last read, so a new write time reloads it; without a file system both lists are empty
  // and compare equal.
  if (pinyinLoaded_ &&
      std::equal(files.begin(), files.end(), pinyinFiles_.begin(), pinyinFiles_.end(), same)) {
    return;  // the table in memory is what the files hold
  }
  // Without a file system the table is empty; the stat results are kept for the next load's
  // comparison.
  pinyin_ = platform_.files ? PinyinTable::Load(*platform_.files, programFolder_, &pinyinProblem_)
                            : PinyinTable();
  pinyinFiles_ = std::move(files);
  pinyinLoaded_ = true;
}

void ContactCache::Spell(Contact& contact) {
  if (!pinyinLoaded_) LoadPinyin();
  NameLetters letters = SpellNameLetters(contact.name, pinyin_);
  contact.searchKey = std::move(letters.letters);
  contact.orderKey = std::move(letters.orderKey);
}

bool ContactCache::NameLess(const Contact& a, const Contact& b) const {
  return NameOrderLess(a.name, a.orderKey, b.name, b.orderKey, pocketPc_);
}

Contact* ContactCache::Insert(ContactPtr contact) {
  Contact* raw = contact.get();
  Admit(*raw);
  numbers_.Add(*raw);
  Spell(*raw);
  PlaceInNameOrder(std::move(contact));
  return raw;
}

void ContactCache::PlaceInNameOrder(ContactPtr contact) {
  const auto at =
      std::upper_bound(contacts_.begin(), contacts_.end(), contact.get(),
                       [this](const Contact* a, const ContactPtr& b) { return NameLess(*a, *b); });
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

std::vector<ContactPtr>::iterator ContactCache::FindByPictureId(int32_t pictureId) {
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
  return numbers_.Find(cleaned, length);
}

void ContactCache::ForEachContact(const std::function<void(Contact&)>& visit) {
  std::lock_guard lock(mutex_);
  for (const ContactPtr& c : contacts_) visit(*c);
}

bool ContactCache::SourceRead(int32_t id) {
  std::lock_guard lock(mutex_);
  // SIM identifiers are negative (SimEntryId gives -(index + 2)), so the sign picks which source's
  // last read is reported.
  return id < 0 ? simRead_ : storeRead_;
}

bool ContactCache::RefreshContact(int32_t id, int32_t pictureId) {
  std::lock_guard lock(mutex_);
  Contact* contact = FindContactById(id);
  if (!contact || (contact->flags & kContactSimEntry)) return false;
  if (!reader_.StoreReachable()) return false;
  ContactPtr fresh = reader_.ReadContact(id, pictureId);
  if (!fresh) {
    RemoveContactByPictureId(contact->pictureId);  // gone from the store
    return false;
  }
  // The old numbers leave the index before the fields change and the new ones enter after;
  // loadOrder is left alone, so the contact keeps its standing among holders of a shared number.
  numbers_.Remove(*contact);
  contact->name = std::move(fresh->name);
  contact->pictureId = fresh->pictureId;
  contact->categories = std::move(fresh->categories);
  contact->company = std::move(fresh->company);
  contact->department = std::move(fresh->department);
  contact->jobTitle = std::move(fresh->jobTitle);
  // Only the number and picture bits are replaced; other cached bits stay, and every bit set in
  // the fresh copy is added.
  contact->flags = (contact->flags & ~(kNumberBits | kContactHasPicture)) | fresh->flags;
  contact->numbers = std::move(fresh->numbers);
  numbers_.Add(*contact);
  Spell(*contact);
  Reposition(contact);
  return true;
}

Contact* ContactCache::AddContactByIdentifier(int32_t id) {
  std::lock_guard lock(mutex_);
  if (Contact* known = FindContactById(id)) {
    // The contact is looked up again after the refresh, which may have removed it; then null comes
    // back.
    RefreshContact(id, known->pictureId);
    return FindContactById(id);
  }
  ContactPtr fresh = reader_.ReadContact(id, 0);
  return fresh ? Insert(std::move(fresh)) : nullptr;
}

bool ContactCache::RemoveContactByPictureId(int32_t pictureId) {
  std::lock_guard lock(mutex_);
  const auto it = FindByPictureId(pictureId);
  if (it == contacts_.end()) return false;
  // Numbers leave the index before erase destroys the contact.
  numbers_.Remove(**it);
  contacts_.erase(it);
  return true;
}

void ContactCache::ClearGroupLinks(const GroupRule* rule, bool keepOthers) {
  std::lock_guard lock(mutex_);
  for (const ContactPtr& c : contacts_) {
    // With keepOthers only links to rule are cleared, without it every link; a null rule with
    // keepOthers true clears nothing.
    if (c->group && (c->group == rule || !keepOthers)) c->group = nullptr;
  }
}

void ContactCache::ApplyDatabaseChange(const DatabaseNotification& n) {
  std::lock_guard lock(mutex_);
  // The record number serves as the picture identifier, which is the record's object identifier.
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
      } else if (ContactPtr fresh = reader_.ReadRecord(n.record)) {
        // The id check keeps a contact from entering twice when it is cached under another picture
        // identifier.
        if (!FindContactById(fresh->id)) Insert(std::move(fresh));
      }
      return;
    }
  }
}

bool ContactCache::ShowContactCard(int32_t id) {
  std::lock_guard lock(mutex_);
  return reader_.ShowCard(id);
}

std::optional<Bitmap> ContactCache::LoadContactPicture(int32_t pictureId, int wantedWidth,
                                                       int wantedHeight) {
  std::lock_guard lock(mutex_);
  return orvane::LoadContactPicture(reader_.Database(), platform_.imaging, pictureId, wantedWidth,
                                    wantedHeight);
}

bool ContactCache::SaveSimEntry(int32_t id, std::u16string_view name, std::u16string_view number) {
  std::lock_guard lock(mutex_);
  Contact* contact = FindContactById(id);
  if (!contact || !(contact->flags & kContactSimEntry)) return false;
  const auto written = reader_.WriteSimEntry(id, name, number);
  if (!written) return false;
  contact->name = written->text;
  // A SIM entry's number is stored as its mobile number, which also updates simNumber.
  AddContactNumber(*contact, kNumberMobile, written->number);
  Spell(*contact);
  Reposition(contact);
  return true;
}

bool ContactCache::DeleteContact(int32_t id) {
  std::lock_guard lock(mutex_);
  Contact* contact = FindContactById(id);
  // Short-circuit order: the cache drops the contact only after the reader's delete succeeded.
  return contact && reader_.Delete(*contact) && RemoveContactByPictureId(contact->pictureId);
}

size_t ContactCache::size() {
  std::lock_guard lock(mutex_);
  return contacts_.size();
}

std::vector<std::u16string> ContactCache::Categories() {
  std::lock_guard lock(mutex_);
  return categories_.names();
}

}  // namespace orvane
