/*
 * Tests the device's contact store through a ContactSession obtained by Logon. The tests save,
 * read back, replace and delete contacts, and check the stored record layout by opening the
 * contacts database directly with RawRecord. They also cover FileAs ordering and derivation, the
 * restriction syntax accepted by Find, and storage on an older platform. The SIM card tests write
 * and read phonebook entries at fixed indexes and check index and length bounds. They check that a
 * second opening of the same phone sees the same card, and SimRecorder collects the change
 * notifications sent to a session opened with a target.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "base/text.h"
#include "device/device_contact_store.h"
#include "tests/support/test_device.h"

namespace orvane {
namespace {

using Prop = orvane::RecordProperty;

// Builds a contact with only FileAs and an optional mobile number set; every other field keeps its
// default.
ContactItem Item(std::u16string fileAs, std::u16string mobile = u"") {
  ContactItem item;
  item.fileAs = std::move(fileAs);
  item.number(ContactNumberField::Mobile) = std::move(mobile);
  return item;
}

class ContactStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test starts with an open session; a failed Logon ends the test here.
    session_ = phone_.device().contacts().Logon();
    ASSERT_TRUE(session_);
  }
  // The contact's record as it lies in the contacts database.
  std::vector<Prop> RawRecord(int32_t oid) {
    // Reads the database directly, not through the session, so tests see what is actually stored.
    // A missing database, a SeekRecord result of 0 or a failed Read yields an empty vector.
    auto db = OpenContactsDatabase(phone_.device().records(), phone_.device().info().Os());
    EXPECT_TRUE(db);
    if (!db || db->SeekRecord(static_cast<RecordId>(oid)) == 0) return {};
    return db->Read().value_or(std::vector<Prop>());
  }

  test::TestDevice phone_;
  std::unique_ptr<ContactSession> session_;
};

TEST_F(ContactStoreTest, ASavedContactReadsBackWithEveryField) {
  ContactItem item;
  item.fileAs = u"张三";
  item.firstName = u"三";
  item.lastName = u"张";
  for (size_t i = 0; i < kContactNumberCount; ++i) {
    // Each number slot gets a distinct last digit (i % 10), so fields swapped on the way back
    // would not compare equal.
    item.numbers[i] = u"1390000000" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10));
  }
  item.company = u"Kestrum";
  item.department = u"R&D";
  item.jobTitle = u"Engineer";
  item.categories = u"Family, Work";
  item.picture = std::vector<uint8_t>{1, 2, 3};
  ASSERT_TRUE(session_->Save(item));
  // Save fills in a positive oid on the item it was given.
  ASSERT_GT(item.oid, 0);

  const auto back = session_->Find(OidRestriction(item.oid));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->oid, item.oid);
  EXPECT_EQ(back->fileAs, u"张三");
  EXPECT_EQ(back->firstName, u"三");
  EXPECT_EQ(back->lastName, u"张");
  EXPECT_EQ(back->numbers, item.numbers);
  EXPECT_EQ(back->company, u"Kestrum");
  EXPECT_EQ(back->department, u"R&D");
  EXPECT_EQ(back->jobTitle, u"Engineer");
  EXPECT_EQ(back->categories, u"Family, Work");
  EXPECT_TRUE(back->hasPicture);
  // Find reports only that a picture exists; the picture bytes are not loaded into the returned
  // item.
  EXPECT_FALSE(back->picture);  // the bytes stay in the database

  // The record carries the identifier with its high bit and the picture stream.
  const auto raw = RawRecord(item.oid);
  const Prop* identifier = FindProperty(raw, contactdb::kIdentifier);
  ASSERT_TRUE(identifier);
  // The stored identifier is the oid with 0x80000000 added, for example oid 5 is stored as
  // 0x80000005.
  EXPECT_EQ(identifier->integer, 0x80000000ll + item.oid);
  const Prop* picture = FindProperty(raw, 0x00FF0064);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->bytes, (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(ContactStoreTest, SavingAgainReplacesTheFieldsAndKeepsAnUntouchedPicture) {
  ContactItem item = Item(u"Anna", u"+7 912 345-67-89");
  item.number(ContactNumberField::Work) = u"555";
  item.picture = std::vector<uint8_t>{9};
  ASSERT_TRUE(session_->Save(item));
  const int32_t oid = item.oid;

  // Work is emptied, Home is set and the picture is reset to no value, which means leave it as
  // stored.
  item.number(ContactNumberField::Work).clear();
  item.number(ContactNumberField::Home) = u"777";
  item.picture.reset();
  ASSERT_TRUE(session_->Save(item));
  // Saving an item that already has an oid updates that record in place instead of adding one.
  EXPECT_EQ(item.oid, oid);
  auto back = session_->Find(OidRestriction(oid));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->number(ContactNumberField::Work), u"");
  EXPECT_EQ(back->number(ContactNumberField::Home), u"777");
  EXPECT_TRUE(back->hasPicture);
  // An emptied number has its property removed from the record rather than kept as an empty
  // string.
  EXPECT_FALSE(FindProperty(RawRecord(oid), contactdb::NumberProperty(2)));  // removed, not empty

  // An empty vector, unlike no value, deletes the stored picture property.
  item.picture = std::vector<uint8_t>{};
  ASSERT_TRUE(session_->Save(item));
  EXPECT_FALSE(session_->Find(OidRestriction(oid))->hasPicture);
  EXPECT_FALSE(FindProperty(RawRecord(oid), contactdb::kPicture));

  ContactItem missing = Item(u"Nobody");
  // Saving with an oid that no record has fails rather than creating a new contact.
  missing.oid = oid + 100;
  EXPECT_FALSE(session_->Save(missing));
}

TEST_F(ContactStoreTest, AnEmptyFileAsNameIsMadeFromTheNames) {
  // With FileAs left empty, Save builds it from the names. Anna and Smith give "Anna Smith", the
  // pair 三 and 张 gives 张三 with the last name first and no space, and a lone first or last name is
  // used as it stands.
  struct Case {
    std::u16string first, last, fileAs;
  } cases[] = {
      {u"Anna", u"Smith", u"Anna Smith"},
      {u"三", u"张", u"张三"},
      {u"", u"<New contact>", u"<New contact>"},
      {u"Anna", u"", u"Anna"},
  };
  for (const Case& c : cases) {
    ContactItem item;
    item.firstName = c.first;
    item.lastName = c.last;
    ASSERT_TRUE(session_->Save(item));
    EXPECT_EQ(session_->Find(OidRestriction(item.oid))->fileAs, c.fileAs);
  }
}

TEST_F(ContactStoreTest, ItemsComeInFileAsOrderFromOne) {
  // The names are saved out of order, and one is lowercase.
  for (const char16_t* name : {u"carl", u"Anna", u"Bob"}) {
    ContactItem item = Item(name);
    ASSERT_TRUE(session_->Save(item));
  }
  ASSERT_EQ(session_->Count(), 3);
  // Item is indexed from 1 in FileAs order ignoring letter case, so "carl" comes after "Bob".
  EXPECT_EQ(session_->Item(1)->fileAs, u"Anna");
  EXPECT_EQ(session_->Item(2)->fileAs, u"Bob");
  EXPECT_EQ(session_->Item(3)->fileAs, u"carl");
  // Index 0 and Count() + 1 are out of range and return nothing.
  EXPECT_FALSE(session_->Item(0));
  EXPECT_FALSE(session_->Item(4));
}

TEST_F(ContactStoreTest, RestrictionsFindByObjectIdentifierOnly) {
  ContactItem item = Item(u"Anna");
  ASSERT_TRUE(session_->Save(item));
  const std::u16string id = ToU16(std::to_string(item.oid));
  // Only "[Oid] = number" is accepted. The name may be in any letter case, with spaces around it
  // and an optional plus sign. Extra digits, a minus sign, a missing number, trailing text,
  // another field, a number too large for an oid, or an empty string find nothing.
  struct Case {
    std::u16string restriction;
    bool finds;
  } cases[] = {
      {u"[Oid] = " + id, true},
      {u"[oid]=" + id, true},
      {u"  [Oid]  =  +" + id + u"  ", true},
      {u"[Oid] = " + id + u"0", false},
      {u"[Oid] = -" + id, false},
      {u"[Oid] = ", false},
      {u"[Oid] = " + id + u" OR 1=1", false},
      {u"[FileAs] = \"Anna\"", false},
      {u"[Oid] = 99999999999999", false},
      {u"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(session_->Find(c.restriction).has_value(), c.finds) << ToUtf8(c.restriction);
  }
}

TEST_F(ContactStoreTest, DeletedContactsAreGoneAndCardsShowOnlyExistingOnes) {
  ContactItem item = Item(u"Anna");
  ASSERT_TRUE(session_->Save(item));
  std::vector<int32_t> shown;
  // The card handler records each contact it is shown and reports the card as closed.
  phone_.device().contacts().SetCardHandler([&](const ContactItem& c) {
    shown.push_back(c.oid);
    return device::DeviceContactStore::CardOutcome::Closed;
  });
  EXPECT_TRUE(session_->Display(item.oid));
  EXPECT_EQ(shown, std::vector<int32_t>{item.oid});
  EXPECT_TRUE(session_->Delete(item.oid));
  // A second delete of the same oid fails because nothing is left to remove.
  EXPECT_FALSE(session_->Delete(item.oid));
  EXPECT_FALSE(session_->Find(OidRestriction(item.oid)));
  // Displaying a deleted contact fails without calling the handler, so only one card was ever
  // shown.
  EXPECT_FALSE(session_->Display(item.oid));
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(session_->Count(), 0);
}

TEST_F(ContactStoreTest, OlderPlatformsKeepContactsInTheirOwnVolume) {
  device::DeviceOptions older;
  older.os = OsVersion{4, 21};
  test::TestDevice old(older);
  auto session = old.device().contacts().Logon();
  ASSERT_TRUE(session);
  ContactItem item = Item(u"Anna", u"123");
  ASSERT_TRUE(session->Save(item));
  // On 4.21 the contact lands in the mxip_initdb volume's contacts database, and no pim.vol file
  // is created.
  auto volume = old.device().records().MountVolume(u"\\mxip_initdb.vol", MountMode::OpenExisting);
  ASSERT_TRUE(volume);
  EXPECT_EQ(volume->FindDatabase(kContactsDatabaseName)->records, 1u);
  EXPECT_FALSE(old.files().FileExists(u"\\pim.vol"));
}

TEST_F(ContactStoreTest, AnUnavailableObjectModelGivesNoSession) {
  // While marked unavailable, Logon returns no session at all.
  phone_.device().contacts().SetUnavailable(true);
  EXPECT_FALSE(phone_.device().contacts().Logon());
}

TEST(SimCardTest, EntriesLiveAtTheirIndexes) {
  test::TestDevice phone;
  auto& card = phone.device().sim();
  auto sim = card.Open();
  ASSERT_TRUE(sim);
  // Phonebook storage spans indexes 1 to 250; storage 0x20 has no range.
  const auto range = sim->IndexRange(kSimPhoneBookStorage);
  ASSERT_TRUE(range);
  EXPECT_EQ(range->low, 1);
  EXPECT_EQ(range->high, 250);
  EXPECT_FALSE(sim->IndexRange(0x20));

  // FreeIndex returns the lowest unused index of the phonebook.
  EXPECT_EQ(card.FreeIndex(), 1);
  ASSERT_TRUE(sim->Write(kSimPhoneBookStorage, 1, SimEntry{u"13912345678", u"李四"}));
  // An entry with an empty number and text still occupies index 3, so after writes at 1 and 3 the
  // lowest free index is 2.
  ASSERT_TRUE(sim->Write(kSimPhoneBookStorage, 3, SimEntry{u"", u""}));
  EXPECT_EQ(card.FreeIndex(), 2);
  const auto entry = sim->Read(kSimPhoneBookStorage, 1);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->number, u"13912345678");
  EXPECT_EQ(entry->text, u"李四");
  EXPECT_TRUE(sim->Read(kSimPhoneBookStorage, 3));
  EXPECT_FALSE(sim->Read(kSimPhoneBookStorage, 2));

  struct Case {
    const char* what;
    uint32_t storage;
    int index;
    SimEntry entry;
  } refused[] = {
      {"index 0", kSimPhoneBookStorage, 0, {u"1", u"a"}},
      {"index 251", kSimPhoneBookStorage, 251, {u"1", u"a"}},
      {"other storage", 0x20, 2, {u"1", u"a"}},
      {"long text", kSimPhoneBookStorage, 2, {u"1", std::u16string(257, u'a')}},
      {"long number", kSimPhoneBookStorage, 2, {std::u16string(257, u'1'), u"a"}},
  };
  for (const Case& c : refused) EXPECT_FALSE(sim->Write(c.storage, c.index, c.entry)) << c.what;
  EXPECT_TRUE(sim->Write(kSimPhoneBookStorage, 2, SimEntry{std::u16string(256, u'1'), u"a"}));

  // Another opening of the phone sees the same card.
  auto other = phone.OpenAgain();
  EXPECT_EQ(other->sim().Open()->Read(kSimPhoneBookStorage, 1)->text, u"李四");
  EXPECT_TRUE(sim->Delete(kSimPhoneBookStorage, 1));
  // Deleting an index that holds no entry fails.
  EXPECT_FALSE(sim->Delete(kSimPhoneBookStorage, 1));
  EXPECT_FALSE(other->sim().Open()->Read(kSimPhoneBookStorage, 1));

  card.SetUnavailable(true);
  EXPECT_FALSE(card.Open());
}

// Collects what a SIM session with a target hears.
class SimRecorder : public SimNotificationTarget {
 public:
  void OnSimNotification(const SimNotification& n) override {
    std::lock_guard lock(mutex_);
    heard_.push_back(n);
    changed_.notify_all();
  }
  std::vector<SimNotification> WaitFor(size_t count) {
    std::unique_lock lock(mutex_);
    // Waits up to 10 seconds for count notifications, then returns whatever has arrived, possibly
    // fewer, so callers check the size.
    changed_.wait_for(lock, std::chrono::seconds(10), [&] { return heard_.size() >= count; });
    return heard_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<SimNotification> heard_;
};

TEST(SimCardTest, TheSimAnnouncesEveryChangeOfItsEntries) {
  test::TestDevice phone;
  SimRecorder recorder;
  // Only a session opened with a target receives notifications, including those caused by other
  // openings of the phone.
  auto watched = phone.device().sim().Open(&recorder);
  ASSERT_TRUE(watched);
  // Changes made by another program of the phone, and by this one.
  auto other = phone.OpenAgain();
  ASSERT_TRUE(other->sim().Open()->Write(kSimPhoneBookStorage, 4, SimEntry{u"1", u"A"}));
  ASSERT_TRUE(watched->Write(kSimPhoneBookStorage, 4, SimEntry{u"2", u"A"}));
  ASSERT_TRUE(other->sim().Open()->Delete(kSimPhoneBookStorage, 4));
  // The failed delete sends no notification, so exactly three are expected.
  EXPECT_FALSE(other->sim().Open()->Delete(kSimPhoneBookStorage, 4));  // nothing to announce
  const auto heard = recorder.WaitFor(3);
  ASSERT_EQ(heard.size(), 3u);
  // Both writes to index 4 are reported as Stored, in the order they happened, whichever opening
  // made them.
  const SimNotification::Change expected[] = {SimNotification::Change::Stored,
                                              SimNotification::Change::Stored,
                                              SimNotification::Change::Deleted};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(heard[i].change, expected[i]) << i;
    EXPECT_EQ(heard[i].storage, kSimPhoneBookStorage);
    EXPECT_EQ(heard[i].index, 4);
  }
  // Once the session is gone, nothing more arrives.
  watched.reset();
  ASSERT_TRUE(other->sim().Open()->Write(kSimPhoneBookStorage, 5, SimEntry{u"3", u"B"}));
  SimRecorder later;
  auto again = phone.device().sim().Open(&later);
  ASSERT_TRUE(again->Write(kSimPhoneBookStorage, 6, SimEntry{u"4", u"C"}));
  // The write at index 5 came before this session was opened, so only the write at index 6 is
  // heard.
  ASSERT_EQ(later.WaitFor(1).size(), 1u);
  EXPECT_EQ(later.WaitFor(1)[0].index, 6);  // only what came after it was opened
}

}  // namespace
}  // namespace orvane
