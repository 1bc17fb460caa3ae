// The program's shortcut files and the list of area databases.
#include "settings/shortcuts.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "tests/support/test_device.h"

namespace orvane {
namespace {

// Each test gets a new phone with the program folder already made.
class ShortcutsTest : public ::testing::Test {
 protected:
  // platform_ is initialised from phone_, so phone_ must stay declared before platform_.
  ShortcutsTest() : platform_(phone_.platform()) {
    folder_ = ProgramFolderOf(*platform_.shell);
    // folder_ ends in a separator because the tests append file names to it directly, so its last
    // character is dropped before the folders are made.
    EXPECT_TRUE(CreateDirectories(phone_.files(), folder_.substr(0, folder_.size() - 1)));
  }
  std::u16string StartUpLink() {
    return *platform_.shell->SpecialFolderPath(SpecialFolder::StartUp) + u"\\Ringlyn.lnk";
  }
  void Put(std::u16string_view path, std::string_view bytes) {
    ASSERT_TRUE(WriteFileAtomically(phone_.files(), path, bytes.data(), bytes.size()));
  }

  test::TestDevice phone_;
  Platform platform_;
  std::u16string folder_;
};

// With loader.exe present, the start-up link runs a copy of it at \windows\Bootwick.exe with the
// program's own path, quoted, as its argument.
TEST_F(ShortcutsTest, TheAutostartEntryRunsTheLoaderCopy) {
  Put(folder_ + u"loader.exe", "loader");
  ShortcutState wanted;
  wanted.autostart = true;
  ApplyShortcuts(platform_, folder_, wanted);
  const auto target = ReadShortcutTarget(phone_.files(), StartUpLink());
  ASSERT_TRUE(target);
  EXPECT_EQ(*target, u"\\windows\\Bootwick.exe \"" + platform_.shell->ModuleFileName() + u"\"");
  EXPECT_TRUE(phone_.files().FileExists(u"\\windows\\Bootwick.exe"));
  EXPECT_TRUE(ReadShortcuts(platform_, folder_).autostart);

  // Cleared: the entry and the loader's copy go.
  ApplyShortcuts(platform_, folder_, ShortcutState{});
  EXPECT_FALSE(phone_.files().FileExists(StartUpLink()));
  EXPECT_FALSE(phone_.files().FileExists(u"\\windows\\Bootwick.exe"));
}

// Without loader.exe in the folder, the start-up link is still made, but no loader copy appears.
TEST_F(ShortcutsTest, WithoutALoaderTheEntryIsMadeAnyway) {
  ShortcutState wanted;
  wanted.autostart = true;
  ApplyShortcuts(platform_, folder_, wanted);
  EXPECT_TRUE(phone_.files().FileExists(StartUpLink()));
  EXPECT_FALSE(phone_.files().FileExists(u"\\windows\\Bootwick.exe"));
}

// callhistory.lnk keeps its foreign target, and ReadShortcuts still reports every requested flag
// as set; the program's own links carry its quoted path plus a switch such as -contact.
TEST_F(ShortcutsTest, ViewShortcutsAreMadeOnceAndRemovedWhenCleared) {
  // One of another target is left as it is.
  ASSERT_TRUE(CreateShortcut(phone_.files(), folder_ + u"callhistory.lnk", u"\"\\other.exe\""));
  ShortcutState wanted;
  wanted.callHistory = wanted.contacts = wanted.lastCall = wanted.startMenu = true;
  ApplyShortcuts(platform_, folder_, wanted);
  EXPECT_EQ(ReadShortcutTarget(phone_.files(), folder_ + u"callhistory.lnk"), u"\"\\other.exe\"");
  const std::u16string program = u"\"" + platform_.shell->ModuleFileName() + u"\"";
  EXPECT_EQ(ReadShortcutTarget(phone_.files(), folder_ + u"contact.lnk"), program + u" -contact");
  EXPECT_EQ(ReadShortcutTarget(phone_.files(), folder_ + u"viewinfo.lnk"), program + u" -viewinfo");
  EXPECT_EQ(ReadShortcuts(platform_, folder_), wanted);
  ApplyShortcuts(platform_, folder_, ShortcutState{});
  EXPECT_EQ(ReadShortcuts(platform_, folder_), ShortcutState{});
}

TEST_F(ShortcutsTest, TheAreaDatabasesOfTheProgramFolder) {
  // Encodes the text as little-endian UTF-16 after a byte-order mark; for example, u"A" becomes FF
  // FE 41 00.
  const auto utf16 = [](std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
      bytes.push_back(static_cast<char>(c & 0xFF));
      bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
  };
  // Only 86.dat and 86en.dat are listed, in that order, each described by its first line without
  // the ';'. user.dat and the unmarked plain.dat are left out.
  Put(folder_ + u"86.dat", utf16(u";中国号码\r\nrest"));
  Put(folder_ + u"user.dat", utf16(u";the user's own"));
  Put(folder_ + u"plain.dat", "no mark");
  Put(folder_ + u"86en.dat", utf16(u";China"));
  const auto entries = ListAreaDatabases(phone_.files(), folder_);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].description, u"中国号码");
  EXPECT_EQ(entries[0].path, folder_ + u"86.dat");
  EXPECT_EQ(entries[1].description, u"China");
}

}  // namespace
}  // namespace orvane
