// orvanectl history as a user runs it: the program's own history with the
// reason of each call, newest first.
#include <gtest/gtest.h>

#include "calllog/call_log_access.h"
#include "device/device.h"
#include "tests/support/programs_fixture.h"

namespace orvane {
namespace {

using HistoryCommandTest = test::ProgramsFixture;

TEST_F(HistoryCommandTest, ListsTheHistoryNewestFirstWithTheReasons) {
  auto phone = CreateAndOpenPhone();
  // With an empty history the command prints a fixed message instead of a list.
  ASSERT_EQ(Ctl({"history"}).out, "no calls in the program's history\n");
  // A phone that never had a call has no call log yet: nothing to list, no error.
  const auto phoneLog = Ctl({"history", "--phone"});
  EXPECT_EQ(phoneLog.exitCode, 0) << phoneLog.err;
  EXPECT_EQ(phoneLog.out, "no calls in the phone's call log\n");
  {
    ASSERT_TRUE(CreateDirectories(phone->files(), u"\\Program Files\\Orvane"));
    CallLogAccess history(phone->platform(), u"\\Program Files\\Orvane\\");
    // A FileTime counts 100-nanosecond units, so one minute is 60 × 10,000,000 = 600,000,000.
    const FileTime minute = 60ull * 10'000'000ull;
    FileTime base = 0;
    ASSERT_TRUE(SystemTimeToFileTime(SystemTime{2026, 3, 0, 2, 1, 0, 0, 0}, &base));
    // The blocked call is missed, starts and ends at base, has no name, and gives the blacklist
    // rule as its reason in the last field.
    CallEntry blocked{0,           base,  base,
                      kCallMissed, false, u"02155512345",
                      u"",         u"",   u"blacklist \"BlackList\": Hang up"};
    // This call starts five minutes after the blocked one, so it is the newer entry and must be
    // listed first.
    CallEntry friendly{0,
                       base + 5 * minute,
                       base + 6 * minute,
                       kCallIncoming,
                       true,
                       u"13912345678",
                       u"张三",
                       u"",
                       u"contact group \"Friends\""};
    // AddHistoryEntry returns 0 on failure.
    ASSERT_NE(history.AddHistoryEntry(blocked), 0u);
    ASSERT_NE(history.AddHistoryEntry(friendly), 0u);
  }
  const auto r = Ctl({"history"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // An entry prints its number, two spaces and the name, then an indented "why:" line; the blocked
  // call has no name, so its number ends its line.
  const size_t first = r.out.find("13912345678  张三\n    why: contact group \"Friends\"\n");
  const size_t second = r.out.find("02155512345\n    why: blacklist \"BlackList\": Hang up\n");
  ASSERT_NE(first, std::string::npos) << r.out;
  ASSERT_NE(second, std::string::npos) << r.out;
  EXPECT_LT(first, second) << "newest first";
  EXPECT_NE(r.out.find("missed"), std::string::npos) << r.out;

  const auto one = Ctl({"history", "--limit", "1"});
  // With --limit 1 only the newest entry, the friendly call, is printed.
  EXPECT_EQ(one.out.find("02155512345"), std::string::npos) << one.out;
  // A limit of 0 gives exit code 1, while an unknown option gives 2.
  EXPECT_EQ(Ctl({"history", "--limit", "0"}).exitCode, 1);
  EXPECT_EQ(Ctl({"history", "--bogus"}).exitCode, 2);
}

}  // namespace
}  // namespace orvane
