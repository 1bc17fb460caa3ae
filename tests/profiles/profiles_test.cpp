// Profile files and the operations on them.
#include "profiles/profiles.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "resources/string_table.h"
#include "tests/support/program_folder.h"
#include "tests/support/test_device.h"
#include "tests/support/test_directory.h"
#include "tests/support/utf16_file.h"

namespace orvane {
namespace {

// The main data file sits directly in the program folder, not in the profiles folder, and it is
// what FakeSettings reports in force until a test changes it.
const std::u16string kMain = u"\\Program Files\\Orvane\\ringlyn.ini";
// Builds the path of the named profile's ".ini" file inside the profiles folder of the test
// program folder.
std::u16string Profile(std::u16string_view name) {
  return ProfilePath(test::kProgramFolder, name);
}

// Keeps the chosen profile in memory and counts each save, so tests can tell whether an operation
// persisted a switch. DeleteBlacklistedCalls decides whether loading marks the blacklist with
// kSlotDeleteFromLog.
class FakeSettings : public ProfileSettings {
 public:
  std::u16string CurrentProfile() const override { return current; }
  void SetCurrentProfile(std::u16string_view path) override {
    current = path;
    ++saves;
  }
  bool DeleteBlacklistedCalls() const override { return deleteBlacklisted; }

  std::u16string current = kMain;
  int saves = 0;
  bool deleteBlacklisted = false;
};

// Members are built in declaration order. So phone_ and the contact directory exist before store_
// uses their files and contacts, and store_ and settings_ exist before profiles_ takes them.
class ProfilesTest : public ::testing::Test {
 protected:
  // Only the program folder exists at the start; tests that need the profiles folder create it
  // themselves, which lets the listing test see the state with no folder.
  ProfilesTest() { CreateDirectories(fs(), test::kProgramFolder); }
  FileSystem& fs() { return phone_.files(); }
  // A profile file with one number rule of that name and a symbol.
  void WriteProfile(std::u16string_view path, const std::string& rule, int symbol = 0) {
    // ReadProfileSymbol takes its number from the first line, "I" followed by the symbol, so
    // WriteProfile(path, "x", 7) yields symbol 7.
    test::WriteUtf16File(fs(), path, {"I" + std::to_string(symbol), "U", "H11" + rule, "E", "End"});
  }
  std::string RuleInForce() {
    return store_.numberRules().empty() ? "<none>" : ToUtf8(store_.numberRules()[0]->name());
  }

