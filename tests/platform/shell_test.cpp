/*
 * Checks the "count#target" shortcut text and the platform version number in tenths. The count is
 * of UTF-16 units, so "\Windows\张三.exe" gives 15, with each of 张三 counting one. Parsing takes
 * exactly that many units after "#". It refuses a missing count, a non-numeric count, or one
 * larger than the text.
 */
#include "platform/shell.h"

#include <gtest/gtest.h>

#include "platform/device_info.h"

namespace orvane {
namespace {

TEST(ShortcutText, CountsTheTargetsCharacters) {
  EXPECT_EQ(ShortcutText(u"\"\\Program Files\\Orvane\\Orvane.exe\""),
            u"34#\"\\Program Files\\Orvane\\Orvane.exe\"");
  EXPECT_EQ(ShortcutText(u"\\Windows\\张三.exe"), u"15#\\Windows\\张三.exe");
}

TEST(ShortcutText, ParsesOnlyWellFormedTexts) {
  EXPECT_EQ(ParseShortcut(u"3#abc"), u"abc");
  EXPECT_EQ(ParseShortcut(u"3#abc\r\n"), u"abc");
  EXPECT_EQ(ParseShortcut(u"2#abc"), u"ab");  // the count decides
  EXPECT_EQ(ParseShortcut(u"9#abc"), std::nullopt);
  EXPECT_EQ(ParseShortcut(u"#abc"), std::nullopt);
  EXPECT_EQ(ParseShortcut(u"x#abc"), std::nullopt);
  EXPECT_EQ(ParseShortcut(u"abc"), std::nullopt);
}

// The tenths are the major version times ten plus the first digit of the minor version, so {4, 21}
// gives 42 and {4, 99} gives 49.
TEST(PlatformVersion, TakesTheFirstDigitOfTheMinorVersion) {
  struct Case {
    OsVersion os;
    int tenths;
    bool from5;
  } cases[] = {
      {{5, 2}, 52, true}, {{4, 2}, 42, false},  {{4, 21}, 42, false},
      {{5, 0}, 50, true}, {{4, 99}, 49, false}, {{6, 5}, 65, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlatformVersionTenths(c.os), c.tenths);
    EXPECT_EQ(IsPlatform5OrLater(c.os), c.from5);
  }
}

}  // namespace
}  // namespace orvane
