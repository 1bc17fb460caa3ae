/*
 * Checks AppSettings, which loads its values from the settings key under the current user when
 * built, and writes them back on Save and, unless built ReadOnly, on destruction. A missing key
 * marks a first start: defaults are used, the empty key and a Start Menu shortcut are made, and
 * destruction writes all 37 values. An existing key supplies each value, with defaults for missing
 * or unreadable ones and, for a few strings, for empty ones. Saving keeps values that other
 * writers changed meanwhile unless this object changed them too, and a password is stored as a
 * hash.
 */
#include "settings/app_settings.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "resources/string_table.h"
#include "settings/password_hash.h"
#include "tests/support/test_device.h"

namespace orvane {
namespace {

// Ends in a backslash, so In(name) is a path inside the program folder.
constexpr char16_t kFolder[] = u"\\Program Files\\Orvane\\";

std::u16string In(std::u16string_view name) {
  return kFolder + std::u16string(name);
}

class AppSettingsTest : public ::testing::Test {
 protected:
  test::TestDevice phone_;
  // The test device's registry, read directly to check what AppSettings stored.
  Registry& reg() { return phone_.registry(); }
  std::optional<uint32_t> Dword(std::u16string_view name) {
    return ReadDword(reg(), Hive::CurrentUser, kSettingsKey, name);
  }
  std::optional<std::u16string> String(std::u16string_view name) {
    return ReadString(reg(), Hive::CurrentUser, kSettingsKey, name);
  }
};

TEST_F(AppSettingsTest, FirstStartCreatesTheEmptyKeyAndTheStartMenuShortcut) {
  // The fixture's device starts with no settings key, so this is a first start.
  AppSettings settings(phone_.platform());
  EXPECT_TRUE(settings.firstStart());
  EXPECT_TRUE(reg().KeyExists(Hive::CurrentUser, kSettingsKey));
  // The first start creates the key but leaves it empty; the values come only with a save.
  EXPECT_TRUE(reg().Values(Hive::CurrentUser, kSettingsKey).empty());  // nothing stored yet
  // The link sits in the Start Menu under the name from the string table and points at the quoted
  // program path.
  const std::u16string link =
      u"\\Windows\\Start Menu\\" + std::u16string(LoadString(40021)) + u".lnk";
  EXPECT_EQ(ReadShortcutTarget(phone_.files(), link), u"\"\\Program Files\\Orvane\\Orvane.exe\"");
}

TEST_F(AppSettingsTest, FirstStartDefaults) {
  AppSettings s(phone_.platform());
  // One row per DWORD setting; the name is printed when its value differs.
  struct Case {
    uint32_t actual, expected;
    const char* name;
  } ints[] = {
      {s.AutoUpdate, 1, "AutoUpdate"},
      {s.AlertTime, 10, "AlertTime"},
      {s.ShowArea, 1, "ShowArea"},
      {s.ShowCompany, 262, "ShowCompany"},
      {s.ShowNumber, 1, "ShowNumber"},
      {s.FirstLetter, 0, "FirstLetter"},
      {s.ShowSIM, 1, "ShowSIM"},
      {s.PhoneAlert, 1, "PhoneAlert"},
      {s.AlertType, 1, "AlertType"},
      {s.AlertInterval, 60000, "AlertInterval"},
      {s.SecondPerMin, 53, "SecondPerMin"},
      {s.AlertLength, 100, "AlertLength"},
      {s.StartHide, 0, "StartHide"},
      {s.ConnectAlert, 1, "ConnectAlert"},
      {s.HangupMode, 0, "HangupMode"},
      {s.TrayIcon, 1, "TrayIcon"},
      {s.StartMin, 0, "StartMin"},
      {s.PopUpAcceptDlg, 1, "PopUpAcceptDlg"},
      {s.DeleteCallLog, 0, "DeleteCallLog"},
      {s.ShowPhoto, 1, "ShowPhoto"},
      {s.VibrateWay, 0, "VibrateWay"},
  };
  for (const auto& c : ints) EXPECT_EQ(c.actual, c.expected) << c.name;
  EXPECT_EQ(s.PhoneAlertSound, u"default");
  EXPECT_EQ(s.ConnectAlertSound, u"default");
  EXPECT_EQ(s.IconList, In(u"ringlyn.png"));
  EXPECT_EQ(s.PhotoPath, In(u"photo\\"));
  EXPECT_EQ(s.CurrentProfile, In(u"ringlyn.ini"));
  EXPECT_EQ(s.Database, In(u"86.dat"));
  EXPECT_EQ(s.NotExistNumber, kDefaultNotExistNumber);
  EXPECT_EQ(s.PowerOffNumber, kDefaultPowerOffNumber);
  EXPECT_TRUE(s.Password.empty());
  // On a first start these strings default to empty, unlike an existing key, where RandomRing gets
  // a folder.
  EXPECT_TRUE(s.RandomRing.empty());
  EXPECT_TRUE(s.CallBackSound.empty());
  EXPECT_TRUE(s.IPNumber.empty());
  // An empty password means no lock.
  EXPECT_FALSE(s.HasPassword());
}

TEST_F(AppSettingsTest, AnEmptyKeyTakesTheValueMissingDefaults) {
  // An existing but empty key is not a first start, so each value missing from it takes its own
  // missing-value default.
  reg().CreateKey(Hive::CurrentUser, kSettingsKey, nullptr);
  AppSettings s(phone_.platform());
  EXPECT_FALSE(s.firstStart());
  // FirstLetter is 1 here but 0 on a first start.
  EXPECT_EQ(s.FirstLetter, 1u);
  EXPECT_EQ(s.RandomRing, u"\\Application Data\\");  // a folder, with its backslash
  EXPECT_EQ(s.ShowCompany, 262u);
  EXPECT_EQ(s.Database, In(u"86.dat"));
  // No shortcut, since only a first start creates it.
  EXPECT_FALSE(phone_.files().FileExists(u"\\Windows\\Start Menu\\Orvane.lnk"));
}

TEST_F(AppSettingsTest, EmptyForwardingNumbersAndRingFolderCountAsMissing) {
  reg().CreateKey(Hive::CurrentUser, kSettingsKey, nullptr);
  // Stores empty strings for the four settings whose emptiness the loader may treat as missing.
  for (const char16_t* name : {u"NotExistNumber", u"PowerOffNumber", u"RandomRing", u"IPNumber"}) {
    WriteString(reg(), Hive::CurrentUser, kSettingsKey, name, u"");
  }
  AppSettings s(phone_.platform());
  EXPECT_EQ(s.NotExistNumber, kDefaultNotExistNumber);
  EXPECT_EQ(s.PowerOffNumber, kDefaultPowerOffNumber);
  // RandomRing gets the same folder default as when the value is missing.
  EXPECT_EQ(s.RandomRing, u"\\Application Data\\");
  EXPECT_EQ(s.IPNumber, u"");  // an ordinary empty string stays empty
}

TEST_F(AppSettingsTest, UnreadableValuesFallBackWhateverTheirStoredType) {
  reg().CreateKey(Hive::CurrentUser, kSettingsKey, nullptr);
  // Eight UTF-16 characters plus the terminator make the 18 bytes.
  WriteString(reg(), Hive::CurrentUser, kSettingsKey, u"AlertTime", u"abcdefgh");  // 18 bytes
  // A stored zero is a valid value and is kept, not replaced by the default 1.
  WriteDword(reg(), Hive::CurrentUser, kSettingsKey, u"ShowArea", 0);
  // 260 characters, one more than is read back: with the terminator, 261 UTF-16 units.
  WriteString(reg(), Hive::CurrentUser, kSettingsKey, u"DefaultPhoto", std::u16string(260, u'p'));
  // 259 characters is the longest string still read back whole.
  WriteString(reg(), Hive::CurrentUser, kSettingsKey, u"SkinName", std::u16string(259, u's'));
  AppSettings s(phone_.platform());
  EXPECT_EQ(s.AlertTime, 10u);  // does not fit the 4-byte buffer
  EXPECT_EQ(s.ShowArea, 0u);
  EXPECT_EQ(s.DefaultPhoto, u"");  // longer than 259 characters
  EXPECT_EQ(s.SkinName, std::u16string(259, u's'));
}

TEST_F(AppSettingsTest, SaveWritesEveryValueWithItsTypeAndSize) {
  {
    // A first start, so destruction writes every value.
    AppSettings s(phone_.platform());
    s.IPNumber = u"17951";
  }  // destruction saves
  const auto values = reg().Values(Hive::CurrentUser, kSettingsKey);
  // 21 DWORD values followed by 16 strings.
  ASSERT_EQ(values.size(), 37u);
  const char16_t* firstInts[] = {u"AutoUpdate", u"AlertTime", u"ShowArea"};
  // The order is fixed, starting with AutoUpdate, AlertTime and ShowArea.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(values[i].name, firstInts[i]);
  int dwords = 0, strings = 0;
  for (const RegValue& v : values) {
    if (v.type == RegType::Dword) {
      ++dwords;
      EXPECT_EQ(v.data.size(), 4u);
    } else {
      ++strings;
      EXPECT_EQ(v.type, RegType::Sz);
      // Even length because strings are UTF-16; the last two bytes are the zero terminator.
      EXPECT_EQ(v.data.size() % 2, 0u);
      EXPECT_GE(v.data.size(), 2u);  // the terminator is stored
      EXPECT_EQ(v.data[v.data.size() - 1], 0);
      EXPECT_EQ(v.data[v.data.size() - 2], 0);
    }
  }
  EXPECT_EQ(dwords, 21);
  EXPECT_EQ(strings, 16);
  // Index 21 is the first string, right after the 21 DWORDs.
  EXPECT_EQ(values[21].name, u"PhoneAlertSound");
  EXPECT_EQ(values.back().name, u"IPNumber");
  EXPECT_EQ(String(u"IPNumber"), u"17951");
  // An unset password is stored as an empty string, not left out.
  EXPECT_EQ(String(u"Password"), u"");
  // FirstLetter keeps its first-start default of 0.
  EXPECT_EQ(Dword(u"FirstLetter"), 0u);
}

TEST_F(AppSettingsTest, LoadSaveLoadKeepsEveryValue) {
  {
    AppSettings s(phone_.platform());
    // Non-ASCII text checks that UTF-16 strings survive the round trip.
    s.BubbleSkinName = u"泡泡";
    s.SkinName = u"Classic";
    // Two flags combined into one DWORD value.
    s.DeleteCallLog = kDeleteBlacklistedCalls | kTwoLineHistoryRows;
    s.HangupMode = 2;
    s.RandomRingFolder();
  }
  // The key's values as the first destruction wrote them.
  std::vector<RegValue> first = reg().Values(Hive::CurrentUser, kSettingsKey);
  {
    AppSettings s(phone_.platform());
    EXPECT_EQ(s.BubbleSkinName, u"泡泡");
    EXPECT_EQ(s.RandomRing, u"\\Windows\\");
  }
  // The same values as rewritten by a second load and save.
  std::vector<RegValue> second = reg().Values(Hive::CurrentUser, kSettingsKey);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].name, second[i].name);
    // Compares raw bytes value by value, so any change in type, terminator or encoding shows.
    EXPECT_EQ(first[i].data, second[i].data) << ToUtf8(first[i].name);
  }
}

