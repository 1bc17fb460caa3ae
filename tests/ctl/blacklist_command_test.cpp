// orvanectl blacklist as a user runs it: the rules in force change, and
// classify and the program see the change.
#include <gtest/gtest.h>

#include "device/device.h"
#include "tests/support/programs_fixture.h"
#include "tests/support/utf16_file.h"

namespace orvane {
namespace {

// Each test gets a phone created and opened before its body runs, so every Ctl and Phone call
// finds a device; device_ keeps that phone open for writing files into it and for reaching its
// platform events.
class BlacklistCommandTest : public test::ProgramsFixture {
 protected:
  BlacklistCommandTest() : device_(CreateAndOpenPhone()) {}

  // Runs classify on one number, records a failure unless it exits with 0, and returns the printed
  // report so that callers can search it with Has.
  std::string Classified(const std::string& number) {
    const auto r = Ctl({"classify", number});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
  }

  // Used for files() when planting a profile and for platform().events when holding the mutex.
  std::unique_ptr<device::Device> device_;
};

// The given "021-555" is listed as "021555" with the dash dropped, and a second add of that form
// is answered as already listed. Both messages name the rules file changed.
TEST_F(BlacklistCommandTest, AddReplyAndRemoveChangeWhatACallerMeets) {
  auto r = Ctl({"blacklist", "add", "021-555", "Pest"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "added 021555 to the blacklist (\\Program Files\\Orvane\\ringlyn.ini)\n");
  EXPECT_EQ(Ctl({"blacklist", "add", "021555"}).out,
            "021555 is on the blacklist already (\\Program Files\\Orvane\\ringlyn.ini)\n");
  ASSERT_EQ(Ctl({"blacklist", "reply", "Busy, call later"}).exitCode, 0);

  std::string out = Classified("021555");
  EXPECT_TRUE(Has(out, "rule:    blacklist \"BlackList\"")) << out;
  EXPECT_TRUE(Has(out, "phone action: Hang up")) << out;
  EXPECT_TRUE(Has(out, "SMS reply: \"Busy, call later\"")) << out;
  EXPECT_TRUE(Has(Ctl({"rules"}).out, "021555")) << "the listed number is shown";

  // A reply with no text clears the reply, so the next classify shows no SMS reply line at all.
  ASSERT_EQ(Ctl({"blacklist", "reply"}).exitCode, 0);
  EXPECT_FALSE(Has(Classified("021555"), "SMS reply")) << "no reply without a text";

  // After removal no rule matches, and classify falls back to the unknown rule.
  r = Ctl({"blacklist", "remove", "021555"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Has(Classified("021555"), "rule:    Unknown rule"));
}

// A number given with the country code is listed by its national digits,
// which block every written form of it; the listed form is what is said.
TEST_F(BlacklistCommandTest, ANumberWithTheCountryCodeBlocksEveryWrittenForm) {
  // Each case pairs the form typed with the national digits that add must report, and the caller
  // forms that must each match the blacklist.
  const struct {
    const char* given;
    const char* listed;
    std::vector<const char*> callers;
  } cases[] = {
      {"+86 138 1234 5678", "13812345678", {"13812345678", "+8613812345678", "008613812345678"}},
      {"+86 10 5555 1234", "1055551234", {"01055551234", "+861055551234", "00861055551234"}},
  };
  for (const auto& c : cases) {
    const auto r = Ctl({"blacklist", "add", c.given});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Has(r.out, std::string("added ") + c.listed + " to the blacklist")) << r.out;
    for (const char* caller : c.callers) {
      EXPECT_TRUE(Has(Classified(caller), "rule:    blacklist")) << c.given << " / " << caller;
    }
    // Removal is asked with the form as given, with its country code and spaces, not with the
    // listed digits.
    EXPECT_EQ(Ctl({"blacklist", "remove", c.given}).exitCode, 0) << "found as it was given";
  }
}

// With CurrentProfile naming Work.ini, add writes to that profile rather than to ringlyn.ini. The
// 555 entry the profile already held must survive the rewrite.
TEST_F(BlacklistCommandTest, TheProfileInForceIsTheFileChanged) {
  CreateDirectories(device_->files(), u"\\Program Files\\Orvane\\profiles");
  test::WriteUtf16File(device_->files(), u"\\Program Files\\Orvane\\profiles\\Work.ini",
                       {"I1", "B", "H1BlackList", "NSpam|555", "A0", "E", "End"});
  ASSERT_EQ(Phone({"reg", "set", "HKCU\\Software\\Kestrum", "CurrentProfile", "REG_SZ",
                   "\\Program Files\\Orvane\\profiles\\Work.ini"})
                .exitCode,
            0);
  const auto r = Ctl({"blacklist", "add", "13800000000"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "profiles\\Work.ini")) << r.out;
  const std::string rules = Ctl({"rules"}).out;
  EXPECT_TRUE(Has(rules, "555")) << "what the profile held stays: " << rules;
  EXPECT_TRUE(Has(rules, "13800000000")) << rules;
}

// Usage errors exit with 2 and requests that cannot be met exit with 1. Comparing the rules output
// before and after every case shows that no case wrote anything.
TEST_F(BlacklistCommandTest, BadRequestsChangeNothing) {
  ASSERT_EQ(Ctl({"blacklist", "add", "555"}).exitCode, 0);
  const std::string before = Ctl({"rules"}).out;
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  } cases[] = {
      {{"blacklist"}, 2, "usage"},
      {{"blacklist", "add"}, 2, "usage"},
      {{"blacklist", "add", "--help"}, 2, "usage"},
      {{"blacklist", "remove", "1", "2"}, 2, "usage"},
      {{"blacklist", "block", "1"}, 2, "usage"},
      {{"blacklist", "add", "abc"}, 1, "holds no number"},
      {{"blacklist", "remove", "666"}, 1, "666 is not on the blacklist"},
      {{"blacklist", "reply", std::string(300, 'x')}, 1, "too long"},
  };
  for (const Case& c : cases) {
    const auto r = Ctl(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args.back();
    EXPECT_TRUE(Has(r.err, c.message)) << r.err;
  }
  EXPECT_EQ(Ctl({"rules"}).out, before);
}

// Holding the "Ringlyn" mutex makes the phone look as it does while the program runs.
TEST_F(BlacklistCommandTest, RefusedWhileTheProgramRuns) {
  // What the running program holds for as long as it runs.
  bool existed = true;
  const auto held = device_->platform().events->CreateMutex(u"Ringlyn", &existed);
  ASSERT_TRUE(held);
  // existed must be false so that this test, and no earlier holder, owns the mutex.
  ASSERT_FALSE(existed);
  const auto r = Ctl({"blacklist", "add", "555"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(Has(r.err, "orvane is running on this phone")) << r.err;
  // The refused add must have left the rules unchanged.
  EXPECT_FALSE(Has(Ctl({"rules"}).out, "555"));
}

}  // namespace
}  // namespace orvane