  test::TestDevice phone_;
  test::TestDirectory directory_;
  RuleStore store_{phone_.files(), &directory_};
  FakeSettings settings_;
  int refreshed_ = 0;
  // The refresh callback only counts calls, letting tests check that a switch refreshes once and a
  // refused or repeated switch not at all.
  Profiles profiles_{fs(), test::kProgramFolder, store_, settings_, [this] { ++refreshed_; }};
};

TEST_F(ProfilesTest, FilesAndFolders) {
  EXPECT_EQ(ProfileFolder(test::kProgramFolder), u"\\Program Files\\Orvane\\profiles");
  EXPECT_EQ(Profile(u"Work"), u"\\Program Files\\Orvane\\profiles\\Work.ini");
  EXPECT_EQ(MainDataFile(test::kProgramFolder), kMain);
}

TEST_F(ProfilesTest, TheListNamesEachIniFileWithoutItsExtension) {
  EXPECT_TRUE(ListProfiles(fs(), test::kProgramFolder).empty());  // no folder yet
  CreateDirectories(fs(), ProfileFolder(test::kProgramFolder));
  EXPECT_TRUE(ListProfiles(fs(), test::kProgramFolder).empty());
  WriteProfile(Profile(u"a.b"), "x");
  WriteProfile(Profile(u"Work"), "x");
  // Neither a non-.ini file nor a directory whose name ends in ".ini" is listed. "a.b" keeps its
  // inner dot because only the last extension is dropped.
  test::WriteUtf16File(fs(), u"\\Program Files\\Orvane\\profiles\\notes.txt", {"x"});
  CreateDirectories(fs(), u"\\Program Files\\Orvane\\profiles\\folder.ini");
  std::vector<std::string> names;
  for (const auto& n : ListProfiles(fs(), test::kProgramFolder)) names.push_back(ToUtf8(n));
  EXPECT_EQ(names, (std::vector<std::string>{"a.b", "Work"}));  // as the folder lists them
}

TEST_F(ProfilesTest, TheSymbolIsTheNumberOfTheFirstLine) {
  CreateDirectories(fs(), ProfileFolder(test::kProgramFolder));
  WriteProfile(Profile(u"Seven"), "x", 7);
  // "I5" on the second line does not count, because the symbol comes only from the first line;
  // this file and a missing one both give 0.
  test::WriteUtf16File(fs(), Profile(u"NoIcon"), {"U", "I5"});
  EXPECT_EQ(ReadProfileSymbol(fs(), Profile(u"Seven")), 7);
  EXPECT_EQ(ReadProfileSymbol(fs(), Profile(u"NoIcon")), 0);
  EXPECT_EQ(ReadProfileSymbol(fs(), Profile(u"Missing")), 0);
}

TEST_F(ProfilesTest, DisplayNames) {
  // The main data file gets the localized default name, and the match ignores the letter case of
  // the whole path.
  EXPECT_EQ(ProfileDisplayName(test::kProgramFolder, kMain), LoadString(kStrDefaultProfile));
  EXPECT_EQ(ProfileDisplayName(test::kProgramFolder, u"\\program files\\orvane\\RINGLYN.INI"),
            LoadString(kStrDefaultProfile));
  EXPECT_EQ(ProfileDisplayName(test::kProgramFolder, Profile(u"a.b")), u"a.b");
  // A profile named like the main data file is a profile of its own.
  EXPECT_EQ(ProfileDisplayName(test::kProgramFolder, Profile(u"ringlyn")), u"ringlyn");
  // Only the final ".ini" is stripped, so a name with "ringlyn.ini" in its middle stays as typed.
  EXPECT_EQ(ProfileDisplayName(test::kProgramFolder, Profile(u"my ringlyn.ini copy")),
            u"my ringlyn.ini copy");
}

// A name is refused when it is "." or "..", holds a backslash or slash, or holds NUL, tab or one
// of * ? " < > |. "a..b" passes because its dots are not a whole path part. The length limit lies
// between 200 and 230 characters. The NUL row is built with an explicit length of 3, since a plain
// literal would end the string at the NUL.
TEST_F(ProfilesTest, NamesThatCannotBeAProfileFileAreRefused) {
  const struct {
    std::u16string name;
    ProfileResult result;
  } cases[] = {
      {u"Work", ProfileResult::Done},
      {u"ringlyn", ProfileResult::Done},
      {u"a..b", ProfileResult::Done},
      {u"Ночь", ProfileResult::Done},
      {u"", ProfileResult::EmptyName},
      {u"..", ProfileResult::NameLeavesFolder},
      {u".", ProfileResult::NameLeavesFolder},
      {u"..\\..\\Windows\\x", ProfileResult::NameLeavesFolder},
      {u"../x", ProfileResult::NameLeavesFolder},
      {u"a\\b", ProfileResult::NameLeavesFolder},
      {std::u16string(u"a\0b", 3), ProfileResult::InvalidName},
      {u"tab\there", ProfileResult::InvalidName},
      // The phone's file system holds ":" in a name, but not the others.
      {u"Home:Office", ProfileResult::Done},
      {u"a*", ProfileResult::InvalidName},
      {u"a?", ProfileResult::InvalidName},
      {u"\"a\"", ProfileResult::InvalidName},
      {u"<a>", ProfileResult::InvalidName},
      {u"a|b", ProfileResult::InvalidName},
      {std::u16string(230, u'n'), ProfileResult::NameTooLong},
      {std::u16string(200, u'n'), ProfileResult::Done},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckProfileName(test::kProgramFolder, c.name), c.result) << ToUtf8(c.name);
  }
}

// One switch loads the file into the store, saves the choice once and refreshes once. It also
// points the store's path at the profile and applies the delete-blacklisted setting to the loaded
// blacklist.
TEST_F(ProfilesTest, SwitchingLoadsTheProfileAndRefreshesEverything) {
  CreateDirectories(fs(), ProfileFolder(test::kProgramFolder));
  WriteProfile(Profile(u"Work"), "WorkRule");
  // The Family file's group rule refers to contact 2, Boris, and switching there links the contact
  // to the freshly loaded group rule.
  Contact& boris = directory_.Add(2, u"Boris");
  test::WriteUtf16File(fs(), Profile(u"Family"), {"C", "H1Family", "R2|Boris", "E"});
  settings_.deleteBlacklisted = true;

  EXPECT_TRUE(profiles_.SwitchProfile(Profile(u"Work")));
  EXPECT_EQ(RuleInForce(), "WorkRule");
  EXPECT_EQ(settings_.current, Profile(u"Work"));
  EXPECT_EQ(settings_.saves, 1);
  EXPECT_EQ(refreshed_, 1);
  EXPECT_TRUE(store_.blacklist().slots.Has(kSlotDeleteFromLog));
  EXPECT_EQ(store_.path(), Profile(u"Work"));

  EXPECT_TRUE(profiles_.SwitchProfile(Profile(u"Family")));
  EXPECT_EQ(boris.group, store_.groupRules()[0].get());  // linked afresh
}

// Switching to the path already in force returns false before loading. The unsaved rule therefore
// survives beside "Main", and neither settings nor screens change.
TEST_F(ProfilesTest, SwitchingToTheProfileInForceDoesNothingNotEvenAReload) {
  WriteProfile(kMain, "Main");
  ASSERT_EQ(store_.LoadRules(kMain), kRulesRead);
  store_.AddNumberRule().SetName(u"Unsaved");
  EXPECT_FALSE(profiles_.SwitchProfile(kMain));
  EXPECT_EQ(store_.numberRules().size(), 2u);
  EXPECT_EQ(settings_.saves, 0);
  EXPECT_EQ(refreshed_, 0);
}

// A missing target switches to the main data file by reading its existing rules, not defaults. The
// following save therefore rewrites ringlyn.ini and does not create Deleted.ini.
TEST_F(ProfilesTest, AMissingProfileFallsBackToTheMainDataFileAsItIs) {
  WriteProfile(kMain, "Main");
  settings_.current = Profile(u"Work");
  EXPECT_TRUE(profiles_.SwitchProfile(Profile(u"Deleted")));
  EXPECT_EQ(settings_.current, kMain);
  EXPECT_EQ(store_.path(), kMain);
  EXPECT_EQ(RuleInForce(), "Main");  // read, not reset: a later save keeps it
  ASSERT_EQ(store_.SaveRules(), 1);
  EXPECT_FALSE(fs().FileExists(Profile(u"Deleted")));
}

// SaveAs writes the store in force under the new name with the given symbol, then switches to it
// and refreshes once. A name differing only in letter case counts as existing.
TEST_F(ProfilesTest, SaveAsWritesTheStoreInForceAndSwitchesToIt) {
  store_.AddNumberRule().SetName(u"Mine");
  EXPECT_EQ(profiles_.SaveAs(u"Night", 4), ProfileResult::Done);
  EXPECT_EQ(settings_.current, Profile(u"Night"));
  EXPECT_EQ(store_.iconIndex(), 4);
  EXPECT_EQ(store_.path(), Profile(u"Night"));
  EXPECT_EQ(ReadProfileSymbol(fs(), Profile(u"Night")), 4);
  EXPECT_EQ(refreshed_, 1);
  EXPECT_EQ(profiles_.SaveAs(u"night", 1), ProfileResult::AlreadyExists);
  EXPECT_EQ(profiles_.SaveAs(u"..\\Orvane2", 1), ProfileResult::NameLeavesFolder);
  EXPECT_EQ(profiles_.SaveAs(u"", 1), ProfileResult::EmptyName);
  // The refused "..\Orvane2" name must not have put a file into \Program Files beside the program
  // folder.
  EXPECT_EQ(FindFiles(fs(), u"\\Program Files\\*").size(), 0u);
  EXPECT_EQ(ListProfiles(fs(), test::kProgramFolder).size(), 1u);
}

// A copy carries the store's rules with its own symbol. The store's path, its symbol and the saved
// setting all stay on the main data file.
TEST_F(ProfilesTest, ACopyLeavesTheProfileInForce) {
  WriteProfile(kMain, "Main");
  ASSERT_EQ(store_.LoadRules(kMain), kRulesRead);
  EXPECT_EQ(profiles_.SaveCopy(u"Backup", 2), ProfileResult::Done);
  EXPECT_EQ(store_.path(), kMain);
  EXPECT_EQ(settings_.current, kMain);
  EXPECT_EQ(store_.iconIndex(), 0);
  RuleStore copy(fs());
  ASSERT_EQ(copy.LoadRules(Profile(u"Backup")), kRulesRead);
  EXPECT_EQ(copy.iconIndex(), 2);
  EXPECT_EQ(ToUtf8(copy.numberRules()[0]->name()), "Main");
}

// Create writes default rules, not those of the store (which holds an added rule here), puts the
// symbol as "I3" on the first line, and leaves the profile in force unchanged.
TEST_F(ProfilesTest, ANewProfileIsADefaultConfiguration) {
  store_.AddNumberRule();
  EXPECT_EQ(profiles_.Create(u"Empty", 3), ProfileResult::Done);
  EXPECT_EQ(test::ReadUtf16File(fs(), Profile(u"Empty")).at(0), "I3");
  RuleStore created(fs());
  ASSERT_EQ(created.LoadRules(Profile(u"Empty")), kRulesRead);
  EXPECT_TRUE(created.numberRules().empty());
  EXPECT_EQ(*created.unknownRule().slots.Text(kSlotCallerWindow), kRandomSkin);
  EXPECT_EQ(settings_.current, kMain);  // creating does not switch
  EXPECT_EQ(profiles_.Create(u"Empty", 3), ProfileResult::AlreadyExists);
}

TEST_F(ProfilesTest, RenamingTheCurrentProfileMovesEverythingToTheNewName) {
  CreateDirectories(fs(), ProfileFolder(test::kProgramFolder));
  WriteProfile(Profile(u"Work"), "WorkRule", 1);
  ASSERT_TRUE(profiles_.SwitchProfile(Profile(u"Work")));
  EXPECT_EQ(profiles_.Change(u"Work", u"Night", 6), ProfileResult::Done);
  EXPECT_FALSE(fs().FileExists(Profile(u"Work")));
  EXPECT_EQ(ReadProfileSymbol(fs(), Profile(u"Night")), 6);
  EXPECT_EQ(settings_.current, Profile(u"Night"));
  EXPECT_EQ(store_.iconIndex(), 6);
  // Saving the store in force goes to Night.ini and does not bring Work.ini back.
  ASSERT_EQ(store_.SaveRules(), 1);
  EXPECT_FALSE(fs().FileExists(Profile(u"Work")));
  EXPECT_EQ(ListProfiles(fs(), test::kProgramFolder), std::vector<std::u16string>{u"Night"});
}

// The same name and symbol change nothing. A new symbol rewrites the first line and keeps the
// rules, and since Work is not in force the settings are not saved.
TEST_F(ProfilesTest, ChangingOnlyTheSymbolRewritesTheSameFile) {
  CreateDirectories(fs(), ProfileFolder(test::kProgramFolder));
  WriteProfile(Profile(u"Work"), "WorkRule", 1);
  EXPECT_EQ(profiles_.Change(u"Work", u"Work", 1), ProfileResult::Unchanged);
  EXPECT_EQ(profiles_.Change(u"Work", u"Work", 9), ProfileResult::Done);
  const auto lines = test::ReadUtf16File(fs(), Profile(u"Work"));
  EXPECT_EQ(lines.at(0), "I9");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "H11WorkRule"), lines.end());
  EXPECT_EQ(settings_.current, kMain);  // not the profile in force: settings untouched
  EXPECT_EQ(settings_.saves, 0);
}

