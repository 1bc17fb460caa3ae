// orvanectl's number and dial commands as a user runs them.
#include <gtest/gtest.h>

#include "tests/support/programs_fixture.h"

namespace orvane {
namespace {

using NumberCommandsTest = test::ProgramsFixture;

TEST_F(NumberCommandsTest, DialUsesTheIpPrefixAndThePhoneRecordsTheRequest) {
  StartAndStopOrvane();
  // The IP prefix 17951 is put into the phone's registry value that dial reads it from.
  ASSERT_EQ(
      Phone({"reg", "set", "HKCU\\Software\\Kestrum", "IPNumber", "REG_SZ", "17951"}).exitCode, 0);
  ASSERT_EQ(Ctl({"dial", "13912345678"}).exitCode, 0);
  // This number already starts with the prefix.
  ASSERT_EQ(Ctl({"dial", "1795113800138000"}).exitCode, 0);
  const auto calls = Phone({"call-requests"});
  EXPECT_NE(calls.out.find("  1795113912345678\n"), std::string::npos) << calls.out;
  EXPECT_NE(calls.out.find("  1795113800138000\n"), std::string::npos) << calls.out;
  // The number that already had the prefix does not get it twice.
  EXPECT_EQ(calls.out.find("17951179511"), std::string::npos);
}

TEST_F(NumberCommandsTest, NumberCommandReadsStandardInput) {
  const auto r = Ctl({"number"}, "+86-571-8888 1234\n");
  EXPECT_EQ(r.exitCode, 0);
  // Cleaning keeps the plus and the digits: "+86-571-8888 1234" gives 14 characters. The area key
  // drops +86 and puts a 0 before 571, giving 12 characters.
  EXPECT_NE(r.out.find("clean:    +8657188881234 (14)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("area key: 057188881234 (12)"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace orvane
