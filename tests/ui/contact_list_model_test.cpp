/*
 * Checks ContactListModel, which fills rows from a ContactDirectory plus listed numbers, builds
 * each entry's search keys on an indexing run that goes on while the caller continues, and narrows
 * and reorders the rows as keys are typed. The fixture installs the pinyin table on a TestDevice
 * and feeds contacts through ListDirectory; each Model call fills the list and waits for indexing
 * before keys are typed, since entries without keys match nothing. Cases cover keypad digits and
 * keyboard letters in full-spelling and first-letter modes, several readings of a character,
 * non-Latin letters, display flags, filters and check marks. GatedFiles holds file opens back so
 * tests can act while indexing is still under way.
 */
#include "ui/contact_list_model.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>

#include "base/text.h"
#include "resources/string_table.h"
#include "tests/support/contact_fixtures.h"
#include "tests/support/forwarding_file_system.h"

namespace orvane {

// An empty definition in orvane, enough for a test to take the address of one and set it as a
// contact's group.
struct GroupRule {};

namespace {

// Folder the model and the pinyin table are read from; a test deletes kTable to run without the
// table.
constexpr char16_t kFolder[] = u"\\Program Files\\Orvane\\";
constexpr char16_t kTable[] = u"\\Program Files\\Orvane\\pyout.src";

// A plain list of contacts as the directory.
class ListDirectory : public ContactDirectory {
 public:
  // Adds a contact with the given name, flags and categories and returns it for further setting,
  // as Carl's group is set below.
  Contact& Add(std::u16string name, uint32_t flags = 0, std::vector<int> categories = {}) {
    Contact& c = contacts_.emplace_back();
    // Ids count from 1 in the order of adding, which the exclusion filter {1, 4} relies on to mean
    // Anna and Dora.
    c.id = static_cast<int32_t>(contacts_.size());
    c.name = std::move(name);
    c.flags = flags;
    c.categories = std::move(categories);
    return c;
  }
  std::recursive_mutex& Lock() override { return mutex_; }
  // Number lookups always find nothing and every source reads as read; the list is reached through
  // ForEachContact.
  Contact* FindContactByNumber(std::u16string_view, int) override { return nullptr; }
  void ForEachContact(const std::function<void(Contact&)>& visit) override {
    for (Contact& c : contacts_) visit(c);
  }
  bool SourceRead(int32_t) override { return true; }

 private:
  std::recursive_mutex mutex_;
  // A deque, so the references Add returns stay valid as more contacts are added.
  std::deque<Contact> contacts_;
};

class ContactListModelTest : public ::testing::Test {
 protected:
  // The pinyin table files go onto the test device before any model loads them.
  ContactListModelTest() { test::InstallPinyinTable(phone_); }

  std::unique_ptr<ContactListModel> Model(bool fullSpelling, uint32_t flags = kListGroupedContacts,
                                          std::vector<NumberWithoutContact> listed = {},
                                          ListFilter filter = {}) {
    auto model =
        std::make_unique<ContactListModel>(&phone_.files(), kFolder, flags, fullSpelling, true);
    model->Fill(directory_, listed, filter);
    // Waiting for indexing before returning matters: typed keys hide entries whose keys are not
    // yet built.
    model->WaitIndexed();
    return model;
  }
  static std::vector<std::u16string> Rows(const ContactListModel& model) {
    std::vector<std::u16string> out;
    for (const auto* e : model.rows()) out.push_back(e->name);
    return out;
  }
  static void Type(ContactListModel& model, std::u16string_view keys) {
    // Every character goes through HandleKey, so '.', '~', kKeyBackspace and kKeyClear act as
    // commands rather than search keys.
    for (char16_t k : keys) model.HandleKey(k);
  }

  const PinyinTable& Table() {
    // Loaded once on first use, from the same folder the models read.
    if (table_.empty()) table_ = PinyinTable::Load(phone_.files(), kFolder);
    return table_;
  }