// A rename is refused when the new name is another existing profile, when the old one is missing,
// or when the new name leaves the folder. The refused attempts leave Night's rules intact.
TEST_F(ProfilesTest, RenamingNeverOverwritesAnotherProfile) {
  CreateDirectories(fs(), ProfileFolder(test::kProgramFolder));
  WriteProfile(Profile(u"Work"), "WorkRule");
  WriteProfile(Profile(u"Night"), "NightRule");
  EXPECT_EQ(profiles_.Change(u"Work", u"Night", 0), ProfileResult::AlreadyExists);
  EXPECT_EQ(profiles_.Change(u"Gone", u"Other", 0), ProfileResult::NoSuchProfile);
  EXPECT_EQ(profiles_.Change(u"Work", u"..", 0), ProfileResult::NameLeavesFolder);
  // Another letter case names the same file: it is rewritten, not deleted.
  EXPECT_EQ(profiles_.Change(u"Work", u"WORK", 2), ProfileResult::Done);
  EXPECT_TRUE(fs().FileExists(Profile(u"Work")));
  EXPECT_EQ(ReadProfileSymbol(fs(), Profile(u"Work")), 2);
  RuleStore night(fs());
  ASSERT_EQ(night.LoadRules(Profile(u"Night")), kRulesRead);
  EXPECT_EQ(ToUtf8(night.numberRules()[0]->name()), "NightRule");
}

