/*
 * Tests the text helpers. These are UTF-8/UTF-16 conversion that puts U+FFFD in place of malformed
 * input, and a code-point decoder that steps over one bad byte at a time. Also covered are the
 * encoder, a printf-style Format, decimal parsing that clamps on overflow, field splitting, and
 * ASCII-only case folding and character classes.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orvane {
namespace {

TEST(Utf8Conversion, RoundTripsChineseAndSupplementaryCharacters) {
  const std::string text = "张三 Anna \xF0\x9F\x93\x9E";  // a telephone receiver emoji
  const std::u16string wide = ToU16(text);
  EXPECT_EQ(wide.substr(0, 2), u"张三");
  // Two Chinese characters, six units for " Anna " and two for the emoji.
  EXPECT_EQ(wide.size(), 2u + 6u + 2u);  // the emoji takes a surrogate pair
  EXPECT_EQ(ToUtf8(wide), text);
}

TEST(Utf8Conversion, ReplacesMalformedBytesInsteadOfFailing) {
  EXPECT_EQ(ToU16("a\xFF"
                  "b"),
            u"a\uFFFDb");
  EXPECT_EQ(ToU16("\xE4\xB8"), u"\uFFFD\uFFFD");                    // truncated sequence
  // A lone surrogate becomes the three UTF-8 bytes of U+FFFD.
  EXPECT_EQ(ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");  // lone surrogate
}

struct Utf8Case {
  const char* name;
  std::string_view bytes;
  std::vector<char32_t> decoded;  // kInvalidUtf8 for each byte passed over
};

TEST(Utf8Decoding, DecodesEachSequenceOrStepsOverOneBadByte) {
  constexpr char32_t kBad = kInvalidUtf8;
  // Overlong, surrogate and too-large forms give one kBad per byte, because each bad byte is
  // stepped over alone. A three-byte surrogate therefore yields three.
  const Utf8Case cases[] = {
      {"ASCII", "a1", {U'a', U'1'}},
      {"two bytes", "\xC3\xA4", {U'ä'}},
      {"three bytes", "\xE5\xBC\xA0", {U'张'}},
      {"four bytes", "\xF0\x9F\x93\x9E", {0x1F4DE}},
      {"stray continuation", "\x80z", {kBad, U'z'}},
      {"invalid lead byte", "\xFFz", {kBad, U'z'}},
      {"cut off at the end", "\xE5\xBC", {kBad, kBad}},
      {"cut off by ASCII", "\xE5z", {kBad, U'z'}},
      {"overlong slash", "\xC0\xAF", {kBad, kBad}},
      {"overlong three bytes", "\xE0\x80\xAF", {kBad, kBad, kBad}},
      {"surrogate", "\xED\xA0\x80", {kBad, kBad, kBad}},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", {kBad, kBad, kBad, kBad}},
      {"largest code point", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
  };
  for (const Utf8Case& c : cases) {
    std::vector<char32_t> got;
    // The loop relies on each DecodeUtf8 call moving i past at least one byte.
    for (size_t i = 0; i < c.bytes.size();) got.push_back(DecodeUtf8(c.bytes, &i));
    EXPECT_EQ(got, c.decoded) << c.name;
    // IsValidUtf8 must agree with the decoder: it is valid exactly when no byte was passed over.
    EXPECT_EQ(IsValidUtf8(c.bytes),
              std::find(c.decoded.begin(), c.decoded.end(), kBad) == c.decoded.end())
        << c.name;
  }
}

TEST(Utf8Encoding, AppendsOneToFourBytesAndReadsBack) {
  for (const char32_t cp :
       {char32_t{0x41}, char32_t{0x7FF}, char32_t{0x4E2D}, char32_t{0x10FFFF}}) {
    std::string out;
    AppendUtf8(out, cp);
    // Each value is the largest or a typical code point for its length: 0x41 takes 1 byte, 0x7FF
    // 2, 0x4E2D 3 and 0x10FFFF 4.
    EXPECT_EQ(out.size(), cp < 0x80 ? 1u : cp < 0x800 ? 2u : cp < 0x10000 ? 3u : 4u);
    size_t pos = 0;
    EXPECT_EQ(DecodeUtf8(out, &pos), cp);
    EXPECT_EQ(pos, out.size());
  }
}

struct FormatCase {
  std::u16string expected;
  std::u16string actual;
};

TEST(Format, FollowsPrintfConventions) {
  // As in printf, %.2d pads 7 to 07, %x of -1 prints all 32 bits, %% writes one percent sign, and
  // %.2s cuts "abc" to "ab". A number given to %s prints in decimal.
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

// Leading spaces are skipped, a sign is read, and reading stops at the first non-digit. Values
// past 32 bits clamp to INT32_MAX or INT32_MIN. Without digits the result is false and 0.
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
    // v starts at 1, so the cases show it is set to 0 even when no digits are found.
    int32_t v = 1;
    EXPECT_EQ(TryParseDecimal(c.text, &v), c.digits) << ToUtf8(c.text);
    EXPECT_EQ(v, c.value) << ToUtf8(c.text);
  }
}

// The same reading rules with 64 bits: one past INT64_MAX clamps to it, and "1300:00" stops at the
// colon, giving 1300.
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

// With CR and LF both separators, a CRLF at the end gives two empty fields; empty text gives one
// empty field.
TEST(SplitFields, AdjacentAndTrailingSeparatorsGiveEmptyFields) {
  EXPECT_EQ(SplitFields(u"a||b|", u"|"), (std::vector<std::u16string>{u"a", u"", u"b", u""}));
  EXPECT_EQ(SplitFields(u"7|Anna|x.wav\r\n", u"|\r\n"),
            (std::vector<std::u16string>{u"7", u"Anna", u"x.wav", u"", u""}));
  EXPECT_EQ(SplitFields(u"", u"|"), (std::vector<std::u16string>{u""}));
}

// Only A to Z and a to z fold, so Ä and ä stay different, and narrow bytes above 0x7F pass through
// unchanged.
TEST(CaseFolding, FoldsAsciiOnly) {
  EXPECT_TRUE(EqualsIgnoreCase(u"ALertSound", u"alertsound"));
  EXPECT_FALSE(EqualsIgnoreCase(u"Ä", u"ä"));
  EXPECT_FALSE(EqualsIgnoreCase(u"abc", u"ab"));
  EXPECT_TRUE(EqualsIgnoreCase("Utf-8", "UTF-8"));
  EXPECT_FALSE(EqualsIgnoreCase("GB2312", "GB2313"));
  EXPECT_EQ(AsciiLowerCopy(u"TEL;Ä"), u"tel;Ä");
  EXPECT_EQ(AsciiUpperCopy("encoding=b\xC3\xA4"), "ENCODING=B\xC3\xA4");
  // Keeps the text before the line end.
  EXPECT_EQ(CutAtLineEnd(u"abc\r\ndef"), u"abc");
}

TEST(AsciiClasses, AnswerForEveryCharacterType) {
  EXPECT_TRUE(IsAsciiDigit('7') && IsAsciiDigit(u'0') && IsAsciiDigit(U'9'));
  EXPECT_FALSE(IsAsciiDigit(u'٣') || IsAsciiDigit('a') || IsAsciiDigit(u'/'));
  EXPECT_TRUE(IsAsciiLetter('z') && IsAsciiLetter(u'A'));
  EXPECT_FALSE(IsAsciiLetter(u'ä') || IsAsciiLetter('@') || IsAsciiLetter('['));
  EXPECT_EQ(AsciiUpper(u'q'), u'Q');
  EXPECT_EQ(AsciiUpper(u'ä'), u'ä');
  EXPECT_EQ(AsciiLower('Q'), 'q');
  EXPECT_EQ(AsciiLower(static_cast<char>(0xC4)), static_cast<char>(0xC4));
  const std::pair<char, int> hex[] = {{'0', 0},  {'9', 9},  {'a', 10},
                                      {'F', 15}, {'g', -1}, {' ', -1}};
  // Either case counts as a hex digit; anything else gives -1.
  for (const auto& [c, value] : hex) EXPECT_EQ(HexDigitValue(c), value) << c;
}

}  // namespace
}  // namespace orvane
