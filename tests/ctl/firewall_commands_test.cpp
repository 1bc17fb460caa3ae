// orvanectl's firewall and schedule commands as a user runs them on a
// device folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "device/device.h"
#include "tests/support/programs_fixture.h"
#include "tests/support/utf16_file.h"

namespace orvane {
namespace {

// Device path of the profile that UseWorkProfile writes and then selects as the profile in force.
constexpr char16_t kWork[] = u"\\Program Files\\Orvane\\profiles\\Work.ini";

class FirewallCommandsTest : public test::ProgramsFixture {
 protected:
  FirewallCommandsTest() : device_(CreateAndOpenPhone()) {}
  void UseWorkProfile() {
    CreateDirectories(device_->files(), u"\\Program Files\\Orvane\\profiles");
    test::WriteUtf16File(device_->files(), kWork,
                         {"I1", "B", "H1BlackList", "NSpam|555", "A0", "E", "U", "H01Mobile",
                          "R013?????????", "A3\x04", "E", "End"});
    ASSERT_EQ(Phone({"reg", "set", "HKCU\\Software\\Kestrum", "CurrentProfile", "REG_SZ",
                     "\\Program Files\\Orvane\\profiles\\Work.ini"})
                  .exitCode,
              0);
  }

  std::unique_ptr<device::Device> device_;
};

TEST_F(FirewallCommandsTest, ClassifyNamesTheBlacklistAndTheNumberRule) {
  UseWorkProfile();
  const auto r = Ctl({"classify", "021555", "139 1234 5678"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The report for the second number starts at its echoed line, so the output is split there to
  // check each number's report apart from the other.
  const size_t second = r.out.find("139 1234 5678\n");
  ASSERT_NE(second, std::string::npos) << r.out;
  const std::string first = r.out.substr(0, second), rest = r.out.substr(second);
  EXPECT_TRUE(Has(first, "rule:    blacklist \"BlackList\"")) << first;
  EXPECT_TRUE(Has(first, "kind:    2")) << first;
  EXPECT_TRUE(Has(first, "phone action: Hang up")) << first;
  // Spaces typed in the number are dropped before the rules are matched.
  EXPECT_TRUE(Has(rest, "cleaned: 13912345678")) << rest;
  EXPECT_TRUE(Has(rest, "rule:    number rule 1 \"Mobile\"")) << rest;
  EXPECT_TRUE(Has(rest, "kind:    1")) << rest;
  EXPECT_TRUE(Has(rest, "ring type: Vibrate")) << rest;
  EXPECT_TRUE(Has(rest, "caller:  not a contact")) << rest;

  // A number read from standard input that matches no rule gets the unknown rule.
  const auto piped = Ctl({"classify"}, "12\n");
  EXPECT_TRUE(Has(piped.out, "rule:    Unknown rule")) << piped.out;
}

// With no ringlyn.ini present, rules says the file is missing and prints the defaults rather than
// failing.
TEST_F(FirewallCommandsTest, RulesPrintsTheFileInForceOrTheOneNamed) {
  auto r = Ctl({"rules"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "ringlyn.ini (missing: the defaults apply)")) << r.out;
  EXPECT_TRUE(Has(r.out, "caller window: Random skin")) << r.out;

  UseWorkProfile();
  r = Ctl({"rules"});
  EXPECT_TRUE(Has(r.out, "file: \\Program Files\\Orvane\\profiles\\Work.ini\nsymbol: 1")) << r.out;
  EXPECT_TRUE(Has(r.out, "  number 555 (Spam)\n  phone action: Hang up")) << r.out;
  EXPECT_TRUE(Has(r.out, "1. \"Mobile\", enabled, Equals 13?????????")) << r.out;

  // A relative name with forward slashes resolves under the program folder to the same profile, so
  // the output must be identical.
  EXPECT_EQ(Ctl({"rules", "profiles/Work.ini"}).out, r.out);
  const auto missing = Ctl({"rules", "profiles\\Gone.ini"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(Has(missing.err, "cannot read \\Program Files\\Orvane\\profiles\\Gone.ini"));
}

// Each case plants one unreadable file and expects exit 1, its own message, and an answer within
// one second. The time limit shows that the pipe is not waited on and the huge file is refused by
// its size, not read through.
TEST_F(FirewallCommandsTest, FilesThatCannotBeReadAreReportedNotShownAsDefaults) {
  const std::filesystem::path folder = root() / "Program Files" / "Orvane";
  std::filesystem::create_directories(folder);
  // Removing the file first lets a regular file replace a pipe or a sparse file that an earlier
  // case planted.
  const auto plant = [&](const char* name, const std::string& bytes) {
    std::filesystem::remove(folder / name);
    std::ofstream(folder / name, std::ios::binary) << bytes;
  };
  const auto fifo = [&](const char* name) {
    std::filesystem::remove(folder / name);
    ASSERT_EQ(::mkfifo((folder / name).c_str(), 0644), 0);
  };
  // 100ull << 30 is 107374182400 bytes, far over the 8 MB limit. resize_file extends the file
  // sparsely, so the case uses little disk space.
  const auto sparse = [&](const char* name) {
    plant(name, "");
    std::filesystem::resize_file(folder / name, 100ull << 30);
  };
  struct Case {
    const char* what;
    std::function<void()> plantIt;
    std::vector<std::string> command;
    const char* message;
  } cases[] = {
      {"UTF-8 rules",
       [&] { plant("ringlyn.ini", "I3\r\nEnd\r\n"); },
       {"rules"},
       "no UTF-16 byte-order mark"},
      {"random rules",
       [&] { plant("ringlyn.ini", "\x91\x03\xC7garbage"); },
       {"classify", "1"},
       "no UTF-16 byte-order mark"},
      {"a pipe as rules", [&] { fifo("ringlyn.ini"); }, {"rules"}, "cannot be read"},
      {"100 GB rules", [&] { sparse("ringlyn.ini"); }, {"rules"}, "larger than 8 MB"},
      {"UTF-8 schedule",
       [&] { plant("timer.ini", "I0\r\nEND\r\n"); },
       {"schedule"},
       "no UTF-16 byte-order mark"},
      {"a pipe as schedule", [&] { fifo("timer.ini"); }, {"schedule"}, "cannot be read"},
      {"random 86.dat",
       [&] { plant("86.dat", "\x13\x9A\xF0garbage"); },
       {"area", "13800138000"},
       "could not be loaded"},
  };
  for (const Case& c : cases) {
    // All three data files are cleared before each case, so only the file that the case plants is
    // present.
    for (const char* name : {"ringlyn.ini", "timer.ini", "86.dat"}) {
      std::filesystem::remove(folder / name);
    }
    c.plantIt();
    const auto started = std::chrono::steady_clock::now();
    const auto r = Ctl(c.command);
    EXPECT_EQ(r.exitCode, 1) << c.what;
    EXPECT_TRUE(Has(r.err, c.message)) << c.what << ": " << r.err;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << c.what;
  }
  // A profile in force that cannot be read is reported too, not replaced silently.
  UseWorkProfile();
  // Work.ini gets a line with no byte-order mark, and ringlyn.ini is emptied too. The error must
  // still name the profile in force instead of quietly answering from another file.
  plant("profiles/Work.ini", "I1\r\n");
  plant("ringlyn.ini", "");
  const auto r = Ctl({"rules"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(Has(r.err, "cannot read the profile in force")) << r.err;
}
TEST_F(FirewallCommandsTest, AMissingProfileInForceMeansTheMainDataFile) {
  ASSERT_TRUE(CreateDirectories(device_->files(), u"\\Program Files\\Orvane"));
  test::WriteUtf16File(device_->files(), u"\\Program Files\\Orvane\\ringlyn.ini",
                       {"I4", "U", "H11Main rule", "E", "End"});
  ASSERT_EQ(Phone({"reg", "set", "HKCU\\Software\\Kestrum", "CurrentProfile", "REG_SZ",
                   "\\Program Files\\Orvane\\profiles\\Gone.ini"})
                .exitCode,
            0);
  const auto r = Ctl({"rules"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // As switching to it would: the main data file, read.
  EXPECT_TRUE(Has(r.out,
                  "file: \\Program Files\\Orvane\\ringlyn.ini (the profile in force "
                  "\\Program Files\\Orvane\\profiles\\Gone.ini is missing"))
      << r.out;
  EXPECT_TRUE(Has(r.out, "symbol: 4")) << r.out;
  EXPECT_TRUE(Has(r.out, "Main rule")) << r.out;
}

// With no timer.ini present, schedule reports no entries. With the clock set to a Saturday
// morning, the weekday entry's next start is the following Monday. The 22:30 entry still starts
// the same day, and the entry for the unknown profile Home is flagged.
TEST_F(FirewallCommandsTest, ScheduleListsEntriesWithTargetsAndNextStarts) {
  auto r = Ctl({"schedule"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "no schedule entries")) << r.out;

  UseWorkProfile();
  ASSERT_EQ(Phone({"clock", "set", "2026-03-07 10:00"}).exitCode, 0);  // a Saturday
  test::WriteUtf16File(
      device_->files(), u"\\Program Files\\Orvane\\timer.ini",
      {"I0", "H1Profile:Work", "D7:0:62", "END", "I0", "H1Profile:PROFILE_NOTEXIST", "D22:30:0",
       "END", "I0", "H1Profile:Home", "D8:0:1", "END"});
  r = Ctl({"schedule"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Has(r.out,
                  "1. on   07:00  Mo Tu We Th Fr\n   -> profile Work\n"
                  "   next: 2026-03-09 07:00 Mon"))
      << r.out;
  EXPECT_TRUE(Has(r.out,
                  "-> Reject: number does not exist (PROFILE_NOTEXIST)\n"
                  "   next: 2026-03-07 22:30 Sat"))
      << r.out;
  EXPECT_TRUE(Has(r.out, "-> profile Home (no such profile")) << r.out;
}

}  // namespace
}  // namespace orvane