// Another program (or orvane-phone reg set) changes values while this one
// runs: saving writes only what this program changed, and what is missing.
TEST_F(AppSettingsTest, ValuesChangedByOthersWhileRunningAreKept) {
  { AppSettings first(phone_.platform()); }  // a first start stores every value
  {
    AppSettings s(phone_.platform());
    // These writes come from outside this object, after it loaded.
    WriteDword(reg(), Hive::CurrentUser, kSettingsKey, u"AlertTime", 3);
    WriteString(reg(), Hive::CurrentUser, kSettingsKey, u"IPNumber", u"12593");
    reg().DeleteValue(Hive::CurrentUser, kSettingsKey, u"ShowArea");
    WriteString(reg(), Hive::CurrentUser, kSettingsKey, u"PowerOffNumber", u"");
    s.HangupMode = 2;
    s.SkinName = u"Classic";
    // This save must keep AlertTime at 3, since this object left its value unchanged.
    s.Save();
    EXPECT_EQ(Dword(u"AlertTime"), 3u);
    // Changed here meanwhile, then saved again: this program's value counts.
    s.AlertTime = 5;
  }
  // 5 wins over the outside 3 because this object changed AlertTime after the first save.
  EXPECT_EQ(Dword(u"AlertTime"), 5u);
  EXPECT_EQ(String(u"IPNumber"), u"12593");
  EXPECT_EQ(Dword(u"ShowArea"), 1u);                             // missing: written back
  EXPECT_EQ(String(u"PowerOffNumber"), kDefaultPowerOffNumber);  // empty counts as missing
  EXPECT_EQ(Dword(u"HangupMode"), 2u);
  EXPECT_EQ(String(u"SkinName"), u"Classic");
  // Still all 37 values, with ShowArea back.
  EXPECT_EQ(reg().Values(Hive::CurrentUser, kSettingsKey).size(), 37u);
}

