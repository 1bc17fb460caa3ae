/*
 * Tests ContactCache against a simulated test::TestDevice, whose contact store, SIM phone book,
 * record database and files the tests fill before loading the cache. A typical test calls
 * LoadContacts, then checks lookups by cleaned number (through Find), by id and by picture id,
 * along with name-ordered iteration. It then drives RefreshContact, AddContactByIdentifier,
 * ApplyDatabaseChange, RefreshSimEntries and the SIM edit calls to show the cache staying in step
 * with the device. A ContactLinker set on the cache runs after loads. Cache().Lock() lets another
 * thread look contacts up while the cache reloads.
 */
#include "callerid/contact_cache.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <atomic>
#include <thread>

#include "base/text.h"
#include "callerid/contact_picture.h"
#include "callerid/number_rules.h"
#include "tests/support/contact_fixtures.h"
#include "tests/support/notification_recorder.h"

namespace orvane {
// The rule store's type; the cache only keeps pointers to it.
struct GroupRule {
  // The only member. The tests use group rules as link targets and compare them by address, never
  // by content.
  std::u16string name;
};

namespace {

using Field = ContactNumberField;
using test::Person;

// Takes the number by value because CleanNumber rewrites it in place. Its returned length goes to
// FindContactByNumber, so the tests look numbers up through the same cleaning step.
Contact* Find(ContactCache& cache, std::u16string number) {
  const int length = CleanNumber(&number);
  return cache.FindContactByNumber(number, length);
}

// Collects names in the cache's own iteration order. The tests use this to check name sorting and
// which entries a load kept.
std::vector<std::u16string> Names(ContactCache& cache) {
  std::vector<std::u16string> out;
  cache.ForEachContact([&](Contact& c) { out.push_back(c.name); });
  return out;
}

// Each test gets a fresh device. The cache is built lazily, and cache_ is declared after phone_,
// so it is destroyed before the device it reads.
class ContactCacheTest : public ::testing::Test {
 protected:
  // Options default to the current platform. OlderPlatformCacheTest passes an older one. The
  // pinyin tables go in before any cache exists, so the first load can spell Chinese names.
  explicit ContactCacheTest(device::DeviceOptions options = {}) : phone_(options) {
    test::InstallPinyinTable(phone_);
  }
  // The cache is built on first use and reused afterwards. Every later Cache() call in a test
  // therefore sees the same contacts and state.
  ContactCache& Cache() {
    if (!cache_) cache_ = std::make_unique<ContactCache>(phone_.platform(), test::kProgramFolder);
    return *cache_;
  }
  // Returns the store's identifier for the new contact. The tests then use it as the cache id and
  // picture id.
  int32_t Save(ContactItem item) { return test::SaveContact(phone_, std::move(item)); }

