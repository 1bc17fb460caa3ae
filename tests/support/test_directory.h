// A small contact directory for tests: a list of contacts with their
// numbers, looked up as the contact cache does (the keys of the last 8, 7
// or 6 characters; the first contact of a key keeps it).
#pragma once

#include <atomic>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "callerid/contact_directory.h"

namespace orvane::test {

class TestDirectory : public ContactDirectory {
 public:
  Contact& Add(int32_t id, std::u16string name, std::vector<std::u16string> numbers = {});
  // Drops a contact (the cache forgets a deleted one).
  void Remove(int32_t id);
  Contact* ById(int32_t id);

  std::recursive_mutex& Lock() override {
    ++lockRequests_;
    return mutex_;
  }
  // How often the lock was asked for through Lock() (the operations below
  // take it themselves).
  int lockRequests() const { return lockRequests_; }
  Contact* FindContactByNumber(std::u16string_view cleaned, int length) override;
  void ForEachContact(const std::function<void(Contact&)>& visit) override;

 private:
  struct Entry {
    Contact contact;
    std::vector<std::u16string> numbers;
  };
  std::recursive_mutex mutex_;
  std::atomic<int> lockRequests_{0};
  std::list<Entry> entries_;  // stable addresses, as the cache's contacts
};

}  // namespace orvane::test
