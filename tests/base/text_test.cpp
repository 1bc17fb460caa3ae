#include "platform/text.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(Utf8Conversion, RoundTripsChineseAndSupplementaryCharacters) {
  const std::string text = "张三 Anna \xF0\x9F\x93\x9E";  // a telephone receiver emoji
  const std::u16string wide = ToU16(text);
  EXPECT_EQ(wide.substr(0, 2), u"张三");
  EXPECT_EQ(wide.size(), 2u + 6u + 2u);  // the emoji takes a surrogate pair
  EXPECT_EQ(ToUtf8(wide), text);
}

TEST(Utf8Conversion, ReplacesMalformedBytesInsteadOfFailing) {
  EXPECT_EQ(ToU16("a\xFF"
                  "b"),
            u"a\uFFFDb");
  EXPECT_EQ(ToU16("\xE4\xB8"), u"\uFFFD\uFFFD");                    // truncated sequence
  EXPECT_EQ(ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");  // lone surrogate
}

struct FormatCase {
  std::u16string expected;
  std::u16string actual;
};

TEST(Format, FollowsPrintfConventions) {
  const FormatCase cases[] = {
      {u"R-3|Anna", Format(u"R%d|%s", -3, u"Anna")},
      {u"H11Night", Format(u"H%d%d%s", 1, 1, u"Night")},
      {u"07:05", Format(u"%.2d:%.2d", 7, 5)},
      {u"\r\n139:11:x", Format(u"\r\n%s:%d:%s", u"139", 11, u"x")},
      {u"ff FF", Format(u"%x %X", 255, 255u)},
      {u"ffffffff", Format(u"%x", -1)},
      {u"  42|42  |0042", Format(u"%4d|%-4d|%04d", 42, 42, 42)},
      {u"100%", Format(u"%d%%", 100)},
      {u"ab", Format(u"%.2s", u"abc")},
      {u"A", Format(u"%c", u'A')},
      {u"x=", Format(u"x=%d")},  // a missing argument writes nothing
      {u"12", Format(u"%s", 12)},
      {u"-2147483648", Format(u"%ld", static_cast<long>(INT32_MIN))},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(ParseDecimal, ReadsLikeTheRuntimeLibrary) {
  struct Case {
    std::u16string text;
    int32_t value;
    bool digits;
  } cases[] = {
      {u"12abc", 12, true},
      {u"  -7", -7, true},
      {u"+5", 5, true},
      {u"abc", 0, false},
      {u"", 0, false},
      {u"99999999999", INT32_MAX, true},
      {u"-99999999999", INT32_MIN, true},
  };
  for (const auto& c : cases) {
    int32_t v = 1;
    EXPECT_EQ(TryParseDecimal(c.text, &v), c.digits) << ToUtf8(c.text);
    EXPECT_EQ(v, c.value) << ToUtf8(c.text);
  }
}

TEST(ParseDecimal64, ReadsLikeTheRuntimeLibraryWithSixtyFourBits) {
  struct Case {
    std::u16string text;
    int64_t value;
  } cases[] = {
      {u"1380013", 1380013},
      {u" -42x", -42},
      {u"99999999999", 99999999999},
      {u"9223372036854775807", INT64_MAX},
      {u"9223372036854775808", INT64_MAX},
      {u"-9223372036854775808", INT64_MIN},
      {u"-99999999999999999999999", INT64_MIN},
      {u"1300:00", 1300},
      {u"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDecimal64(c.text), c.value) << ToUtf8(c.text);
}

TEST(SplitFields, AdjacentAndTrailingSeparatorsGiveEmptyFields) {
  EXPECT_EQ(SplitFields(u"a||b|", u"|"), (std::vector<std::u16string>{u"a", u"", u"b", u""}));
  EXPECT_EQ(SplitFields(u"7|Anna|x.wav\r\n", u"|\r\n"),
            (std::vector<std::u16string>{u"7", u"Anna", u"x.wav", u"", u""}));
  EXPECT_EQ(SplitFields(u"", u"|"), (std::vector<std::u16string>{u""}));
}

TEST(CaseFolding, FoldsAsciiOnly) {
  EXPECT_TRUE(EqualsIgnoreCase(u"ALertSound", u"alertsound"));
  EXPECT_FALSE(EqualsIgnoreCase(u"Ä", u"ä"));
  EXPECT_EQ(CutAtLineEnd(u"abc\r\ndef"), u"abc");
}

}  // namespace
}  // namespace orvane