  test::TestDevice phone_;
  std::unique_ptr<ContactCache> cache_;
};

TEST_F(ContactCacheTest, LoadingReadsEveryFieldOfTheStore) {
  ContactItem zhang =
      Person(u"张三", {{Field::Mobile, u"139 1234 5678"}, {Field::Car, u"+86 10 6666 7777"}});
  zhang.company = u"Kestrum";
  zhang.department = u"R&D";
  zhang.jobTitle = u"Engineer";
  zhang.categories = u"Family, Work";
  // These two bytes are no image, yet the expected flags still include kContactHasPicture. So on
  // this platform the flag follows the field being set, not a decodable picture.
  zhang.picture = std::vector<uint8_t>{1, 2};
  const int32_t id = Save(zhang);

  ContactCache& cache = Cache();
  cache.LoadContacts(true, true);
  ASSERT_EQ(cache.size(), 1u);
  // The mobile number was stored with spaces and no country code. It is found by the +86 form, so
  // both sides compare as cleaned digits.
  Contact* c = Find(cache, u"+8613912345678");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->id, id);
  EXPECT_EQ(c->pictureId, id);  // the record's own identifier
  EXPECT_EQ(c->name, u"张三");
  EXPECT_EQ(c->company, u"Kestrum");
  EXPECT_EQ(c->department, u"R&D");
  EXPECT_EQ(c->jobTitle, u"Engineer");
  EXPECT_EQ(c->flags, kNumberMobile | kNumberCar | kContactHasPicture);
  EXPECT_EQ(c->numbers, (std::vector<ContactNumber>{{kNumberMobile, u"139 1234 5678"},
                                                    {kNumberCar, u"+86 10 6666 7777"}}));
  // The pinyin spelling in capitals, one syllable per character, separated by spaces.
  EXPECT_EQ(c->searchKey, u"ZHANG SAN");
  // The categories text is split at the comma and trimmed. Each contact keeps indexes into the
  // cache-wide list: 0 for Family, 1 for Work.
  EXPECT_EQ(cache.Categories(), (std::vector<std::u16string>{u"Family", u"Work"}));
  EXPECT_EQ(c->categories, (std::vector<int>{0, 1}));
  // The car number is stored as +86 10 … and is found by 010-…. The country code and the trunk
  // zero both drop out of the match.
  EXPECT_EQ(Find(cache, u"010-66667777"), c);
  EXPECT_EQ(c->group, nullptr);
  EXPECT_EQ(c->ring, nullptr);
}

TEST_F(ContactCacheTest, ContactsAreKeptInNameOrder) {
  // Saved out of order on purpose. The expected order below sorts 阿明 (A MING) before Anna, so
  // Chinese names sort among Latin ones by their pinyin.
  for (const char16_t* name : {u"张三", u"Bob", u"李四", u"阿明", u"Anna"}) Save(Person(name));
  Cache().LoadContacts(true, true);
  EXPECT_EQ(Names(Cache()),
            (std::vector<std::u16string>{u"阿明", u"Anna", u"Bob", u"李四", u"张三"}));
  // Names that begin with an emoji or a character the table cannot spell
  // sort with the digits, before the letters; everyday names by how they
  // are most likely read (朝阳 CHAO, 区 QU).
  for (const char16_t* name : {u"🐶狗狗医院", u"110", u"𠮷野家", u"朝阳医院", u"区政府"}) {
    // The second load replaces the first list rather than adding to it: each name appears once in
    // the expected list.
    Save(Person(name));
  }
  Cache().LoadContacts(true, true);
  EXPECT_EQ(Names(Cache()),
            (std::vector<std::u16string>{u"110", u"🐶狗狗医院", u"𠮷野家", u"阿明", u"Anna", u"Bob",
                                         u"朝阳医院", u"李四", u"区政府", u"张三"}));
  // One added later takes its place too: "#" alone before "# # #".
  const int32_t id = Save(Person(u"😀"));
  ASSERT_NE(Cache().AddContactByIdentifier(id), nullptr);
  EXPECT_EQ(Names(Cache())[0], u"😀");
}

TEST_F(ContactCacheTest, TheFirstContactLoadedKeepsASharedNumber) {
  // The store is read in file-as order: Bob before Carl.
  Save(Person(u"Carl", {{Field::Work, u"+86 139 1234 5678"}}));
  // The same number is stored in two spellings on two contacts. Whichever the load reads first
  // keeps it, whatever the spelling.
  Save(Person(u"Bob", {{Field::Mobile, u"13912345678"}}));
  Cache().LoadContacts(true, true);
  EXPECT_EQ(Find(Cache(), u"13912345678")->name, u"Bob");
  EXPECT_EQ(Find(Cache(), u"+8613912345678")->name, u"Bob");
}

TEST_F(ContactCacheTest, ShortNumbersAreFoundByTheirLastDigits) {
  Save(Person(u"Six", {{Field::Home, u"345678"}}));
  Save(Person(u"Seven", {{Field::Home, u"0345679"}}));
  Save(Person(u"Eight", {{Field::Home, u"12345680"}}));
  Cache().LoadContacts(true, true);
  // Each case pairs a caller number with the expected contact name, or null when nothing may
  // match.
  struct Case {
    std::u16string incoming;
    const char16_t* name;
  } cases[] = {
      {u"13912345678", u"Six"},       // only the last six digits match
      {u"345678", u"Six"},            // the number itself
      {u"45678", nullptr},            // five digits are no six-digit number
      {u"13900345679", u"Seven"},     // last seven
      {u"+8613912345680", u"Eight"},  // last eight
      {u"13912345679", nullptr},      // Seven holds seven digits: "0345679" is not "2345679"
      {u"", nullptr},
  };
  for (const Case& c : cases) {
    Contact* found = Find(Cache(), c.incoming);
    // A null name means no contact may be found. ASSERT_NE ends the test before a null result
    // would be dereferenced.
    if (!c.name) {
      EXPECT_EQ(found, nullptr) << ToUtf8(c.incoming);
    } else {
      ASSERT_NE(found, nullptr) << ToUtf8(c.incoming);
      EXPECT_EQ(found->name, c.name) << ToUtf8(c.incoming);
    }
  }
}

// Numbers that end alike share a key: the contact whose number agrees with
// more of the caller's answers, the first loaded among equals.
TEST_F(ContactCacheTest, OfContactsWhoseNumbersEndAlikeTheWholeNumberWins) {
  // Adam is loaded first (name order).
  Save(Person(u"Adam", {{Field::Mobile, u"13912345678"}}));
  // Zoe's mobile ends in the same eight digits as Adam's, and she also has a second, unrelated
  // work number.
  Save(Person(u"Zoe", {{Field::Mobile, u"135 1234 5678"}, {Field::Work, u"010 5555 1234"}}));
  Cache().LoadContacts(true, true);
  // 18812345678 agrees with 13912345678 and with 13512345678 only in the last eight digits.
  // Neither wins on length, so Adam, loaded first, answers.
  const struct {
    const char16_t* incoming;
    const char16_t* name;
  } cases[] = {
      {u"13512345678", u"Zoe"},     {u"+8613512345678", u"Zoe"}, {u"13912345678", u"Adam"},
      {u"+8613912345678", u"Adam"}, {u"18812345678", u"Adam"},  // as near to both: the first loaded
      {u"01055551234", u"Zoe"},
  };
  // Every case must find someone, since all six numbers share a key with a stored number.
  for (const auto& c : cases) {
    Contact* found = Find(Cache(), c.incoming);
    ASSERT_NE(found, nullptr) << ToUtf8(c.incoming);
    EXPECT_EQ(found->name, c.name) << ToUtf8(c.incoming);
  }
}

TEST_F(ContactCacheTest, EditingContactsThatShareANumberKeepsWhoTheCallerIs) {
  // The store gives its contacts in name order: Adam is loaded first.
  const int32_t second = Save(Person(u"Zoe", {{Field::Work, u"+86 139 1234 5678"}}));
  // Adam holds the plain form of Zoe's +86 number. Name order makes him the first loaded, hence
  // the owner of the shared number.
  const int32_t first = Save(Person(u"Adam", {{Field::Mobile, u"13912345678"}}));
  Cache().LoadContacts(true, true);
  ASSERT_EQ(Find(Cache(), u"13912345678")->id, first);
  // A separate store session edits the records behind the cache's back. Each edit then reaches the
  // cache either by an explicit refresh or by a change notice.
  auto session = phone_.device().contacts().Logon();
  // Renaming Adam to Zack moves him after Zoe in name order, and renaming Zoe to Abe moves her
  // before him. The owner of the number must not follow the new order.
  struct Edit {
    int32_t id;
    std::u16string name;
    bool byNotification;
  } edits[] = {{first, u"Zack", false},
               {second, u"Abe", false},  // now after each other
               {first, u"Adam", true},
               {second, u"Zoe", true}};
  for (const Edit& e : edits) {
    ContactItem item = *session->Find(OidRestriction(e.id));
    item.fileAs = e.name;
    ASSERT_TRUE(session->Save(item));
    // This uses the same notification parameter that a watched opening reports in
    // WatchedChangesFromAnotherOpeningReachTheCache.
    if (e.byNotification) {
      Cache().ApplyDatabaseChange({RecordChange::Changed, static_cast<RecordId>(e.id), 1978});
    } else {
      ASSERT_TRUE(Cache().RefreshContact(e.id, e.id));
    }
    // After every rename, by either path, the number still resolves to the contact that was loaded
    // first.
    EXPECT_EQ(Find(Cache(), u"13912345678")->id, first) << ToUtf8(e.name);
  }
  // The number leaves the first contact and comes back: the first loaded answers again.
  ContactItem adam = *session->Find(OidRestriction(first));
  // Taking the number away hands it to Zoe. Giving it back returns it to Adam, because he still
  // ranks as first loaded.
  adam.number(Field::Mobile) = u"13700000000";
  session->Save(adam);
  ASSERT_TRUE(Cache().RefreshContact(first, first));
  EXPECT_EQ(Find(Cache(), u"13912345678")->id, second);
  adam.number(Field::Mobile) = u"13912345678";
  session->Save(adam);
  ASSERT_TRUE(Cache().RefreshContact(first, first));
  EXPECT_EQ(Find(Cache(), u"13912345678")->id, first);
  // A contact added later never takes the number over.
  const int32_t third = Save(Person(u"Al", {{Field::Mobile, u"13912345678"}}));
  // A contact added after the load does not take over a number already owned.
  ASSERT_NE(Cache().AddContactByIdentifier(third), nullptr);
  EXPECT_EQ(Find(Cache(), u"13912345678")->id, first);
}

TEST_F(ContactCacheTest, TheSimEntriesAreReadAgainAlone) {
  Save(Person(u"Anna", {{Field::Mobile, u"111111"}}));
  // SIM entries go into phone-book slots. A slot written again replaces its entry, which is how
  // Bob becomes Bert below.
  test::PutSimEntry(phone_, 1, u"Bob", u"222222");
  Cache().LoadContacts(true, true);
  test::PutSimEntry(phone_, 1, u"Bert", u"222222");
  test::PutSimEntry(phone_, 2, u"曾小贤", u"333333");
  // Only the SIM is read again. Anna from the store stays, the entry in slot 1 takes its new name,
  // and slot 2 is added in name order.
  Cache().RefreshSimEntries();
  EXPECT_EQ(Names(Cache()), (std::vector<std::u16string>{u"Anna", u"Bert", u"曾小贤"}));
  EXPECT_EQ(Find(Cache(), u"222222")->name, u"Bert");
  // 曾 is spelt ZENG here. APinyinTableChangedBetweenLoadsIsReadAgain shows this comes from the
  // reading table.
  EXPECT_EQ(Find(Cache(), u"333333")->searchKey, u"ZENG XIAO XIAN");
  // Deleting slot 1 on the SIM, then refreshing, drops Bert and his number from the cache.
  ASSERT_TRUE(phone_.device().sim().Open()->Delete(kSimPhoneBookStorage, 1));
  Cache().RefreshSimEntries();
  EXPECT_EQ(Find(Cache(), u"222222"), nullptr);
  EXPECT_EQ(Names(Cache()), (std::vector<std::u16string>{u"Anna", u"曾小贤"}));
}

TEST_F(ContactCacheTest, ANumberOfNoDigitsNeverMatchesAMissingCallerId) {
  // A number with only the digits 12. The test shows it never matches an empty or unknown caller.
  Save(Person(u"Desk", {{Field::Work, u"ext. 12"}}));
  Cache().LoadContacts(true, true);
  EXPECT_EQ(Find(Cache(), u""), nullptr);
  // Both an explicit zero length and a negative length find nothing, whatever the text.
  EXPECT_EQ(Cache().FindContactByNumber(u"", 0), nullptr);
  EXPECT_EQ(Cache().FindContactByNumber(u"12", -1), nullptr);
  // The contact keeps its work flag even though its number gave no useful key.
  std::vector<uint32_t> flags;
  Cache().ForEachContact([&](Contact& c) { flags.push_back(c.flags); });
  EXPECT_EQ(flags, std::vector<uint32_t>{kNumberWork});  // the number is still the contact's
}

TEST_F(ContactCacheTest, SimEntriesAreReadAndSurviveARefreshWithoutTheSim) {
  Save(Person(u"Anna", {{Field::Mobile, u"111111"}}));
  test::PutSimEntry(phone_, 3, u"李四", u"13800138000");
  test::PutSimEntry(phone_, 1, u"Bob", u"222222");
  Cache().LoadContacts(true, true);
  Contact* li = Find(Cache(), u"13800138000");
  ASSERT_NE(li, nullptr);
  // SIM ids derive from the slot: slot 3 gives -5, slot 1 gives -3, and later slot 4 gives -6 and
  // slot 5 gives -7. So the id is minus the slot minus two.
  EXPECT_EQ(li->id, -5);
  EXPECT_EQ(li->flags, kContactSimEntry | kNumberMobile);
  EXPECT_EQ(li->simNumber, u"13800138000");
  EXPECT_EQ(li->searchKey, u"LI SI");
  EXPECT_EQ(Names(Cache()), (std::vector<std::u16string>{u"Anna", u"Bob", u"李四"}));

  // The refresh command: the SIM is not read again, its entries stay and are still found.
  phone_.device().sim().SetUnavailable(true);
  // Carl is added to the store while the SIM cannot be read.
  Save(Person(u"Carl", {{Field::Mobile, u"333333"}}));
  Cache().LoadContacts(false, false);
  EXPECT_EQ(Names(Cache()), (std::vector<std::u16string>{u"Anna", u"Bob", u"Carl", u"李四"}));
  ASSERT_NE(Find(Cache(), u"13800138000"), nullptr);
  EXPECT_EQ(Find(Cache(), u"13800138000")->id, -5);
  EXPECT_EQ(Find(Cache(), u"222222")->id, -3);

  // A full load without a readable SIM has no SIM entries.
  Cache().LoadContacts(true, true);
  // The full load with the SIM unavailable drops Bob and 李四, while the store contacts Anna and
  // Carl remain.
  EXPECT_EQ(Names(Cache()), (std::vector<std::u16string>{u"Anna", u"Carl"}));
  EXPECT_EQ(Find(Cache(), u"13800138000"), nullptr);
}

// Whether a contact missing from the cache is really gone from the phone:
// only when the last load read its source.
TEST_F(ContactCacheTest, TheCacheTellsWhetherItReadTheStoreAndTheSim) {
  // 7 stands for any store id and -3 for a SIM id. SourceRead tells whether the last load actually
  // read the source of such an id.
  const auto read = [this] { return std::pair(Cache().SourceRead(7), Cache().SourceRead(-3)); };
  EXPECT_EQ(read(), std::pair(false, false));  // nothing loaded yet
  Cache().LoadContacts(true, true);
  EXPECT_EQ(read(), std::pair(true, true));

  phone_.device().sim().SetUnavailable(true);
  // Traced: the partial load keeps the earlier SIM read, so -3 still counts as read.
  Cache().LoadContacts(false, false);  // the SIM entries of the last read stay
  EXPECT_EQ(read(), std::pair(true, true));
  // An explicit SIM refresh while the SIM is unavailable marks the SIM unread, and the next
  // partial load keeps it so.
  Cache().RefreshSimEntries();
  EXPECT_EQ(read(), std::pair(true, false));
  Cache().LoadContacts(false, false);
  EXPECT_EQ(read(), std::pair(true, false));
  phone_.device().sim().SetUnavailable(false);
  // The SIM is readable again, but with false as the second argument the full load leaves SIM
  // entries out, so -3 stays unread.
  Cache().LoadContacts(true, false);  // a full load without the SIM has none of it
  EXPECT_EQ(read(), std::pair(true, false));
  Cache().LoadContacts(true, true);
  EXPECT_EQ(read(), std::pair(true, true));
}

TEST_F(ContactCacheTest, ReadingTheSimAgainDoesNotDoubleItsEntries) {
  test::PutSimEntry(phone_, 2, u"Bob", u"222222");
  Cache().LoadContacts(true, true);
  // A partial load that reads the SIM again replaces its entries instead of adding them twice.
  Cache().LoadContacts(false, true);
  EXPECT_EQ(Names(Cache()), std::vector<std::u16string>{u"Bob"});
}

TEST_F(ContactCacheTest, CategoriesAreNamedOnceInOrderOfFirstAppearance) {
  ContactItem a = Person(u"A");
  a.categories = u"Family, Work";
  ContactItem b = Person(u"B");
  // Spaces around a name are trimmed and empty pieces between or after commas are skipped. Work
  // reuses index 1 and Friends gets the next free index, 2.
  b.categories = u" Work ,,Friends,";
  ContactItem c = Person(u"C");
  Save(a);
  Save(b);
  Save(c);
  Cache().LoadContacts(true, true);
  EXPECT_EQ(Cache().Categories(), (std::vector<std::u16string>{u"Family", u"Work", u"Friends"}));
  std::vector<std::vector<int>> indexes;
  Cache().ForEachContact([&](Contact& contact) { indexes.push_back(contact.categories); });
  // The index lists follow name order A, B, C. C has no categories, so its list is empty.
  EXPECT_EQ(indexes, (std::vector<std::vector<int>>{{0, 1}, {1, 2}, {}}));
}

TEST_F(ContactCacheTest, RecordsThatAreNoContactsAreLeftOut) {
  Save(Person(u"Anna"));
  // Raw records are written straight into the contacts database, bypassing the ContactItem helper.
  auto db = OpenContactsDatabase(phone_.device().records(), phone_.device().info().Os());
  // This record has a company but no file-as name, and the load leaves it out.
  const RecordId noName =
      db->Write(0, std::vector{RecordProperty::Text(contactdb::kCompany, u"X")});
  const RecordId bare =
      db->Write(0, std::vector{RecordProperty::Text(contactdb::kFileAs, u"Bare")});
  ASSERT_NE(noName, 0u);
  Cache().LoadContacts(true, true);
  EXPECT_EQ(Names(Cache()), (std::vector<std::u16string>{u"Anna", u"Bare"}));
  // The record has no contact identifier of its own, so the cache uses the record id for both
  // lookup and picture.
  Contact* b = Cache().FindContactById(static_cast<int32_t>(bare));  // no identifier: its record
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->pictureId, static_cast<int32_t>(bare));
}