// With the profile in force, a rename differing only in letter case changes the name as listed.
// The setting, IsCurrent and the display name all follow the new case.
TEST_F(ProfilesTest, ACaseOnlyRenameRenamesTheFile) {
  CreateDirectories(fs(), ProfileFolder(test::kProgramFolder));
  WriteProfile(Profile(u"work"), "WorkRule", 1);
  ASSERT_TRUE(profiles_.SwitchProfile(Profile(u"work")));
  EXPECT_EQ(profiles_.Change(u"work", u"Work", 1), ProfileResult::Done);
  EXPECT_EQ(ListProfiles(fs(), test::kProgramFolder), std::vector<std::u16string>{u"Work"});
  EXPECT_EQ(settings_.current, Profile(u"Work"));
  EXPECT_TRUE(profiles_.IsCurrent(u"Work"));
  EXPECT_EQ(ProfileDisplayName(test::kProgramFolder, settings_.current), u"Work");
  ASSERT_EQ(store_.SaveRules(), 1);  // the store in force saves into the same file
  EXPECT_EQ(ListProfiles(fs(), test::kProgramFolder), std::vector<std::u16string>{u"Work"});
  EXPECT_EQ(ReadProfileSymbol(fs(), Profile(u"Work")), 1);
}

// A profile written without UTF-16 encoding cannot be changed. Switching to it falls back to the
// main data file, so the save that follows rewrites ringlyn.ini and leaves Hand.ini byte for byte
// as planted.
TEST_F(ProfilesTest, AProfileThatCannotBeReadIsLeftAsItIs) {
  CreateDirectories(fs(), ProfileFolder(test::kProgramFolder));
  WriteProfile(kMain, "Main");
  const std::string utf8 = "I2\r\nU\r\nH11Mine\r\nE\r\nEnd\r\n";  // no UTF-16
  ASSERT_TRUE(WriteFileAtomically(fs(), Profile(u"Hand"), utf8.data(), utf8.size()));
  EXPECT_EQ(profiles_.Change(u"Hand", u"Hand2", 3), ProfileResult::Unreadable);
  EXPECT_FALSE(fs().FileExists(Profile(u"Hand2")));
  // Switching to it puts the main data file in force instead.
  EXPECT_TRUE(profiles_.SwitchProfile(Profile(u"Hand")));
  EXPECT_EQ(settings_.current, kMain);
  EXPECT_EQ(RuleInForce(), "Main");
  ASSERT_EQ(store_.SaveRules(), 1);
  EXPECT_EQ(ReadWholeFile(fs(), Profile(u"Hand")), std::vector<uint8_t>(utf8.begin(), utf8.end()));
}