  test::TestDevice phone_;
  ListDirectory directory_;
  PinyinTable table_;
};

TEST_F(ContactListModelTest, ZhangSanIsFoundByFirstLettersOrFullSpelling) {
  directory_.Add(u"张三");
  directory_.Add(u"Bob");
  // position is where the match begins: in first-letter mode the character, in full mode the digit
  // within ZHANGSAN; the length is always the number of keys typed.
  struct Case {
    bool full;
    std::u16string keys;
    bool found;
    int position;
  } cases[] = {
      {false, u"97", true, 0},      {false, u"9", true, 0},      {false, u"7", true, 1},
      {false, u"79", false, -1},    {true, u"94264", true, 0},   {true, u"726", true, 5},
      {true, u"94264726", true, 0}, {true, u"4", false, -1},     {true, u"42", false, -1},
      {true, u"264", false, -1},    {true, u"9426472", true, 0},
  };
  // By first letters 97 is Z S, 7 alone finds SAN at character 1, and 79 fails since order counts.
  // In full mode 94264 is ZHANG and 726 is SAN at digit 5, after the five of ZHANG; 4, 42 and 264
  // start inside ZHANG and find nothing, while 9426472 stops part way into SAN and still matches.
  for (const Case& c : cases) {
    auto model = Model(c.full);
    Type(*model, c.keys);
    const std::string what = (c.full ? "full " : "first ") + ToUtf8(c.keys);
    const auto& rows = model->rows();
    const auto it =
        std::find_if(rows.begin(), rows.end(), [](const auto* e) { return e->name == u"张三"; });
    ASSERT_EQ(it != rows.end(), c.found) << what;
    if (c.found) {
      EXPECT_EQ((*it)->matchPosition, c.position) << what;
      EXPECT_EQ((*it)->matchLength, static_cast<int>(c.keys.size())) << what;
    }
  }
}

TEST_F(ContactListModelTest, SpacesAndDigitsOfNamesHaveTheirOwnKeys) {
  directory_.Add(u"Anna Li");
  directory_.Add(u"R2-D2");
  directory_.Add(u"Anna");
  struct Case {
    std::u16string keys;
    std::vector<std::u16string> rows;
  } cases[] = {
      {u"1", {u"Anna Li"}},
      {u"2662154", {u"Anna Li"}},
      {u"#", {u"R2-D2"}},
      {u"7#3#", {u"R2-D2"}},
      {u"2662", {u"Anna", u"Anna Li"}},  // re-ordered: the shorter name
                                         // first
      {u"5", {u"Anna Li"}},              // L begins a character
  };
  // In full spelling a space takes key 1 (2662154 is A N N A, space, L I), a digit in a name takes
  // # (7#3# is R 2 D 2, the hyphen skipped), and a match may start at any word, so 5 finds the L
  // of Li.
  for (const Case& c : cases) {
    auto model = Model(true);
    Type(*model, c.keys);
    EXPECT_EQ(Rows(*model), c.rows) << ToUtf8(c.keys);
  }
}

TEST_F(ContactListModelTest, KeyboardLettersMustBeTheLetterAtTheirPlace) {
  directory_.Add(u"张三");
  directory_.Add(u"Pan");
  struct Case {
    bool full;
    std::u16string keys;
    std::vector<std::u16string> rows;
  } cases[] = {
      {false, u"s", {u"张三"}},  // S of SAN; the P of Pan is on the same key
      {false, u"p", {u"Pan"}},
      {false, u"zs", {u"张三"}},
      {false, u"zr", {}},  // R shares the key of S
      {true, u"zh", {u"张三"}},
      {true, u"zg", {}},  // G shares the key of H
      {true, u"san", {u"张三"}},
      {true, u"pa", {u"Pan"}},
      {true, u"7", {u"张三", u"Pan"}},  // a digit key takes both; the shorter name first
  };
  // A typed letter must be the letter at that place, not merely another letter on the same key,
  // while a typed digit takes every letter on its key.
  for (const Case& c : cases) {
    auto model = Model(c.full);
    Type(*model, c.keys);
    EXPECT_EQ(Rows(*model), c.rows) << (c.full ? "full " : "first ") << ToUtf8(c.keys);
  }
}

TEST_F(ContactListModelTest, NamesAreFoundByEachOfTheirCommonReadings) {
  for (const char16_t* name : {u"曾小贤", u"单田芳", u"重庆银行", u"厦门", u"张三", u"单位座机",
                               u"区医院急诊", u"解放路菜场", u"朝阳医院", u"曾经的同事"}) {
    directory_.Add(name);
  }
  struct Case {
    bool full;
    std::u16string keys;
    std::vector<std::u16string> rows;
    // The reading the last row was found by.
    std::u16string letters;
  } cases[] = {
      {true, u"9364", {u"曾小贤", u"曾经的同事"}, u"ZENG JING DE TONG SHI"},  // ZENG
      {true, u"2364", {u"曾小贤", u"曾经的同事"}, u"CENG JING DE TONG SHI"},  // CENG too
      {true, u"93649", {u"曾小贤"}, u"ZENG XIAO XIAN"},
      {true, u"23649", {u"曾小贤"}, u"CENG XIAO XIAN"},
      {true, u"236454", {u"曾经的同事"}, u"CENG JING DE TONG SHI"},
      {true, u"74268", {u"单田芳"}, u"SHAN TIAN FANG"},
      {true, u"32684", {u"单田芳"}, u"DAN TIAN FANG"},
      {true, u"32693", {u"单位座机"}, u"DAN WEI ZUO JI"},
      {true, u"74269", {u"单位座机"}, u"SHAN WEI ZUO JI"},
      {true, u"7894", {u"区医院急诊"}, u"QU YI YUAN JI ZHEN"},
      {true, u"6894", {u"区医院急诊"}, u"OU YI YUAN JI ZHEN"},
      {true, u"543326", {u"解放路菜场"}, u"JIE FANG LU CAI CHANG"},
      {true, u"242692", {u"朝阳医院"}, u"CHAO YANG YI YUAN"},
      {true, u"942692", {u"朝阳医院"}, u"ZHAO YANG YI YUAN"},
      {true, u"24664", {u"重庆银行"}, u"CHONG QING YIN HANG"},
      {true, u"4264", {u"重庆银行"}, u"CHONG QING YIN HANG"},  // the HANG of YIN HANG
      {true, u"942636", {u"厦门"}, u"XIA MEN"},
      // By first letters, typed as letters on a keyboard.
      {false, u"zxx", {u"曾小贤"}, u"ZENG XIAO XIAN"},
      {false, u"cxx", {u"曾小贤"}, u"CENG XIAO XIAN"},
      {false, u"stf", {u"单田芳"}, u"SHAN TIAN FANG"},
      {false, u"dtf", {u"单田芳"}, u"DAN TIAN FANG"},
  };
  // 9364 and 2364 both find the 曾 names, by ZENG and by CENG, and 4264 finds 重庆银行 at HANG inside
  // the name. The last row's matchedKeys tells which reading matched, while keys.letters must
  // equal SpellingLetters whatever the search.
  for (const Case& c : cases) {
    auto model = Model(c.full);
    Type(*model, c.keys);
    const std::string what = (c.full ? "full " : "first ") + ToUtf8(c.keys);
    EXPECT_EQ(Rows(*model), c.rows) << what;
    if (model->rows().empty()) continue;
    EXPECT_EQ(model->rows().back()->matchedKeys().letters, c.letters) << what;
    // A name is shown by its likely reading whichever found it.
    for (const auto* row : model->rows()) {
      EXPECT_EQ(row->keys.letters, SpellingLetters(row->name, Table())) << what;
    }
  }
}

TEST_F(ContactListModelTest, LettersBeyondAToZHaveTheirKeys) {
  for (const char16_t* name : {u"José", u"Müller", u"Иванов", u"Ёлкин", u"ＡＢＣ Ltd"}) {
    directory_.Add(name);
  }
  struct Case {
    std::u16string keys;
    std::vector<std::u16string> rows;
  } cases[] = {
      {u"5673", {u"José"}},
      {u"685537", {u"Müller"}},
      {u"422552", {u"Иванов"}},  // И 4, В 2, А 2, Н 5, О 5, В 2 on the Russian keypad
      {u"34445", {u"Ёлкин"}},    // Ё on the key of Е
      {u"222", {u"ＡＢＣ Ltd"}},
      {u"jos\u00e9", {u"José"}},  // keyboard letters: é counts as e
      {u"mu", {u"Müller"}},
      {u"ив", {u"Иванов"}},
      {u"ИГ", {}},  // Г shares the key of В, but is not the letter there
      {u"ел", {u"Ёлкин"}},
      {u"ａｂ", {u"ＡＢＣ Ltd"}},
  };
  // Accented Latin letters take the key of their base letter (José as 5673), Cyrillic letters the
  // Russian keypad's keys and full-width letters those of their ASCII forms; typed letters fold
  // the same way, so é types as e and ａｂ finds ＡＢＣ Ltd.
  for (const Case& c : cases) {
    auto model = Model(true);
    Type(*model, c.keys);
    EXPECT_EQ(Rows(*model), c.rows) << ToUtf8(c.keys);
  }
}

TEST_F(ContactListModelTest, TheSixteenthKeyIsIgnored) {
  directory_.Add(u"Anna");
  auto model = Model(true);
  // Fifteen keys are taken; the sixteenth is refused and the text stays at fifteen 2s.
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(model->AddSearchKey(u'2'));
  EXPECT_FALSE(model->AddSearchKey(u'2'));
  EXPECT_EQ(model->searchText(), std::u16string(15, u'2'));
  // 0 is refused by AddSearchKey, and HandleKey does nothing with it either.
  EXPECT_FALSE(model->AddSearchKey(u'0'));  // not a search key
  EXPECT_FALSE(model->HandleKey(u'0'));
}

TEST_F(ContactListModelTest, FewResultsAreReorderedAndManyKeepTheListOrder) {
  // Thirty names Anna plus 30 down to 1 x's, in that order, so the first one added is the longest,
  // 34 characters.
  for (int i = 0; i < 30; ++i) {
    directory_.Add(u"Anna" + std::u16string(static_cast<size_t>(30 - i), u'x'));
  }
  // The listed number A also matches 2, giving 31 rows; that many keep the list's order, the
  // listed number first, then contacts as added.
  auto many = Model(true, kListGroupedContacts, {{u"A", u"1"}});
  Type(*many, u"2");
  ASSERT_EQ(many->rows().size(), 31u);
  EXPECT_EQ(many->rows()[0]->name, u"A");  // the listed number keeps its place
  EXPECT_EQ(many->rows()[1]->name.size(), 34u);

  directory_.Add(u"Ab");  // one more contact; a search for "Ab" leaves few
  // With 22 only the contact Ab and the listed Ab and Abcdefghijk match; so few rows are reordered
  // shortest name first, the contact ahead of the listed number of the same name.
  auto few = Model(true, kListGroupedContacts, {{u"Abcdefghijk", u"1"}, {u"Ab", u"2"}});
  Type(*few, u"22");
  EXPECT_EQ(Rows(*few), (std::vector<std::u16string>{u"Ab", u"Ab", u"Abcdefghijk"}));
  EXPECT_NE(few->rows()[0]->contact, nullptr);  // the contact before the listed number
  EXPECT_EQ(few->rows()[1]->contact, nullptr);
  Type(*few, std::u16string(1, kKeyBackspace));
  Type(*few, std::u16string(1, kKeyBackspace));
  // Emptying the search gives all 33 rows, 31 contacts and two listed numbers, in list order with
  // the listed numbers first as given.
  EXPECT_EQ(few->rows().size(), 33u);
  EXPECT_EQ(few->rows()[0]->name, u"Abcdefghijk");  // no search: the list's own order
}

TEST_F(ContactListModelTest, RemovingAndClearingKeysBringsEntriesBack) {
  directory_.Add(u"张三");
  directory_.Add(u"Anna");
  directory_.Add(u"Bob");
  auto model = Model(true);
  // After 949 matches nothing, '.' takes the last key back as kKeyBackspace does, so 94 finds 张三
  // again with a match two keys long.
  Type(*model, u"94");
  EXPECT_EQ(Rows(*model), std::vector<std::u16string>{u"张三"});
  Type(*model, u"9");  // nothing has 949
  EXPECT_TRUE(model->rows().empty());
  Type(*model, u".");
  EXPECT_EQ(Rows(*model), std::vector<std::u16string>{u"张三"});
  EXPECT_EQ(model->rows()[0]->matchLength, 2);
  Type(*model, std::u16string(1, kKeyBackspace));
  EXPECT_EQ(model->searchText(), u"9");
  EXPECT_EQ(Rows(*model), std::vector<std::u16string>{u"张三"});
  EXPECT_EQ(model->rows()[0]->matchLength, 1);
  Type(*model, std::u16string(1, kKeyBackspace));
  // With no keys left every entry is back in list order with no match position, and
  // RemoveSearchKey reports that there was nothing to remove.
  EXPECT_EQ(Rows(*model), (std::vector<std::u16string>{u"张三", u"Anna", u"Bob"}));
  EXPECT_EQ(model->rows()[0]->matchPosition, -1);
  EXPECT_FALSE(model->RemoveSearchKey());

  // 262 needs B O B; Anna's keys begin 266 and do not match.
  Type(*model, u"262");
  EXPECT_EQ(Rows(*model), std::vector<std::u16string>{u"Bob"});  // B O B: 262
  Type(*model, std::u16string(1, kKeyClear));
  EXPECT_EQ(model->searchText(), u"");
  EXPECT_EQ(model->rows().size(), 3u);
}

TEST_F(ContactListModelTest, TogglingTheModeClearsTheSearchAndSpellsAnew) {
  directory_.Add(u"张三");
  auto model = Model(true);
  std::vector<bool> stored;
  // The listener gets the new mode at each change: true after '~' switches to first letters, false
  // after ToggleSearchMode switches back.
  model->SetModeListener([&](bool firstLetter) { stored.push_back(firstLetter); });
  Type(*model, u"94");
  // '~' toggles the mode, empties the search and shows every row again; keys are spelled anew for
  // the new mode, so indexing is awaited before typing.
  Type(*model, u"~");
  EXPECT_FALSE(model->fullSpelling());
  EXPECT_EQ(model->searchText(), u"");
  EXPECT_EQ(model->rows().size(), 1u);
  model->WaitIndexed();
  Type(*model, u"97");
  EXPECT_EQ(Rows(*model), std::vector<std::u16string>{u"张三"});
  // In first-letter mode the entry's digits are those of Z and S only.
  EXPECT_EQ(model->rows()[0]->keys.digits, u"97");
  model->ToggleSearchMode();
  EXPECT_EQ(stored, (std::vector<bool>{true, false}));
}

TEST_F(ContactListModelTest, RowsFollowTheDisplayFlagsFiltersAndSimSetting) {
  // Anna has category 0, Bob is a SIM entry, Carl has a group and category 1, Dora categories 0
  // and 1; Boss is a listed number without a contact.
  GroupRule group;
  directory_.Add(u"Anna", 0, {0});
  directory_.Add(u"Bob", kContactSimEntry);
  directory_.Add(u"Carl", 0, {1}).group = &group;
  directory_.Add(u"Dora", 0, {0, 1});
  const std::vector<NumberWithoutContact> listed = {{u"Boss", u"13900000000"}};
  struct Case {
    const char* what;
    uint32_t flags;
    ListFilter filter;
    std::vector<std::u16string> rows;
  } cases[] = {
      {"contacts tab", kListGroupedContacts, {}, {u"Boss", u"Anna", u"Bob", u"Carl", u"Dora"}},
      {"no grouped contacts", 0, {}, {u"Boss", u"Anna", u"Bob", u"Dora"}},
      {"a category", kListGroupedContacts, {1, {}}, {u"Carl", u"Dora"}},
      {"members excluded", kListCheckBoxes, {-1, {1, 4}}, {u"Boss", u"Bob"}},
      {"new contact row",
       kListGroupedContacts | kListNewContactRow,
       {},
       {std::u16string(LoadString(40498)), u"Anna", u"Bob", u"Carl", u"Dora"}},
  };
  // Without kListGroupedContacts Carl, who has a group, is left out. A category filter keeps only
  // that category's contacts and drops the listed number. The exclusion filter drops ids 1 and 4,
  // Anna and Dora, and Carl too since grouped contacts are off. With kListNewContactRow the
  // new-contact row comes first and the listed number is not shown.
  for (const Case& c : cases) {
    auto model = Model(true, c.flags, listed, c.filter);
    EXPECT_EQ(Rows(*model), c.rows) << c.what;
  }
  auto model = Model(true, kListGroupedContacts | kListNewContactRow | kListPhotos);
  // Photos make rows 28 high, against 20 for flags 0 below.
  EXPECT_EQ(model->rowHeight(), 28);
  EXPECT_TRUE(model->rows()[0]->newContactRow);
  // Hiding SIM entries drops Bob.
  model->SetShowSim(false);
  EXPECT_EQ(Rows(*model), (std::vector<std::u16string>{std::u16string(LoadString(40498)), u"Anna",
                                                       u"Carl", u"Dora"}));
  Type(*model, u"2");  // the new-contact row stays first and is never hidden
  EXPECT_EQ(Rows(*model), (std::vector<std::u16string>{std::u16string(LoadString(40498)), u"Anna",
                                                       u"Carl", u"Dora"}));
  EXPECT_EQ(Model(true, 0)->rowHeight(), 20);
}

TEST_F(ContactListModelTest, CheckMarksAndRemovedEntries) {
  directory_.Add(u"Anna");
  Contact& bob = directory_.Add(u"Bob");
  directory_.Add(u"Carl");
  auto model = Model(true, kListCheckBoxes);
  // Check marks are set by row index; index 9 is past the three rows and changes nothing, and
  // CheckedEntries lists the checked rows in row order.
  model->SetChecked(2, true);
  model->SetChecked(0, true);
  model->SetChecked(9, true);
  std::vector<std::u16string> checked;
  for (const auto* e : model->CheckedEntries()) checked.push_back(e->name);
  EXPECT_EQ(checked, (std::vector<std::u16string>{u"Anna", u"Carl"}));
  model->SetAllChecked(false);
  EXPECT_TRUE(model->CheckedEntries().empty());
  // An entry is removed only once; the second call finds nothing to remove.
  EXPECT_TRUE(model->RemoveEntry(&bob));
  EXPECT_FALSE(model->RemoveEntry(&bob));
  EXPECT_EQ(Rows(*model), (std::vector<std::u16string>{u"Anna", u"Carl"}));
  model->WaitIndexed();
  // 227 is C A R, so after Bob is gone the remaining entries are still searchable and only Carl
  // matches.
  Type(*model, u"227");
  EXPECT_EQ(Rows(*model), std::vector<std::u16string>{u"Carl"});
}

TEST_F(ContactListModelTest, WithoutThePinyinTableOnlyLatinNamesAreFound) {
  // Both table files are deleted, so Chinese names get no keys and only Latin ones can match.
  ASSERT_TRUE(phone_.files().DeleteFile(kTable));
  ASSERT_TRUE(phone_.files().DeleteFile(u"\\Program Files\\Orvane\\pyword.src"));
  directory_.Add(u"张三");
  directory_.Add(u"Zed 3");
  auto model = Model(true);
  Type(*model, u"9");
  EXPECT_EQ(Rows(*model), std::vector<std::u16string>{u"Zed 3"});
  // 9331# spells Z E D, space, 3: the space takes key 1 and the digit takes #.
  Type(*model, u"331#");
  EXPECT_EQ(Rows(*model), std::vector<std::u16string>{u"Zed 3"});
}

// A file system whose opening of files waits until it is let go.
class GatedFiles : public test::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  // Sets the flag under the lock and wakes every waiting Open.
  void Release() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  std::unique_ptr<File> Open(std::u16string_view path, OpenMode mode) override {
    std::unique_lock lock(mutex_);
    // The predicate keeps Open blocked until Release has set open_, even if Release ran first or
    // the wait wakes early.
    changed_.wait(lock, [this] { return open_; });
    return ForwardingFileSystem::Open(path, mode);
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

TEST_F(ContactListModelTest, EntriesWithoutKeysYetMatchNothing) {
  directory_.Add(u"Anna");
  GatedFiles gated(phone_.files());
  // Indexing reads through the gated files, so it stalls on its first open while the test types.
  ContactListModel model(&gated, kFolder, kListGroupedContacts, true, true);
  std::atomic<int> indexed{0};
  model.SetIndexedListener([&] { ++indexed; });
  model.Fill(directory_, {}, {});
  EXPECT_TRUE(model.indexing());
  Type(model, u"2");  // the keys are not built yet
  EXPECT_TRUE(model.rows().empty());
  gated.Release();
  model.WaitIndexed();
  // The indexed listener fires once, when the run ends.
  EXPECT_EQ(indexed.load(), 1);
  EXPECT_TRUE(model.rows().empty());  // hidden at that key until it is taken back
  // '.' takes the 2 back and 2 is typed again, now matching the built keys.
  Type(model, u".2");
  EXPECT_EQ(Rows(model), std::vector<std::u16string>{u"Anna"});
}

TEST_F(ContactListModelTest, IndexingStopsWhenTheListIsRefilledOrDestroyed) {
  // 200 contacts give the run enough work to be stopped part way.
  for (int i = 0; i < 200; ++i) directory_.Add(u"张三李四" + ToU16(std::to_string(i)));
  GatedFiles gated(phone_.files());
  auto model =
      std::make_unique<ContactListModel>(&gated, kFolder, kListGroupedContacts, true, true);
  model->Fill(directory_, {}, {});
  gated.Release();
  model->Fill(directory_, {}, {});  // stops and waits for the first run
  model->WaitIndexed();
  // 9426472654 is ZHANG SAN LI, so all 200 names match after the last run finished.
  Type(*model, u"9426472654");
  EXPECT_EQ(model->rows().size(), 200u);
  model->Fill(directory_, {}, {});
  model.reset();  // stops a run under way
}

}  // namespace
}  // namespace orvane