TEST_F(ContactCacheTest, WithoutThePinyinTableChineseNamesHaveNoSpelling) {
  // Removing both table files leaves no way to spell Chinese.
  ASSERT_TRUE(phone_.files().DeleteFile(u"\\Program Files\\Orvane\\pyout.src"));
  ASSERT_TRUE(phone_.files().DeleteFile(u"\\Program Files\\Orvane\\pyword.src"));
  Save(Person(u"张三"));
  Save(Person(u"Anna 2"));
  Cache().LoadContacts(true, true);
  std::vector<std::u16string> keys;
  Cache().ForEachContact([&](Contact& c) { keys.push_back(c.searchKey); });
  // The Chinese name's key is a lone space. Anna 2 gets one token per character, with _ where the
  // space was and # for the digit.
  EXPECT_EQ(keys, (std::vector<std::u16string>{u" ", u"A N N A _ #"}));
}

TEST_F(ContactCacheTest, APinyinTableChangedBetweenLoadsIsReadAgain) {
  Save(Person(u"曾小贤"));
  const auto key = [&] {
    std::u16string out;
    Cache().ForEachContact([&](Contact& c) { out = c.searchKey; });
    return out;
  };
  Cache().LoadContacts(true, true);
  EXPECT_EQ(key(), u"ZENG XIAO XIAN");
  // Without the reading table the surname reads as its character does.
  ASSERT_TRUE(phone_.files().DeleteFile(u"\\Program Files\\Orvane\\pyword.src"));
  Cache().LoadContacts(true, true);
  EXPECT_EQ(key(), u"CENG XIAO XIAN");
  // A table put back (another one of the same size would do) is read again.
  test::InstallPinyinTable(phone_);
  Cache().LoadContacts(true, true);
  EXPECT_EQ(key(), u"ZENG XIAO XIAN");
}