TEST_F(AppSettingsTest, AFirstStartKeepsAValueWrittenMeanwhile) {
  {
    AppSettings s(phone_.platform());
    ASSERT_TRUE(s.firstStart());
    // Written from outside after the first-start load; the destruction save keeps it while writing
    // every other value.
    WriteDword(reg(), Hive::CurrentUser, kSettingsKey, u"AlertTime", 3);
  }
  EXPECT_EQ(reg().Values(Hive::CurrentUser, kSettingsKey).size(), 37u);
  EXPECT_EQ(Dword(u"AlertTime"), 3u);
  EXPECT_EQ(Dword(u"AlertType"), 1u);
}

// The folder settings end with a backslash, so that folder + file name
// stays inside the folder.
TEST_F(AppSettingsTest, FolderSettingsEndWithABackslashWhenLoaded) {
  // A stored value and its loaded form: a missing trailing backslash is added, and a trailing
  // forward slash becomes a backslash.
  struct Case {
    std::u16string stored, loaded;
  } cases[] = {
      {u"\\My Documents\\Photos", u"\\My Documents\\Photos\\"},
      {u"\\Storage\\", u"\\Storage\\"},
      {u"\\Storage Card/Rings/", u"\\Storage Card/Rings\\"},
      {u"\\", u"\\"},
  };
  reg().CreateKey(Hive::CurrentUser, kSettingsKey, nullptr);
  for (const Case& c : cases) {
    WriteString(reg(), Hive::CurrentUser, kSettingsKey, u"PhotoPath", c.stored);
    WriteString(reg(), Hive::CurrentUser, kSettingsKey, u"RandomRing", c.stored);
    // ReadOnly, so each round of the loop loads without writing back.
    AppSettings s(phone_.platform(), AppSettings::ReadOnly{});
    EXPECT_EQ(s.PhotoPath, c.loaded) << ToUtf8(c.stored);
    EXPECT_EQ(s.RandomRing, c.loaded) << ToUtf8(c.stored);
    EXPECT_EQ(s.PhotoPath + u"1.jpg", c.loaded + u"1.jpg");
  }
}

