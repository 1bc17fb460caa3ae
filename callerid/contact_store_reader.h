// Reads the phone's contacts: the contact store (the contacts database from
// platform 5.0 on, the contact object model before) and the SIM phone book,
// and writes back what the user changes in them. Contacts come back with
// their numbers in type order and their categories assigned; they are not
// yet admitted into a cache nor indexed.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "callerid/contact.h"
#include "callerid/contact_categories.h"
#include "platform/platform.h"

namespace orvane {

using ContactPtr = std::unique_ptr<Contact>;

// Puts a number into the contact's list in type order, replacing one of the
// same type; returns the number it replaced.
std::optional<std::u16string> PutContactNumber(Contact& contact, uint32_t type,
                                               std::u16string_view number);

class ContactStoreReader {
 public:
  ContactStoreReader(const Platform& platform, ContactCategories& categories)
      : platform_(platform), categories_(categories) {}

  // Reads through this handle of the contacts database (the program's
  // watched one) instead of opening its own; null goes back to its own.
  void UseContactsDatabase(RecordDatabase* database) { usedDatabase_ = database; }
  RecordDatabase* Database();
  // Whether the contact store can be read now.
  bool StoreReachable();

  // Appends the store's contacts in store order; false, with why in
  // problem, when the store cannot be read.
  bool ReadStore(std::vector<ContactPtr>& out, std::string& problem);
  // Appends the SIM's entries; false when its phone book cannot be read.
  bool ReadSim(std::vector<ContactPtr>& out);
  // The contact of a record of the contacts database (or an object of the
  // object model); null when there is none or it is no ordinary contact.
  ContactPtr ReadRecord(RecordId record);
  // The contact of that identifier in the store (pictureId: its record, 0 unknown).
  ContactPtr ReadContact(int32_t id, int32_t pictureId);

  // Opens the phone's card of a contact; false when it cannot be shown.
  bool ShowCard(int32_t id);
  // Writes a SIM entry's new name and number (each cut to 256 characters)
  // back to its index; the entry as written, nullopt when it failed.
  std::optional<SimEntry> WriteSimEntry(int32_t id, std::u16string_view name,
                                        std::u16string_view number);
  // Deletes the contact from the SIM or the contact store.
  bool Delete(const Contact& contact);

 private:
  bool Platform5() const;
  ContactPtr FromRecord(RecordId record, std::vector<RecordProperty>& properties);
  ContactPtr FromItem(const ContactItem& item, int32_t pictureId);

  Platform platform_;
  ContactCategories& categories_;
  RecordDatabase* usedDatabase_ = nullptr;
  std::unique_ptr<RecordDatabase> ownDatabase_;
};

}  // namespace orvane