// Stands in for the rule store: checks what the directory offers when it is
// asked to link, and links one group by member name.
class NameLinker : public ContactLinker {
 public:
  // Holds references, so the cache, the rule and the linker must all outlive its use as the
  // cache's linker.
  NameLinker(ContactCache& cache, GroupRule& group, std::u16string member)
      : cache_(cache), group_(group), member_(std::move(member)) {}
  // The argument records whether the cache asked for a full relink. The calls vector keeps each
  // request in order.
  void LinkContacts(bool full) override {
    calls.push_back(full);
    // A second thread tries the lock, so the result shows whether the cache holds it during the
    // call. On the calling thread the answer would depend on the lock's kind. A successful try is
    // released at once.
    std::thread([this] {
      locked = !cache_.Lock().try_lock();  // another thread cannot have it now
      if (!locked) cache_.Lock().unlock();
    }).join();
    order.clear();
    cache_.ForEachContact([&](Contact& c) {
      order.push_back(c.name);
      keys.push_back(c.searchKey);
      // A full relink first clears every link, so stale links from an earlier load cannot survive.
      if (full) c.group = nullptr;
      // Only an unlinked contact with the member's name is linked. linkedId ends as the id of the
      // last such contact in iteration order.
      if (!c.group && c.name == member_) {
        c.group = &group_;
        linkedId = c.id;
      }
    });
  }
  // Test-visible record of the calls: arguments, lock state, the iteration order and search keys
  // seen, and the contact linked.
  std::vector<bool> calls;
  bool locked = false;
  std::vector<std::u16string> order, keys;
  int32_t linkedId = 0;

