// The contact cache: the program's in-memory copy of the phone's contacts
// and SIM entries, ordered by name, with every number indexed by its contact
// key so that a caller is found in one lookup.
//
// Contacts are read by a ContactStoreReader and indexed by a
// ContactNumberIndex; the cache keeps them in name order and current. The cache
// is kept current by RefreshContact, AddContactByIdentifier,
// RemoveContactByPictureId and the contacts database's change notifications
// (ApplyDatabaseChange).
//
// Every operation holds the cache's re-entrant lock; a caller that keeps
// Contact pointers across calls holds Lock() meanwhile. Contact objects stay
// where they are until they are removed or the cache is reloaded.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "callerid/contact_categories.h"
#include "callerid/contact_directory.h"
#include "callerid/contact_number_index.h"
#include "callerid/contact_store_reader.h"
#include "callerid/pinyin_table.h"
#include "platform/imaging.h"
#include "platform/platform.h"

namespace orvane {

// The parameter the program's watch on the contacts database is tagged with.
inline constexpr uint32_t kContactsNotificationParameter = 1978;

class ContactCache : public ContactDirectory {
 public:
  // programFolder (with its trailing backslash) holds the pinyin table; the
  // linker, when given, links the contacts at the end of every load.
  ContactCache(const Platform& platform, std::u16string programFolder,
               ContactLinker* linker = nullptr);
  ~ContactCache() override;
  ContactCache(const ContactCache&) = delete;
  ContactCache& operator=(const ContactCache&) = delete;

  // ContactDirectory.
  std::recursive_mutex& Lock() override { return mutex_; }
  bool Complete() const override {
    return loadedOnce_.load(std::memory_order_acquire) &&
           loadsRunning_.load(std::memory_order_acquire) == 0;
  }
  Contact* FindContactByNumber(std::u16string_view cleaned, int length) override;
  void ForEachContact(const std::function<void(Contact&)>& visit) override;
  bool SourceRead(int32_t id) override;

  void SetLinker(ContactLinker* linker);
  // Reads through this handle of the contacts database (the program's
  // watched one) instead of opening its own; null goes back to its own.
  void UseContactsDatabase(RecordDatabase* database);

  // Rebuilds the cache from the contact store and, with withSim, the SIM.
  // Without full the SIM entries already in the cache stay (and are found
  // by number again) unless the SIM is read anew.
  void LoadContacts(bool full, bool withSim);
  // Reads the SIM entries anew (after the SIM announced a change); the
  // contacts of the store stay as they are. The contacts are linked again.
  void RefreshSimEntries();
  // Gives the contact a number of one type (replacing its earlier number of
  // that type) and indexes it. Of the contacts holding a key, the one that
  // entered the cache first answers for it, however often either is
  // refreshed.
  void AddContactNumber(Contact& contact, uint32_t typeBit, std::u16string_view number);
  // Re-reads a contact from the store; a contact the store no longer has
  // leaves the cache. False when the cache has no such contact or the store
  // cannot be read.
  bool RefreshContact(int32_t id, int32_t pictureId);
  // Reads a contact from the store and adds it in name order (or refreshes
  // it when the cache has it already); null when the store has no such contact.
  Contact* AddContactByIdentifier(int32_t id);
  // Drops the contact with that picture identifier; false when there is none.
  bool RemoveContactByPictureId(int32_t pictureId);
  // Drops the group links of the contacts in the group `rule`, and with
  // keepOthers false every group link.
  void ClearGroupLinks(const GroupRule* rule, bool keepOthers);
  // Applies a change notification of the contacts database: a created or
  // changed record is read (again), a deleted one leaves the cache.
  void ApplyDatabaseChange(const DatabaseNotification& notification);

  // Opens the phone's card of a contact; false when it cannot be shown.
  bool ShowContactCard(int32_t id);
  // The contact's own picture from the contacts database, fitted into the
  // wanted size (see LoadContactPicture in contact_picture.h).
  std::optional<Bitmap> LoadContactPicture(int32_t pictureId, int wantedWidth, int wantedHeight);

  // Writes a SIM entry's new name and number (each cut to 256 characters)
  // back to its index; on success the cached entry takes them.
  bool SaveSimEntry(int32_t id, std::u16string_view name, std::u16string_view number);
  // Deletes a contact from the SIM or the contact store, then from the cache.
  bool DeleteContact(int32_t id);

  Contact* FindContactById(int32_t id);
  size_t size();
  // The category names met in the contacts, in order of first appearance.
  std::vector<std::u16string> Categories();
  const PinyinTable& pinyin() const { return pinyin_; }
  // Why the pinyin or reading table of the last load could not be used;
  // empty when both were read (or are simply missing).
  const std::string& pinyinProblem() const { return pinyinProblem_; }
  // Why the last load could not read the contact store; empty when it could.
  const std::string& storeProblem() const { return storeProblem_; }
  bool pocketPc() const { return pocketPc_; }

 private:
  // Reads, admits and indexes the store's contacts.
  void ReadContactStore();
  // Reads, admits and indexes the SIM's entries; false when it cannot be read.
  bool ReadSim();
  // Gives a contact entering the cache its place in the load order.
  void Admit(Contact& contact);
  void LoadPinyin();
  void Spell(Contact& contact);
  // Whether a comes before b in the cache's name order.
  bool NameLess(const Contact& a, const Contact& b) const;
  // Puts a new contact in name order and indexes its numbers.
  Contact* Insert(ContactPtr contact);
  // Puts a spelled contact at its place in name order.
  void PlaceInNameOrder(ContactPtr contact);
  // Moves a contact whose name changed to its place in name order.
  void Reposition(Contact* contact);
  std::vector<ContactPtr>::iterator FindByPictureId(int32_t pictureId);

  Platform platform_;
  std::u16string programFolder_;
  ContactLinker* linker_ = nullptr;
  bool pocketPc_ = true;
  std::recursive_mutex mutex_;
  // Loads waiting for the lock or running; whether one has ended.
  std::atomic<int> loadsRunning_{0};
  std::atomic<bool> loadedOnce_{false};
  std::vector<ContactPtr> contacts_;
  ContactCategories categories_;
  ContactStoreReader reader_{platform_, categories_};
  ContactNumberIndex numbers_;
  uint64_t nextLoadOrder_ = 0;
  PinyinTable pinyin_;
  bool pinyinLoaded_ = false;
  // The pinyin files the table was read from, as they were then: a load
  // reads them again only when they changed.
  std::vector<std::optional<DirEntry>> pinyinFiles_;
  std::string pinyinProblem_;
  std::string storeProblem_;
  // Whether the contacts in the cache are all the contact store has, and all
  // the SIM has (its entries read, or kept from a read). Neither before the
  // first load.
  bool storeRead_ = false;
  bool simRead_ = false;
};

}  // namespace orvane
