// The value kinds of skin files, each a table of raw values.
#include <gtest/gtest.h>

#include "base/text.h"
#include "display/skin_values.h"

namespace orvane {
namespace {

TEST(SkinValues, Integers) {
  const struct {
    const char16_t* text;
    std::optional<int32_t> value;
  } cases[] = {
      {u"12", 12},
      {u"", 0},
      {u"-5", -5},
      {u"0012", 12},
      {u"1234567890", 1234567890},
      {u"9999999999", INT32_MAX},  // ten digits: saturates
      {u"-999999999", -999999999},
      {u"12345678901", std::nullopt},  // eleven characters
      {u" 12", std::nullopt},          // a space left of the "=" side stays part of the value
      {u"12 ", std::nullopt},
      {u"1.5", std::nullopt},
      {u"+5", std::nullopt},
      {u"5-", std::nullopt},
      {u"0x10", std::nullopt},
      {u"１２", std::nullopt},  // full-width digits are no digits
      {u"-", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseSkinInteger(c.text), c.value) << ToUtf8(c.text);
  }
}

TEST(SkinValues, Colours) {
  const struct {
    const char16_t* text;
    std::optional<Colour> value;
  } cases[] = {
      {u"255,0,0", Rgb(255, 0, 0)},
      {u"0,0,192", 0xC00000u},
      {u"1,2,3", 0x030201u},
      {u" 10, 20, 30", Rgb(10, 20, 30)},  // the scanner skips spaces before a number
      {u"10,20,30xyz", Rgb(10, 20, 30)},  // text after the third number is ignored
      {u"256,0,0", std::nullopt},
      {u"-1,0,0", std::nullopt},
      {u"10 ,20,30", std::nullopt},  // the comma must follow the number
      {u"10,20", std::nullopt},
      {u"", std::nullopt},
      {u"red", std::nullopt},
      {u"99999999999999,0,0", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseSkinColour(c.text), c.value) << ToUtf8(c.text);
  }
}

TEST(SkinValues, Rectangles) {
  const struct {
    const char16_t* text;
    std::optional<Rect> value;
  } cases[] = {
      {u"8,24,68,84", Rect{8, 24, 68, 84}},
      {u"0,0,0,0", Rect{}},
      {u"-4,-4,10,10", Rect{-4, -4, 10, 10}},
      {u"10,200,60,230", Rect{10, 200, 60, 230}},
      {u"68,84,8,24", std::nullopt},  // right < left
      {u"0,10,5,9", std::nullopt},    // bottom < top
      {u"1,2,3", std::nullopt},
      {u"0,0,4097,10", std::nullopt},  // no place on a phone's screen
      {u"0,0,2147483647,10", std::nullopt},
      {u"0,0,99999999999999999999,10", std::nullopt},
      {u"a,b,c,d", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseSkinRect(c.text), c.value) << ToUtf8(c.text);
  }
}

TEST(SkinValues, FileNamesStayInTheSkinsFolder) {
  const struct {
    const char16_t* text;
    bool usable;
  } cases[] = {
      {u"answer.png", true},
      {u"buttons\\answer.png", true},
      {u"a b.png", true},
      {u"..\\..\\Windows\\secret.gif", false},
      {u"..", false},
      {u".. \\x.png", false},
      {u"...\\x.png", false},
      {u"x\\..\\..\\y.png", false},
      {u"\\Windows\\x.png", false},
      {u"/etc/passwd", false},
      {u"a/b.png", false},
      {u"C:x.png", false},
      {u"*.png", false},
      {u"a\\\\b.png", false},
      {u"a.png\\", false},
      {u"", false},
      {u"a\u0001.png", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SkinRelativeFileName(c.text).has_value(), c.usable) << ToUtf8(c.text);
  }
}

}  // namespace
}  // namespace orvane