 private:
  ContactCache& cache_;
  GroupRule& group_;
  std::u16string member_;
};

TEST_F(ContactCacheTest, TheLinkerRunsLastWithTheSortedContactsAndFindsARecreatedContact) {
  GroupRule friends{u"Friends"};
  const int32_t old = Save(Person(u"Anna", {{Field::Mobile, u"139 1111 2222"}}));
  Save(Person(u"张三"));
  NameLinker linker(Cache(), friends, u"Anna");
  Cache().SetLinker(&linker);
  // The full load calls the linker once with true while holding the lock, after sorting: Anna
  // before 张三.
  Cache().LoadContacts(true, true);
  EXPECT_EQ(linker.calls, std::vector<bool>{true});
  EXPECT_TRUE(linker.locked);
  EXPECT_EQ(linker.order, (std::vector<std::u16string>{u"Anna", u"张三"}));
  EXPECT_EQ(linker.linkedId, old);

  // Anna is deleted and made again: a new identifier, the same name.
  auto session = phone_.device().contacts().Logon();
  ASSERT_TRUE(session->Delete(old));
  const int32_t again = Save(Person(u"Anna", {{Field::Mobile, u"139 1111 2222"}}));
  ASSERT_NE(again, old);
  // The partial load asks for a relink without clearing. The recreated Anna has no group yet, so
  // she is linked under her new id.
  Cache().LoadContacts(false, false);
  EXPECT_EQ(linker.calls, (std::vector<bool>{true, false}));
  EXPECT_EQ(linker.linkedId, again);
  Contact* anna = Find(Cache(), u"13911112222");
  ASSERT_NE(anna, nullptr);
  EXPECT_EQ(anna->id, again);
  EXPECT_EQ(anna->group, &friends);
}

TEST_F(ContactCacheTest, ClearingGroupLinks) {
  GroupRule a{u"A"}, b{u"B"};
  for (const char16_t* name : {u"1", u"2", u"3"}) Save(Person(name));
  struct Case {
    const GroupRule* rule;
    bool keepOthers;
    std::vector<const GroupRule*> after;
  } cases[] = {
      {&a, true, {nullptr, &b, nullptr}},
      {&a, false, {nullptr, nullptr, nullptr}},
      {nullptr, true, {&a, &b, nullptr}},
      {nullptr, false, {nullptr, nullptr, nullptr}},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh full load and assigns a, b and no group to contacts 1, 2 and 3
    // in that order.
    Cache().LoadContacts(true, true);
    std::vector<GroupRule*> groups = {&a, &b, nullptr};
    size_t i = 0;
    Cache().ForEachContact([&](Contact& contact) { contact.group = groups[i++]; });
    // From the expectations: a rule clears only that rule's links when keepOthers is true and
    // every link otherwise; null with keepOthers clears nothing, and null without it clears all.
    Cache().ClearGroupLinks(c.rule, c.keepOthers);
    std::vector<const GroupRule*> after;
    Cache().ForEachContact([&](Contact& contact) { after.push_back(contact.group); });
    EXPECT_EQ(after, c.after);
  }
}

