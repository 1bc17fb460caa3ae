// The program's contacts kept current: changes written while the contacts
// load, lost notifications and SIM changes all reach the cache.
#include "app/contact_loading.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "device/sqlite_db.h"
#include "tests/support/contact_fixtures.h"

namespace orvane {
namespace {

using Field = ContactNumberField;

// Waits for the watch's applied changes until a condition on the cache holds.
class Changes {
 public:
  // Each applied change counts under the mutex and wakes every waiter, so WaitUntil rechecks its
  // condition after each change.
  ContactDatabaseWatch::Applied Callback() {
    return [this](const DatabaseNotification&) {
      std::lock_guard lock(mutex_);
      ++count_;
      changed_.notify_all();
    };
  }
  template <typename Condition>
  bool WaitUntil(Condition condition) {
    std::unique_lock lock(mutex_);
    // The mutex is released while the condition runs, so a condition that takes the cache's lock
    // never runs with this mutex held. The wait gives up after ten seconds and returns whether the
    // condition was met.
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] {
      lock.unlock();
      const bool met = condition();
      lock.lock();
      return met;
    });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int count_ = 0;
};

// A linker that, while the cache loads, has another program save contacts.
class WriterDuringLoad : public ContactLinker {
 public:
  explicit WriterDuringLoad(test::TestDevice& phone) : phone_(phone) {}
  // Writes on the first call only. It saves two contacts from a second opening of the same device
  // while the cache is loading, so the cache can only learn of them from the watch.
  void LinkContacts(bool) override {
    if (written_) return;
    written_ = true;
    auto other = phone_.OpenAgain();
    auto session = other->contacts().Logon();
    for (const char16_t* name : {u"Late One", u"Late Two"}) {
      ContactItem item = test::Person(name, {{Field::Mobile, u"13800000000"}});
      session->Save(item);
    }
  }

 private:
  test::TestDevice& phone_;
  bool written_ = false;
};

class ContactLoadingTest : public ::testing::Test {
 protected:
  // The pinyin table is in place before any contact is loaded.
  ContactLoadingTest() { test::InstallPinyinTable(phone_); }
  AppSettings& Settings() {
    // Made on first use, after the fixture's phone has been set up.
    if (!settings_) settings_ = std::make_unique<AppSettings>(phone_.platform());
    return *settings_;
  }

  test::TestDevice phone_;
  std::unique_ptr<AppSettings> settings_;
};

TEST_F(ContactLoadingTest, ContactsWrittenWhileTheCacheLoadsAreNotLost) {
  test::SaveContact(phone_, test::Person(u"Anna"));
  WriterDuringLoad writer(phone_);
  Changes changes;
  WatchedContacts contacts =
      LoadWatchedDeviceContacts(phone_.platform(), Settings(), changes.Callback(), &writer);
  ASSERT_TRUE(contacts.watch->watching());
  // Anna plus the two late contacts make 3; the size is printed if the wait times out.
  EXPECT_TRUE(changes.WaitUntil([&] { return contacts.cache->size() == 3; }))
      << contacts.cache->size();
}

TEST_F(ContactLoadingTest, LostNotificationsMakeTheCacheReadTheContactsAgain) {
  const int32_t id = test::SaveContact(phone_, test::Person(u"Anna"));
  test::PutSimEntry(phone_, 1, u"Sim", u"222222");
  Changes changes;
  WatchedContacts contacts =
      LoadWatchedDeviceContacts(phone_.platform(), Settings(), changes.Callback());
  // A change that left no trace in the change log, as when the log ran on
  // past the watcher.
  std::string error;
  // Opens the contacts store on the host directly, beside the watched copy, and changes a row
  // behind the watch's back.
  auto db = device::SqliteDb::Open(phone_.files().HostPath(u"\\pim.vol"), "", &error);
  ASSERT_TRUE(db) << error;
  device::SqliteStatement rename(*db,
                                 "UPDATE properties SET value = 'Anne' WHERE oid = ? AND "
                                 "prop = ?");
  rename.Bind(1, id).Bind(2, static_cast<int64_t>(contactdb::kFileAs));
  ASSERT_TRUE(rename.Run());
  // Exactly one row was renamed.
  ASSERT_EQ(db->Changes(), 1);
  // Without a notification the cache still holds the old name.
  EXPECT_EQ(contacts.cache->FindContactById(id)->name, u"Anna");
  // Reporting lost notifications makes the watch read all contacts again, which picks up the
  // rename.
  contacts.watch->OnNotificationsLost(kContactsNotificationParameter);
  EXPECT_EQ(contacts.cache->FindContactById(id)->name, u"Anne");
  EXPECT_EQ(contacts.cache->size(), 2u);  // the SIM entry stays
}

TEST_F(ContactLoadingTest, SimChangesReachTheCache) {
  test::PutSimEntry(phone_, 1, u"Bob", u"222222");
  Changes changes;
  WatchedContacts contacts =
      LoadWatchedDeviceContacts(phone_.platform(), Settings(), changes.Callback());
  ASSERT_TRUE(contacts.watch->watchingSim());
  auto other = phone_.OpenAgain();  // orvane-phone sim add, say
  ASSERT_TRUE(other->sim().Open()->Write(kSimPhoneBookStorage, 2, SimEntry{u"333333", u"李四"}));
  EXPECT_TRUE(changes.WaitUntil([&] {
    // These checks hold the cache's lock while they look up entries.
    std::lock_guard lock(contacts.cache->Lock());
    // The test expects the entry written to slot 2 under id -4 and the entry in slot 1 under id
    // -3.
    return contacts.cache->FindContactById(-4) != nullptr;
  }));
  ASSERT_TRUE(other->sim().Open()->Delete(kSimPhoneBookStorage, 1));
  EXPECT_TRUE(changes.WaitUntil([&] {
    std::lock_guard lock(contacts.cache->Lock());
    return contacts.cache->FindContactById(-3) == nullptr;
  }));
  // Only the slot 2 entry is left once slot 1 is deleted.
  EXPECT_EQ(contacts.cache->size(), 1u);
}

}  // namespace
}  // namespace orvane