TEST_F(AppSettingsTest, FolderAccessorsFillEmptyFolders) {
  AppSettings s(phone_.platform());
  // Cleared only in memory, to exercise the accessor's fallback.
  s.PhotoPath.clear();
  // An empty photo folder reads as the default folder inside the program folder.
  EXPECT_EQ(s.PhotoFolder(), In(u"photo\\"));
  // SetPhotoFolder adds the missing backslash.
  s.SetPhotoFolder(u"\\My Documents\\Photos");
  EXPECT_EQ(s.PhotoPath, u"\\My Documents\\Photos\\");
  s.SetPhotoFolder(u"\\Storage\\");
  EXPECT_EQ(s.PhotoPath, u"\\Storage\\");
  // An empty folder falls back to the default one.
  s.SetPhotoFolder(u"");
  EXPECT_EQ(s.PhotoPath, In(u"photo\\"));
  EXPECT_EQ(s.RandomRingFolder(), u"\\Windows\\");
  EXPECT_EQ(s.RandomRing, u"\\Windows\\");
}

TEST_F(AppSettingsTest, SaveForwardingNumbersWritesOnlyThoseTwo) {
  // An existing key, so construction writes nothing and only the two values below appear.
  reg().CreateKey(Hive::CurrentUser, kSettingsKey, nullptr);
  AppSettings s(phone_.platform());
  s.NotExistNumber = u"12345";
  s.PowerOffNumber = u"67890";
  s.SaveForwardingNumbers();
  const auto values = reg().Values(Hive::CurrentUser, kSettingsKey);
  // Checked while s is alive, before its destruction save adds the other values.
  ASSERT_EQ(values.size(), 2u);
  // Written in this order, PowerOffNumber first.
  EXPECT_EQ(values[0].name, u"PowerOffNumber");
  EXPECT_EQ(values[1].name, u"NotExistNumber");
  EXPECT_EQ(String(u"NotExistNumber"), u"12345");
}