TEST_F(ContactCacheTest, RefreshAddAndRemoveKeepTheCacheCurrent) {
  const int32_t anna = Save(Person(u"Anna", {{Field::Mobile, u"111111"}}));
  Save(Person(u"Carl", {{Field::Mobile, u"333333"}}));
  Cache().LoadContacts(true, true);
  // The pointer is kept to prove that the refresh below edits the same object instead of replacing
  // it.
  Contact* kept = Cache().FindContactById(anna);

  // Renamed, another number: re-read in place, moved to its place in name order.
  auto session = phone_.device().contacts().Logon();
  ContactItem item = *session->Find(OidRestriction(anna));
  item.fileAs = u"Dora";
  item.number(Field::Mobile) = u"444444";
  ASSERT_TRUE(session->Save(item));
  // Returns true while the record still exists. The old number stops matching and the rename moves
  // the contact after Carl.
  EXPECT_TRUE(Cache().RefreshContact(anna, anna));
  EXPECT_EQ(Cache().FindContactById(anna), kept);
  EXPECT_EQ(Names(Cache()), (std::vector<std::u16string>{u"Carl", u"Dora"}));
  EXPECT_EQ(Find(Cache(), u"111111"), nullptr);
  EXPECT_EQ(Find(Cache(), u"444444"), kept);

  // A new contact of the store.
  const int32_t bob = Save(Person(u"Bob", {{Field::Work, u"222222"}}));
  // Inserted at its place in name order, ahead of Carl and Dora.
  Contact* added = Cache().AddContactByIdentifier(bob);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(Names(Cache()), (std::vector<std::u16string>{u"Bob", u"Carl", u"Dora"}));
  EXPECT_EQ(Find(Cache(), u"222222"), added);
  // Asking again for an id already cached returns the cached contact. 9999 is not in the store, so
  // it gives null.
  EXPECT_EQ(Cache().AddContactByIdentifier(bob), added);  // no second copy
  EXPECT_EQ(Cache().size(), 3u);
  EXPECT_EQ(Cache().AddContactByIdentifier(9999), nullptr);

  // Deleted from the store: a refresh drops it.
  ASSERT_TRUE(session->Delete(bob));
  // A record gone from the store makes the refresh return false and drop the contact, along with
  // its number key.
  EXPECT_FALSE(Cache().RefreshContact(bob, bob));
  EXPECT_EQ(Cache().FindContactById(bob), nullptr);
  EXPECT_EQ(Find(Cache(), u"222222"), nullptr);

  // For store contacts the picture id equals the id, so this removes Dora once. The second call
  // finds nothing.
  EXPECT_TRUE(Cache().RemoveContactByPictureId(anna));
  EXPECT_FALSE(Cache().RemoveContactByPictureId(anna));
  EXPECT_EQ(Names(Cache()), std::vector<std::u16string>{u"Carl"});
  EXPECT_FALSE(Cache().RefreshContact(12345, 12345));
}

TEST_F(ContactCacheTest, RemovingOneSimEntryLeavesTheOthers) {
  test::PutSimEntry(phone_, 1, u"A", u"111111");
  test::PutSimEntry(phone_, 2, u"B", u"222222");
  Cache().LoadContacts(true, true);
  Contact* b = Find(Cache(), u"222222");
  ASSERT_NE(b, nullptr);
  // A SIM entry is removed by its own picture id, and only that entry goes.
  EXPECT_TRUE(Cache().RemoveContactByPictureId(b->pictureId));
  EXPECT_EQ(Names(Cache()), std::vector<std::u16string>{u"A"});
}

TEST_F(ContactCacheTest, SimEntriesAreEditedAndDeletedOnTheSim) {
  test::PutSimEntry(phone_, 4, u"Old", u"111111");
  test::PutSimEntry(phone_, 5, u"Zed", u"555555");
  Cache().LoadContacts(true, true);
  // Id -6 is slot 4. The SIM slot is rewritten with the new name and number, and the cached entry
  // follows, now sorted as LI SI before Zed.
  ASSERT_TRUE(Cache().SaveSimEntry(-6, u"李四", u"13800138000"));
  const auto entry = phone_.device().sim().Open()->Read(kSimPhoneBookStorage, 4);
  EXPECT_EQ(entry->text, u"李四");
  EXPECT_EQ(entry->number, u"13800138000");
  EXPECT_EQ(Find(Cache(), u"111111"), nullptr);
  ASSERT_NE(Find(Cache(), u"13800138000"), nullptr);
  EXPECT_EQ(Find(Cache(), u"13800138000")->name, u"李四");
  EXPECT_EQ(Names(Cache()), (std::vector<std::u16string>{u"李四", u"Zed"}));  // LI SI, Z E D
  // A 300-character name is accepted, but the cached name keeps only 256 characters.
  ASSERT_TRUE(Cache().SaveSimEntry(-6, std::u16string(300, u'x'), u"13800138000"));
  EXPECT_EQ(Cache().FindContactById(-6)->name, std::u16string(256, u'x'));

  // Id -7 is slot 5. The entry is deleted on the SIM itself and from the cache.
  EXPECT_TRUE(Cache().DeleteContact(-7));
  EXPECT_FALSE(phone_.device().sim().Open()->Read(kSimPhoneBookStorage, 5));
  EXPECT_EQ(Cache().FindContactById(-7), nullptr);

  const int32_t anna = Save(Person(u"Anna"));
  // Loads Anna into the cache so that DeleteContact can find her. Deleting her removes the record
  // from the store, and a second delete returns false.
  Cache().LoadContacts(false, false);
  EXPECT_TRUE(Cache().DeleteContact(anna));
  EXPECT_FALSE(phone_.device().contacts().Logon()->Find(OidRestriction(anna)));
  EXPECT_FALSE(Cache().DeleteContact(anna));
  // SaveSimEntry refuses a store contact's id.
  EXPECT_FALSE(Cache().SaveSimEntry(anna, u"x", u"1"));
}