// LoadRulesInForce reports the path actually loaded and that load's result. When it fell back, it
// also reports the result the asked path gave. The two-byte "I1" file counts as unreadable.
TEST_F(ProfilesTest, TheRulesInForceFallBackToTheMainDataFile) {
  CreateDirectories(fs(), ProfileFolder(test::kProgramFolder));
  WriteProfile(kMain, "Main");
  WriteProfile(Profile(u"Work"), "WorkRule");
  ASSERT_TRUE(WriteFileAtomically(fs(), Profile(u"Bad"), "I1", 2));
  struct Case {
    std::u16string path;
    std::u16string inForce;
    std::string rule;
    std::optional<int> asked;
  } cases[] = {
      {Profile(u"Work"), Profile(u"Work"), "WorkRule", std::nullopt},
      {Profile(u"Gone"), kMain, "Main", kRulesFileMissing},
      {Profile(u"Bad"), kMain, "Main", kRulesUnreadable},
      {kMain, kMain, "Main", std::nullopt},
  };
  for (const Case& c : cases) {
    const RulesInForce got = LoadRulesInForce(store_, test::kProgramFolder, c.path);
    EXPECT_EQ(got.path, c.inForce) << ToUtf8(c.path);
    EXPECT_EQ(got.result, kRulesRead) << ToUtf8(c.path);
    EXPECT_EQ(got.askedResult, c.asked) << ToUtf8(c.path);
    EXPECT_EQ(RuleInForce(), c.rule) << ToUtf8(c.path);
  }
  // Without a main data file the defaults apply.
  fs().DeleteFile(kMain);
  // The fallback path is still the main data file, now carrying kRulesFileMissing as its own
  // result.
  const RulesInForce none = LoadRulesInForce(store_, test::kProgramFolder, Profile(u"Gone"));
  EXPECT_EQ(none.path, kMain);
  EXPECT_EQ(none.result, kRulesFileMissing);
}

// Deleting refuses the profile in force even when the name differs in case, refuses a missing or
// escaping name, and removes only the named file.
TEST_F(ProfilesTest, DeletingAProfile) {
  CreateDirectories(fs(), ProfileFolder(test::kProgramFolder));
  WriteProfile(Profile(u"Work"), "WorkRule");
  WriteProfile(Profile(u"Night"), "NightRule");
  settings_.current = Profile(u"Night");
  EXPECT_EQ(profiles_.Delete(u"night"), ProfileResult::IsCurrentProfile);
  EXPECT_EQ(profiles_.Delete(u"Other"), ProfileResult::NoSuchProfile);
  EXPECT_EQ(profiles_.Delete(u"..\\ringlyn"), ProfileResult::NameLeavesFolder);
  EXPECT_EQ(profiles_.Delete(u"Work"), ProfileResult::Done);
  EXPECT_EQ(ListProfiles(fs(), test::kProgramFolder), std::vector<std::u16string>{u"Night"});
}

}  // namespace
}  // namespace orvane
