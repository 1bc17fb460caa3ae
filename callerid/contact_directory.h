// What the call firewall needs of the contact directory: finding a caller,
// walking the contacts in order to link them to rules and rings, and the
// directory's lock. The contact cache implements it; tests may use a plain
// list.
#pragma once

#include <functional>
#include <mutex>
#include <string_view>

#include "callerid/contact.h"

namespace orvane {

class ContactDirectory {
 public:
  virtual ~ContactDirectory() = default;

  // The directory's re-entrant lock. Every operation below takes it; a
  // caller that makes several calls in a row (linking) holds it throughout.
  virtual std::recursive_mutex& Lock() = 0;

  // The contact a cleaned number belongs to (keys with 8, 7, 6 trailing
  // characters, or the number's own length when it has six or fewer), or null.
  // The pointer stays valid until the directory is reloaded.
  virtual Contact* FindContactByNumber(std::u16string_view cleaned, int length) = 0;

  // Visits every contact in the directory's order.
  virtual void ForEachContact(const std::function<void(Contact&)>& visit) = 0;

  // Whether the last load read where contacts of this identifier come from:
  // the SIM for negative identifiers, the contact store for the others.
  // When it could not, a contact the directory lacks may still be on the
  // phone, and whatever refers to it is kept.
  virtual bool SourceRead(int32_t id) = 0;

  // Whether every contact is there: false before the first load has ended
  // and while a load runs (it holds the lock throughout).
  virtual bool Complete() const { return true; }
};

// The directory's lock, taken unless a load holds it: a caller is never
// kept waiting for a whole load. Not owned when the load holds it.
std::unique_lock<std::recursive_mutex> LockUnlessLoading(ContactDirectory& directory);

// Run by the directory after it has (re)loaded its contacts: attaches the
// contacts to the rule store's groups and ring tones (full = from scratch).
class ContactLinker {
 public:
  virtual ~ContactLinker() = default;
  virtual void LinkContacts(bool full) = 0;
};

}  // namespace orvane