TEST_F(ContactCacheTest, DatabaseNotificationsUpdateTheCache) {
  Cache().LoadContacts(true, true);
  const int32_t id = Save(Person(u"Anna", {{Field::Mobile, u"111111"}}));
  // A Created notice adds the new record. Sent again later for a record already cached, it adds no
  // copy.
  Cache().ApplyDatabaseChange({RecordChange::Created, static_cast<RecordId>(id), 1978});
  ASSERT_NE(Find(Cache(), u"111111"), nullptr);

  auto session = phone_.device().contacts().Logon();
  ContactItem item = *session->Find(OidRestriction(id));
  item.number(Field::Mobile) = u"222222";
  session->Save(item);
  // A Changed notice re-reads the record, replacing the old number's key with the new one.
  Cache().ApplyDatabaseChange({RecordChange::Changed, static_cast<RecordId>(id), 1978});
  EXPECT_EQ(Find(Cache(), u"111111"), nullptr);
  ASSERT_NE(Find(Cache(), u"222222"), nullptr);
  Cache().ApplyDatabaseChange({RecordChange::Created, static_cast<RecordId>(id), 1978});
  EXPECT_EQ(Cache().size(), 1u);

  session->Delete(id);
  Cache().ApplyDatabaseChange({RecordChange::Deleted, static_cast<RecordId>(id), 1978});
  EXPECT_EQ(Cache().size(), 0u);
  // A notice for a record the cache does not hold changes nothing.
  Cache().ApplyDatabaseChange({RecordChange::Changed, 999, 1978});  // unknown record: nothing
  EXPECT_EQ(Cache().size(), 0u);
}

TEST_F(ContactCacheTest, ContactPicturesComeFittedFromTheDatabase) {
  // A 40×20 blue PNG, so the fitted sizes below can be worked out by hand.
  QImage image(40, 20, QImage::Format_RGB32);
  image.fill(qRgb(0, 0, 255));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(image.save(&buffer, "PNG"));
  ContactItem anna = Person(u"Anna");
  anna.picture = std::vector<uint8_t>(png.begin(), png.end());
  const int32_t withPicture = Save(anna);
  const int32_t without = Save(Person(u"Bob"));
  ContactItem junk = Person(u"Carl");
  junk.picture = std::vector<uint8_t>{1, 2, 3};
  const int32_t broken = Save(junk);

  // The two numbers give a bounding box, and a zero box keeps the picture's own size. 30×30 scales
  // by 0.75 to 30×15. 100×10 scales by 0.5 to 20×10. Missing or junk pictures, an unknown id and a
  // SIM id give none.
  struct Case {
    int32_t id;
    int width, height;
    std::optional<PictureSize> expected;
  } cases[] = {
      {withPicture, 0, 0, PictureSize{40, 20}},    // its own size
      {withPicture, 30, 30, PictureSize{30, 15}},  // fitted by width
      {withPicture, 100, 10, PictureSize{20, 10}},
      {without, 30, 30, std::nullopt},
      {broken, 30, 30, std::nullopt},
      {4242, 30, 30, std::nullopt},
      {-3, 30, 30, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto bitmap = Cache().LoadContactPicture(c.id, c.width, c.height);
    ASSERT_EQ(bitmap.has_value(), c.expected.has_value()) << c.id;
    if (!bitmap) continue;
    EXPECT_EQ((PictureSize{bitmap->width, bitmap->height}), *c.expected);
    // qRgb(0, 0, 255) is the ARGB value 0xFF0000FF, so the centre pixel shows the image really was
    // decoded and scaled.
    EXPECT_EQ(bitmap->At(bitmap->width / 2, bitmap->height / 2), 0xFF0000FFu);
  }
}

TEST_F(ContactCacheTest, TheCardIsShownByThePhone) {
  const int32_t id = Save(Person(u"Anna"));
  std::vector<int32_t> shown;
  // The phone's card handler records which contact it was asked to show. An unknown id never
  // reaches it, and an unavailable store makes the call fail.
  phone_.device().contacts().SetCardHandler([&](const ContactItem& item) {
    shown.push_back(item.oid);
    return true;
  });
  EXPECT_TRUE(Cache().ShowContactCard(id));
  EXPECT_FALSE(Cache().ShowContactCard(id + 1));
  EXPECT_EQ(shown, std::vector<int32_t>{id});
  phone_.device().contacts().SetUnavailable(true);
  EXPECT_FALSE(Cache().ShowContactCard(id));
}

TEST_F(ContactCacheTest, WatchedChangesFromAnotherOpeningReachTheCache) {
  Cache().LoadContacts(true, true);
  // Passes each notice on to the cache and also records it, so the test can wait for delivery
  // before looking the contact up.
  struct Forward : DatabaseNotificationTarget {
    explicit Forward(ContactCache& c) : cache(c) {}
    void OnDatabaseNotification(const DatabaseNotification& n) override {
      cache.ApplyDatabaseChange(n);
      recorder.OnDatabaseNotification(n);
    }
    ContactCache& cache;
    test::NotificationRecorder recorder;
  } forward(Cache());
  // This opening is watched, with the notification parameter whose value the test expects back
  // below.
  auto watched = OpenContactsDatabase(phone_.device().records(), phone_.device().info().Os(),
                                      &forward, kContactsNotificationParameter);
  ASSERT_TRUE(watched);
  Cache().UseContactsDatabase(watched.get());

  // A second opening of the device writes the contact, so the change arrives only through the
  // watched notification.
  auto other = phone_.OpenAgain();
  ContactItem item = Person(u"张三", {{Field::Mobile, u"139 1234 5678"}});
  ASSERT_TRUE(other->contacts().Logon()->Save(item));
  // Waits for exactly one notice before checking the cache, so the lookup cannot race the
  // delivery.
  const auto got = forward.recorder.WaitFor(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].parameter, 1978u);
  Contact* zhang = Find(Cache(), u"+8613912345678");
  ASSERT_NE(zhang, nullptr);
  EXPECT_EQ(zhang->name, u"张三");
  // Detaches the watched database before it and forward are destroyed at the end of the scope, so
  // the cache holds no dangling pointer.
  Cache().UseContactsDatabase(nullptr);
}

