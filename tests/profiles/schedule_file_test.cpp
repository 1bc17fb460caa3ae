// The schedule file "timer.ini".
#include "profiles/schedule_file.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "tests/support/test_device.h"
#include "tests/support/utf16_file.h"

namespace orvane {
namespace {

constexpr char16_t kFolder[] = u"\\Program Files\\Orvane\\";
constexpr char16_t kTimer[] = u"\\Program Files\\Orvane\\timer.ini";

class ScheduleFileTest : public ::testing::Test {
 protected:
  ScheduleFileTest() { CreateDirectories(phone_.files(), kFolder); }
  test::TestDevice phone_;
};

TEST_F(ScheduleFileTest, TheFileIsNamedAfterTheProgramFolder) {
  EXPECT_EQ(ScheduleFilePath(kFolder), kTimer);
}

TEST_F(ScheduleFileTest, EntriesAreWrittenAsBlocks) {
  ScheduleEntry work(nullptr, kFolder);
  work.SetTime(7, 0);
  work.dayMask = 62;
  work.actionText = ActionTextFor(u"Work");
  ScheduleEntry night(nullptr, kFolder);
  night.SetTime(22, 30);
  night.dayMask = 0;
  night.enabled = false;
  night.actionText = ActionTextFor(u"Home:Office");
  ASSERT_TRUE(WriteScheduleFile(phone_.files(), kTimer, {&work, &night}));
  EXPECT_EQ(test::ReadUtf16File(phone_.files(), kTimer),
            (std::vector<std::string>{"I0", "H1Profile:Work", "D7:0:62", "END", "I0",
                                      "H0Profile:Home&mh&Office", "D22:30:0", "END"}));

  const auto back = ReadScheduleFile(phone_.files(), kFolder, nullptr);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0]->hour(), 7);
  EXPECT_EQ(back[0]->minute(), 0);
  EXPECT_EQ(back[0]->dayMask, 62);
  EXPECT_TRUE(back[0]->enabled);
  EXPECT_EQ(back[0]->actionText, u"Profile:Work");
  EXPECT_EQ(back[1]->Target(), u"Home:Office");
  EXPECT_FALSE(back[1]->enabled);
  EXPECT_EQ(back[1]->dayMask, 0);
}

TEST_F(ScheduleFileTest, AHandWrittenFileIsReadBlockByBlock) {
  test::WriteUtf16File(phone_.files(), kTimer,
                       {"junk before",
                        "I0",
                        "H1Profile:PROFILE_ALLMUTE",
                        "X ignored",
                        "D23:15:65",
                        "END",
                        "I1",
                        "H1Profile:transient",
                        "D1:1:1",
                        "END",
                        "I0",
                        "H0Profile",
                        "D6:45",
                        "E",
                        "I0",
                        "HxProfile:Work",
                        "D7",
                        "END",
                        "I0",
                        "H1Profile:Last",
                        "D8:30:2"},
                       false);
  const auto entries = ReadScheduleFile(phone_.files(), kFolder, nullptr);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0]->hour(), 23);
  EXPECT_EQ(entries[0]->minute(), 15);
  EXPECT_EQ(entries[0]->dayMask, 65);
  EXPECT_EQ(entries[0]->Target(), u"PROFILE_ALLMUTE");
  EXPECT_FALSE(entries[1]->enabled);
  EXPECT_EQ(entries[1]->actionText, u"Profile");
  EXPECT_EQ(entries[1]->dayMask, kNeverDay);  // no mask field: the new event's value
  EXPECT_TRUE(entries[2]->enabled);           // anything but "0" is enabled
  EXPECT_EQ(entries[2]->hour(), 7);
  EXPECT_EQ(entries[2]->minute(), 0);
  EXPECT_EQ(entries[3]->dayMask, 2);  // a last block without END ends with the file
}

TEST_F(ScheduleFileTest, NoFileNoEntries) {
  EXPECT_TRUE(ReadScheduleFile(phone_.files(), kFolder, nullptr).empty());
}

TEST_F(ScheduleFileTest, AFailedWriteKeepsTheOldFile) {
  ScheduleEntry entry(nullptr, kFolder);
  entry.actionText = u"Profile:A";
  ASSERT_TRUE(WriteScheduleFile(phone_.files(), kTimer, {&entry}));
  const auto before = ReadWholeFile(phone_.files(), kTimer);
  entry.actionText = u"Profile:B";
  phone_.device().files().SetWritesFail(true);
  EXPECT_FALSE(WriteScheduleFile(phone_.files(), kTimer, {&entry}));
  phone_.device().files().SetWritesFail(false);
  EXPECT_EQ(ReadWholeFile(phone_.files(), kTimer), before);
}

}  // namespace
}  // namespace orvane
