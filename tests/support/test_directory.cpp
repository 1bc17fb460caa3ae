/*
 * An in-memory contact directory for tests in which every method takes the same mutex. Each entry
 * holds a contact and its numbers, cleaned with CleanNumber as they are added, and a number lookup
 * matches them through ContactNumberKey.
 */
#include "tests/support/test_directory.h"

#include "callerid/number_rules.h"

namespace orvane::test {

// entries_ is a list, so the returned reference stays valid across later Adds until that entry is
// removed.
Contact& TestDirectory::Add(int32_t id, std::u16string name, std::vector<std::u16string> numbers) {
  std::lock_guard lock(mutex_);
  Entry& e = entries_.emplace_back();
  e.contact.id = id;
  e.contact.name = std::move(name);
  for (std::u16string& n : numbers) {
    CleanNumber(&n);
    e.numbers.push_back(std::move(n));
  }
  return e.contact;
}

void TestDirectory::Remove(int32_t id) {
  std::lock_guard lock(mutex_);
  // Removes every entry with that id, since Add does not reject duplicate ids.
  entries_.remove_if([id](const Entry& e) { return e.contact.id == id; });
}

Contact* TestDirectory::ById(int32_t id) {
  std::lock_guard lock(mutex_);
  for (Entry& e : entries_) {
    // The first entry added with the id wins.
    if (e.contact.id == id) return &e.contact;
  }
  return nullptr;
}

Contact* TestDirectory::FindContactByNumber(std::u16string_view cleaned, int length) {
  std::lock_guard lock(mutex_);
  std::map<int32_t, Contact*> keys;
  for (Entry& e : entries_) {
    // Every stored number is keyed with a count of 8, and try_emplace keeps the first contact for
    // a key shared by several numbers.
    for (const std::u16string& n : e.numbers) keys.try_emplace(ContactNumberKey(n, 8), &e.contact);
  }
  // Keys of the first length characters of the looked-up number are tried in the order
  // ContactLookupCounts gives, and the first hit wins.
  for (int count : ContactLookupCounts(length)) {
    const auto it =
        keys.find(ContactNumberKey(cleaned.substr(0, static_cast<size_t>(length)), count));
    if (it != keys.end()) return it->second;
  }
  return nullptr;
}

void TestDirectory::ForEachContact(const std::function<void(Contact&)>& visit) {
  std::lock_guard lock(mutex_);
  // visit runs under the lock, so it must not call back into the directory, because std::mutex is
  // not recursive.
  for (Entry& e : entries_) visit(e.contact);
}

}  // namespace orvane::test