TEST_F(ContactCacheTest, LookupsRunWhileTheCacheReloadsAndChanges) {
  for (int i = 0; i < 50; ++i) {
    // Fifty contacts whose mobile numbers end in 1000 to 1049. P25 therefore owns 13900001025.
    Save(Person(u"P" + ToU16(std::to_string(i)),
                {{Field::Mobile, u"1390000" + ToU16(std::to_string(1000 + i))}}));
  }
  Cache().LoadContacts(true, true);
  std::atomic<bool> stop{false};
  std::atomic<int> found{0};
  std::thread reader([&] {
    while (!stop) {
      // The reader takes the cache's lock for each lookup, so it only sees the cache between
      // reloads and changes.
      std::lock_guard lock(Cache().Lock());
      // Counts only correct answers. A found contact with another name would not add to the count.
      if (Contact* c = Find(Cache(), u"13900001025")) found += c->name == u"P25";
    }
  });
  for (int round = 0; round < 5; ++round) {
    // Alternates full and partial loads, each followed by a change notice for record 3, while the
    // reader keeps looking up.
    Cache().LoadContacts(round % 2 == 0, true);
    Cache().ApplyDatabaseChange({RecordChange::Changed, 3, 1978});
  }
  stop = true;
  reader.join();
  EXPECT_GT(found.load(), 0);
}

class OlderPlatformCacheTest : public ContactCacheTest {
 protected:
  static device::DeviceOptions Older() {
    device::DeviceOptions options;
    // This OS version and platform type select the older object-model path in these tests.
    options.os = OsVersion{4, 21};
    options.platformType = "SmartPhone";
    return options;
  }
  OlderPlatformCacheTest() : ContactCacheTest(Older()) {}
};

TEST_F(OlderPlatformCacheTest, ContactsComeThroughTheObjectModel) {
  ContactItem anna = Person(u"Anna", {{Field::Pager, u"777777"}, {Field::Mobile, u"111111"}});
  anna.categories = u"Work";
  anna.company = u"Kestrum";
  anna.picture = std::vector<uint8_t>{1};
  const int32_t id = Save(anna);
  Save(Person(u"张三"));
  Save(Person(u"bob"));
  test::PutSimEntry(phone_, 1, u"Zed", u"999999");
  // Pager and mobile are both stored, the SIM entry is read as well, and the store comes through
  // the object model instead of the record database.
  Cache().LoadContacts(true, true);
  // Not a PocketPC: Latin names by code unit before Chinese ones.
  EXPECT_EQ(Names(Cache()), (std::vector<std::u16string>{u"Anna", u"Zed", u"bob", u"张三"}));
  Contact* c = Find(Cache(), u"777777");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->id, id);
  EXPECT_EQ(c->pictureId, id);
  // The picture is set, yet here the flags hold only the two number kinds.
  EXPECT_EQ(c->flags, kNumberMobile | kNumberPager);
  EXPECT_EQ(c->company, u"Kestrum");
  EXPECT_EQ(c->categories, std::vector<int>{0});
  EXPECT_EQ(Find(Cache(), u"111111"), c);

  auto session = phone_.device().contacts().Logon();
  ContactItem item = *session->Find(OidRestriction(id));
  item.fileAs = u"Anne";
  session->Save(item);
  EXPECT_TRUE(Cache().RefreshContact(id, id));
  EXPECT_EQ(Cache().FindContactById(id)->name, u"Anne");
  Cache().ApplyDatabaseChange({RecordChange::Deleted, static_cast<RecordId>(id), 1978});
  EXPECT_EQ(Cache().FindContactById(id), nullptr);
}

TEST_F(OlderPlatformCacheTest, WithoutTheObjectModelOnlyTheSimIsRead) {
  Save(Person(u"Anna"));
  test::PutSimEntry(phone_, 1, u"Zed", u"999999");
  // With the store unavailable, a full load still reads the SIM. SourceRead then reports the store
  // unread and the SIM read.
  phone_.device().contacts().SetUnavailable(true);
  Cache().LoadContacts(true, true);
  EXPECT_EQ(Names(Cache()), std::vector<std::u16string>{u"Zed"});
  EXPECT_FALSE(Cache().SourceRead(7));
  EXPECT_TRUE(Cache().SourceRead(-3));
}

}  // namespace
}  // namespace orvane
