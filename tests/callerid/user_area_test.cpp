// Adding entries of the user: the length check, the user file, and the
// entry at work right away and after a reload.
#include <gtest/gtest.h>

#include "base/text.h"
#include "base/text_file.h"
#include "callerid/area_database.h"
#include "resources/string_table.h"
#include "tests/support/area_fixtures.h"
#include "tests/support/program_folder.h"
#include "tests/support/test_device.h"

namespace orvane {
namespace {

constexpr char16_t kUserFile[] = u"\\Program Files\\Orvane\\user.dat";

std::vector<uint8_t> Utf16(std::u16string_view text) {
  return ToUtf16LeBytes(text);
}

class UserAreaTest : public ::testing::Test {
 protected:
  UserAreaTest() {
    CreateDirectories(phone_.files(), test::kProgramFolder);
    db_.Reload(nullptr);
  }
  std::optional<std::vector<uint8_t>> UserFile() {
    return ReadWholeFile(phone_.files(), kUserFile);
  }

  test::TestDevice phone_;
  AreaDatabase db_{phone_.files(), test::kProgramFolder};
};

// A number has 1 to 19 characters (a lookup searches lengths below 20), so
// M = 20 could be stored but never found.
TEST_F(UserAreaTest, TheLengthMustBeALengthANumberCanHave) {
  struct Case {
    int maxLength;
    UserAreaResult result;
  } cases[] = {
      {0, UserAreaResult::BadLength},   {20, UserAreaResult::BadLength},
      {21, UserAreaResult::BadLength},  {-1, UserAreaResult::BadLength},
      {267, UserAreaResult::BadLength}, {1, UserAreaResult::Added},
      {19, UserAreaResult::Added},      {11, UserAreaResult::Added},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(db_.AddUserArea(u"139", c.maxLength, u"x"), c.result) << c.maxLength;
  }
  // A refused entry leaves the file alone: three entries were added.
  const std::u16string text = FromUtf16LeBytes(UserFile()->data(), UserFile()->size());
  EXPECT_EQ(text, u"\uFEFF\r\n139:1:x\r\n139:19:x\r\n139:11:x");
  // The refusal's message and title.
  EXPECT_EQ(LoadString(kMsgAreaLengthRange, Language::English),
            u"The number length must be from 1 to 19");
  EXPECT_FALSE(LoadString(kMsgAreaLengthRange, Language::Russian).empty());
  EXPECT_EQ(LoadString(kMsgErrorTitle, Language::English), u"Error");
}

// Prefixes that would read back as something else (a range, a comment, a
// section header, no entry) or that no lookup can find are refused and
// never stored: "0571-8888" would be the range 0571 to 8888 after a reload.
TEST_F(UserAreaTest, APrefixMustBeANumber) {
  for (std::u16string_view prefix :
       {u"0571-8888", u"-0571", u"0571-", u";0571", u"[0571", u"", u"05:71", u"0571\r\n",
        u"0571 8888", u"(0571)", u"05+71", u"++86", u"92345678901234567890"}) {
    EXPECT_EQ(db_.AddUserArea(prefix, 12, u"x"), UserAreaResult::BadPrefix) << ToUtf8(prefix);
  }
  EXPECT_FALSE(UserFile());
  for (std::u16string_view prefix : {u"0571", u"+1415", u"9234567890123456789"}) {
    EXPECT_EQ(db_.AddUserArea(prefix, 19, u"ok"), UserAreaResult::Added) << ToUtf8(prefix);
  }
  EXPECT_EQ(LoadString(kMsgAreaPrefixDigits, Language::English),
            u"The number may hold only digits (and a + at its start)");
  EXPECT_FALSE(LoadString(kMsgAreaPrefixDigits, Language::Russian).empty());

  // After a reload no refused prefix has become a range that takes over
  // other numbers; the accepted ones find theirs.
  db_.Reload(nullptr);
  test::ExpectLookups(db_, {
                               {u"4008123123", u""},
                               {u"5555555", u""},
                               {u"057188881234", u"ok"},
                               {u"+14155550123", u"ok"},
                               {u"9234567890123456789", u"ok"},
                           });
}

TEST_F(UserAreaTest, TheFirstEntryCreatesTheFileWithItsMark) {
  ASSERT_FALSE(UserFile());
  EXPECT_EQ(db_.AddUserArea(u"1390571", 11, u"x"), UserAreaResult::Added);
  std::vector<uint8_t> expected = {0xFF, 0xFE};
  const std::vector<uint8_t> line = Utf16(u"\r\n1390571:11:x");
  expected.insert(expected.end(), line.begin(), line.end());
  EXPECT_EQ(UserFile(), expected);
}

TEST_F(UserAreaTest, AnEntryWorksAtOnceAndAfterAReload) {
  ASSERT_EQ(db_.AddUserArea(u"1390571", 11, u"x"), UserAreaResult::Added);
  ASSERT_EQ(db_.AddUserArea(u"139", 11, u"short"), UserAreaResult::Added);
  EXPECT_TRUE(db_.loaded());
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(db_.LookupArea(u"13905711234"), u"x") << round;
    EXPECT_EQ(db_.LookupArea(u"13912345678"), u"short") << round;
    EXPECT_EQ(db_.LookupArea(u"139057112345"), u"") << round;
    db_.Reload(nullptr);
  }
}

TEST_F(UserAreaTest, AnEntryGoesBeforeTheEntriesLoadedEarlier) {
  test::PutUserFile(phone_.files(), kUserFile, u"\r\n0571:12:old");
  db_.Reload(nullptr);
  ASSERT_EQ(db_.AddUserArea(u"0571", 12, u"new"), UserAreaResult::Added);
  EXPECT_EQ(db_.LookupArea(u"057188881234"), u"new");
  // Loaded from the file, the appended entry again comes last and so first.
  db_.Reload(nullptr);
  EXPECT_EQ(db_.LookupArea(u"057188881234"), u"new");
}

TEST_F(UserAreaTest, TextsTheFileCannotHoldAreRefused) {
  for (std::u16string_view text : {u"a:b", u"a\r\n0571:12:injected", u"a\nb"}) {
    EXPECT_EQ(db_.AddUserArea(u"0571", 12, text), UserAreaResult::BadText);
  }
  EXPECT_FALSE(UserFile());
  EXPECT_EQ(db_.LookupArea(u"057188881234"), u"");
}

TEST_F(UserAreaTest, AFileThatCannotBeWrittenKeepsTheEntryInMemoryOnly) {
  phone_.device().files().SetWritesFail(true);
  EXPECT_EQ(db_.AddUserArea(u"0571", 12, u"x"), UserAreaResult::NotSaved);
  EXPECT_EQ(db_.LookupArea(u"057188881234"), u"x");
  phone_.device().files().SetWritesFail(false);
  EXPECT_FALSE(UserFile());
}

TEST_F(UserAreaTest, AFileWithoutTheMarkIsNotAppendedTo) {
  const std::vector<uint8_t> foreign = {'0', '5', '7', '1'};
  test::PutBytes(phone_.files(), kUserFile, foreign);
  EXPECT_EQ(db_.AddUserArea(u"0571", 12, u"x"), UserAreaResult::NotSaved);
  EXPECT_EQ(UserFile(), foreign);
}

TEST_F(UserAreaTest, AnEmptyOrTornFileIsRepaired) {
  struct Case {
    std::vector<uint8_t> before;
    std::u16string after;
  } cases[] = {
      {{}, u"\uFEFF\r\n0571:12:x"},
      {{0xFF}, u"\uFEFF\r\n0571:12:x"},
      {{0xFF, 0xFE, '0', 0, '5'}, u"\uFEFF0\r\n0571:12:x"},
  };
  for (const Case& c : cases) {
    test::PutBytes(phone_.files(), kUserFile, c.before);
    ASSERT_EQ(db_.AddUserArea(u"0571", 12, u"x"), UserAreaResult::Added);
    const std::vector<uint8_t> bytes = *UserFile();
    EXPECT_EQ(FromUtf16LeBytes(bytes.data(), bytes.size()), c.after);
    EXPECT_EQ(bytes.size() % 2, 0u);
  }
}

}  // namespace
}  // namespace orvane