TEST_F(AppSettingsTest, AFailingRegistryDropsTheSaveSilently) {
  reg().CreateKey(Hive::CurrentUser, kSettingsKey, nullptr);
  // Every registry write fails from here on.
  phone_.device().registry().SetWritesFail(true);
  {
    AppSettings s(phone_.platform());
    // A change to save; the destruction save fails without throwing.
    s.AlertTime = 3;
  }
  phone_.device().registry().SetWritesFail(false);
  // The key stays empty, since writes were switched back on only after the object was gone.
  EXPECT_TRUE(reg().Values(Hive::CurrentUser, kSettingsKey).empty());
}

TEST_F(AppSettingsTest, ThemeColourReadsThePhonesColourArray) {
  AppSettings s(phone_.platform());
  // Entries of the colour array that the test device stores, at index 0 and 2.
  EXPECT_EQ(s.ThemeColour(0), 0x00FFFFFFu);
  EXPECT_EQ(s.ThemeColour(2), 0x00C56A31u);
  // An index past the array gives the 0xFFFFFF fallback.
  EXPECT_EQ(s.ThemeColour(1000), 0xFFFFFFu);
  // Without the colour key, the fallback returns even for index 2, which read a stored entry
  // before, so the value is read afresh on each call.
  reg().DeleteKey(Hive::LocalMachine, u"Software\\Microsoft\\Color");
  EXPECT_EQ(s.ThemeColour(2), 0xFFFFFFu);
}

TEST_F(AppSettingsTest, ThePasswordIsStoredOnlyAsAHash) {
  {
    AppSettings s(phone_.platform());
    EXPECT_TRUE(s.CheckPassword(u"anything"));  // no lock
    // Stores only a hash in Password, as the checks after the block show.
    s.SetPassword(u"2468");
    EXPECT_TRUE(s.HasPassword());
    EXPECT_TRUE(s.CheckPassword(u"2468"));
    EXPECT_FALSE(s.CheckPassword(u"1357"));
  }
  const auto stored = String(u"Password");
  ASSERT_TRUE(stored);
  EXPECT_TRUE(IsPasswordHash(*stored));
  // The plain digits appear nowhere in the stored text.
  EXPECT_EQ(stored->find(u"2468"), std::u16string::npos);
  // A fresh load checks the password against the stored hash.
  AppSettings again(phone_.platform());
  EXPECT_TRUE(again.CheckPassword(u"2468"));
  // An empty password removes the lock.
  again.SetPassword(u"");
  EXPECT_FALSE(again.HasPassword());
}

TEST_F(AppSettingsTest, APlainPasswordFromAnOlderVersionIsHashedAtOnce) {
  reg().CreateKey(Hive::CurrentUser, kSettingsKey, nullptr);
  // A plain password stored in the value, not a hash.
  WriteString(reg(), Hive::CurrentUser, kSettingsKey, u"Password", u"1234");
  AppSettings s(phone_.platform());
  // The plain value still unlocks with the same digits.
  EXPECT_TRUE(s.CheckPassword(u"1234"));
  EXPECT_FALSE(s.CheckPassword(u"4321"));
  const auto stored = String(u"Password");
  ASSERT_TRUE(stored);
  EXPECT_TRUE(IsPasswordHash(*stored));  // rewritten before any save
}

TEST_F(AppSettingsTest, AReadOnlyRecordNeverWrites) {
  {
    // ReadOnly loads like a first start but creates no key and no shortcut, and saves nothing on
    // destruction.
    AppSettings s(phone_.platform(), AppSettings::ReadOnly{});
    EXPECT_TRUE(s.firstStart());
    EXPECT_EQ(s.CurrentProfile, In(u"ringlyn.ini"));
    // Changed in memory only; nothing reaches the registry.
    s.AlertTime = 99;
  }
  EXPECT_FALSE(reg().KeyExists(Hive::CurrentUser, kSettingsKey));
  EXPECT_FALSE(phone_.files().FileExists(u"\\Windows\\Start Menu\\Orvane.lnk"));
}

}  // namespace
}  // namespace orvane
