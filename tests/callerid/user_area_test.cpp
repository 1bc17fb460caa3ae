// Adding entries of the user: the length check, the user file, and the
// entry at work right away and after a reload.
#include <gtest/gtest.h>

#include "base/text.h"
#include "base/text_file.h"
#include "callerid/area_database.h"
#include "resources/string_table.h"
#include "tests/support/area_fixtures.h"
#include "tests/support/test_device.h"

namespace orvane {
namespace {

constexpr char16_t kFolder[] = u"\\Program Files\\Orvane\\";
constexpr char16_t kUserFile[] = u"\\Program Files\\Orvane\\user.dat";

std::vector<uint8_t> Utf16(std::u16string_view text) {
  return ToUtf16LeBytes(text);
}

class UserAreaTest : public ::testing::Test {
 protected:
  UserAreaTest() {
    CreateDirectories(phone_.files(), kFolder);
    db_.Reload(nullptr);
  }
  std::optional<std::vector<uint8_t>> UserFile() {
    return ReadWholeFile(phone_.files(), kUserFile);
  }

  test::TestDevice phone_;
  AreaDatabase db_{phone_.files(), kFolder};
};

TEST_F(UserAreaTest, TheLengthMustBeFromOneToTwenty) {
  struct Case {
    int maxLength;
    UserAreaResult result;
  } cases[] = {
      {0, UserAreaResult::BadLength},  {21, UserAreaResult::BadLength},
      {-1, UserAreaResult::BadLength}, {267, UserAreaResult::BadLength},
      {1, UserAreaResult::Added},      {20, UserAreaResult::Added},
      {11, UserAreaResult::Added},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(db_.AddUserArea(u"139", c.maxLength, u"x"), c.result) << c.maxLength;
  }
  // A refused entry leaves the file alone: three entries were added.
  const std::u16string text = FromUtf16LeBytes(UserFile()->data(), UserFile()->size());
  EXPECT_EQ(text, u"\uFEFF\r\n139:1:x\r\n139:20:x\r\n139:11:x");
  // The refusal's message and title.
  EXPECT_FALSE(LoadString(kMsgAreaLengthRange, Language::Russian).empty());
  EXPECT_EQ(LoadString(kMsgErrorTitle, Language::English), u"Error");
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
    EXPECT_EQ(db_.LookupArea(u"13905711234", false), u"x") << round;
    EXPECT_EQ(db_.LookupArea(u"13912345678", false), u"short") << round;
    EXPECT_EQ(db_.LookupArea(u"139057112345", false), u"") << round;
    db_.Reload(nullptr);
  }
}

TEST_F(UserAreaTest, AnEntryGoesBeforeTheEntriesLoadedEarlier) {
  test::PutUserFile(phone_.files(), kUserFile, u"\r\n0571:12:old");
  db_.Reload(nullptr);
  ASSERT_EQ(db_.AddUserArea(u"0571", 12, u"new"), UserAreaResult::Added);
  EXPECT_EQ(db_.LookupArea(u"057188881234", false), u"new");
  // Loaded from the file, the appended entry again comes last and so first.
  db_.Reload(nullptr);
  EXPECT_EQ(db_.LookupArea(u"057188881234", false), u"new");
}

TEST_F(UserAreaTest, LengthTwentyIsSavedButNeverFound) {
  ASSERT_EQ(db_.AddUserArea(u"0571", 12, u"twelve"), UserAreaResult::Added);
  ASSERT_EQ(db_.AddUserArea(u"0571", 20, u"twenty"), UserAreaResult::Added);
  EXPECT_EQ(db_.LookupArea(u"057188881234", false), u"twelve");
  EXPECT_EQ(db_.LookupArea(u"0571888812345678901", false), u"");
  const std::u16string text = FromUtf16LeBytes(UserFile()->data(), UserFile()->size());
  EXPECT_NE(text.find(u"0571:20:twenty"), std::u16string::npos);
}

TEST_F(UserAreaTest, TextsTheFileCannotHoldAreRefused) {
  for (std::u16string_view text : {u"a:b", u"a\r\n0571:12:injected", u"a\nb"}) {
    EXPECT_EQ(db_.AddUserArea(u"0571", 12, text), UserAreaResult::BadText);
  }
  for (std::u16string_view prefix : {u"05:71", u"0571\r\n"}) {
    EXPECT_EQ(db_.AddUserArea(prefix, 12, u"x"), UserAreaResult::BadText);
  }
  EXPECT_FALSE(UserFile());
  EXPECT_EQ(db_.LookupArea(u"057188881234", false), u"");
}

TEST_F(UserAreaTest, AFileThatCannotBeWrittenKeepsTheEntryInMemoryOnly) {
  phone_.device().files().SetWritesFail(true);
  EXPECT_EQ(db_.AddUserArea(u"0571", 12, u"x"), UserAreaResult::NotSaved);
  EXPECT_EQ(db_.LookupArea(u"057188881234", false), u"x");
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
