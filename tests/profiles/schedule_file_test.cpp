// The schedule file "timer.ini".
#include "profiles/schedule_file.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/text.h"
#include "tests/support/program_folder.h"
#include "tests/support/test_device.h"
#include "tests/support/utf16_file.h"

namespace orvane {
namespace {

constexpr char16_t kTimerFile[] = u"\\Program Files\\Orvane\\timer.ini";

class ScheduleFileTest : public ::testing::Test {
 protected:
  // Each test starts with the program folder present and no schedule file.
  ScheduleFileTest() { CreateDirectories(phone_.files(), test::kProgramFolder); }
  test::TestDevice phone_;
};

TEST_F(ScheduleFileTest, TheFileIsNamedAfterTheProgramFolder) {
  EXPECT_EQ(ScheduleFilePath(test::kProgramFolder), kTimerFile);
}

// Each entry becomes an "I0" line, then "H" with 1 or 0 for enabled followed by the escaped action
// text, then "D" with unpadded hour:minute:mask, then "END". Reading the file back restores every
// field.
TEST_F(ScheduleFileTest, EntriesAreWrittenAsBlocks) {
  ScheduleEntry work(nullptr, test::kProgramFolder);
  work.SetTime(7, 0);
  work.dayMask = 62;
  work.actionText = ActionTextFor(u"Work");
  ScheduleEntry night(nullptr, test::kProgramFolder);
  night.SetTime(22, 30);
  night.dayMask = 0;
  night.enabled = false;
  night.actionText = ActionTextFor(u"Home:Office");
  ASSERT_TRUE(WriteScheduleFile(phone_.files(), kTimerFile, {&work, &night}));
  EXPECT_EQ(test::ReadUtf16File(phone_.files(), kTimerFile),
            (std::vector<std::string>{"I0", "H1Profile:Work", "D7:0:62", "END", "I0",
                                      "H0Profile:Home&mh&Office", "D22:30:0", "END"}));

  // Reading back needs no actions object, since the entries are only inspected here, not fired.
  const auto back = ReadScheduleFile(phone_.files(), test::kProgramFolder, nullptr);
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

// Text before the first block and unknown lines such as "X ignored" are skipped. The block opened
// by "I1" is not kept, so entries[1] is the "H0Profile" block, and "D7" alone gives hour 7 and
// minute 0.
TEST_F(ScheduleFileTest, AHandWrittenFileIsReadBlockByBlock) {
  test::WriteUtf16File(phone_.files(), kTimerFile,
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
  const auto entries = ReadScheduleFile(phone_.files(), test::kProgramFolder, nullptr);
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

// An "I0" line opens a new block even when the previous one lacks END, so First keeps its own time
// and mask and Second is read whole.
TEST_F(ScheduleFileTest, ABlockWithoutItsEndLineDoesNotSwallowTheNext) {
  test::WriteUtf16File(
      phone_.files(), kTimerFile,
      {"I0", "H1Profile:First", "D7:0:0",  // no END
       "I0", "H1Profile:Second", "D8:30:62", "END", "I0", "H0Profile:Third", "D9:15:0"});
  const auto entries = ReadScheduleFile(phone_.files(), test::kProgramFolder, nullptr);
  ASSERT_EQ(entries.size(), 3u);
  const struct {
    const char16_t* target;
    int hour, minute;
    int32_t mask;
    bool enabled;
  } expected[] = {
      {u"First", 7, 0, 0, true}, {u"Second", 8, 30, 62, true}, {u"Third", 9, 15, 0, false}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(entries[i]->Target(), expected[i].target) << i;
    EXPECT_EQ(entries[i]->hour(), expected[i].hour) << i;
    EXPECT_EQ(entries[i]->minute(), expected[i].minute) << i;
    EXPECT_EQ(entries[i]->dayMask, expected[i].mask) << i;
    EXPECT_EQ(entries[i]->enabled, expected[i].enabled) << i;
  }
}

// A missing file and an empty one both read as an empty schedule and clear any earlier problem
// text, as "stale" becoming empty shows.
TEST_F(ScheduleFileTest, NoFileNoEntries) {
  std::string problem = "stale";
  EXPECT_TRUE(ReadScheduleFile(phone_.files(), test::kProgramFolder, nullptr, &problem).empty());
  EXPECT_EQ(problem, "");
  ASSERT_TRUE(WriteFileAtomically(phone_.files(), kTimerFile, "", 0));
  EXPECT_TRUE(ReadScheduleFile(phone_.files(), test::kProgramFolder, nullptr, &problem).empty());
  EXPECT_EQ(problem, "");  // an empty file is an empty schedule
}

// Each case removes the file and plants one bad form, and the read then returns no entries and a
// problem naming the cause. One block beyond kMaxScheduleEntries refuses the whole file, and a 100
// GB sparse file is refused as too large.
TEST_F(ScheduleFileTest, AFileThatIsNoScheduleFileIsReported) {
  std::vector<std::string> tooMany;
  for (size_t i = 0; i <= kMaxScheduleEntries; ++i) tooMany.insert(tooMany.end(), {"I0", "E"});
  const std::string utf8 = "I0\r\nH1Profile:A\r\nD7:0:0\r\nEND\r\n";
  struct Case {
    const char* what;
    std::function<void()> plant;
    const char* problem;
  } cases[] = {
      {"UTF-8",
       [&] {
         ASSERT_TRUE(WriteFileAtomically(phone_.files(), kTimerFile, utf8.data(), utf8.size()));
       },
       "no UTF-16 byte-order mark"},
      {"too many entries", [&] { test::WriteUtf16File(phone_.files(), kTimerFile, tooMany); },
       "more than 1000 entries"},
      {"100 GB", [&] { phone_.PlantSparseFile(kTimerFile, 100ull << 30); }, "larger than 1 MB"},
      {"a pipe", [&] { phone_.PlantPipe(kTimerFile); }, "cannot be read"},
  };
  for (const Case& c : cases) {
    phone_.files().DeleteFile(kTimerFile);
    c.plant();
    std::string problem;
    EXPECT_TRUE(ReadScheduleFile(phone_.files(), test::kProgramFolder, nullptr, &problem).empty())
        << c.what;
    EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
  }
}

// With writes failing, WriteScheduleFile returns false and the earlier file's bytes remain
// unchanged.
TEST_F(ScheduleFileTest, AFailedWriteKeepsTheOldFile) {
  ScheduleEntry entry(nullptr, test::kProgramFolder);
  entry.actionText = u"Profile:A";
  ASSERT_TRUE(WriteScheduleFile(phone_.files(), kTimerFile, {&entry}));
  const auto before = ReadWholeFile(phone_.files(), kTimerFile);
  entry.actionText = u"Profile:B";
  phone_.device().files().SetWritesFail(true);
  EXPECT_FALSE(WriteScheduleFile(phone_.files(), kTimerFile, {&entry}));
  phone_.device().files().SetWritesFail(false);
  EXPECT_EQ(ReadWholeFile(phone_.files(), kTimerFile), before);
}

}  // namespace
}  // namespace orvane
