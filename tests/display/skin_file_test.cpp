// The lines of a skin file: its section, comments, keys and values, line
// ends, long lines and encodings.
#include <gtest/gtest.h>

#include "base/text.h"
#include "base/text_file.h"
#include "display/skin_file.h"

namespace orvane {
namespace {

SkinFile ParseText(std::string_view text) {
  return SkinFile::Parse({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

std::optional<std::string> Value(const SkinFile& file, std::u16string_view key) {
  const auto value = file.Value(key);
  if (!value) return std::nullopt;
  return ToUtf8(*value);
}

TEST(SkinFile, KeysOfTheSectionOnly) {
  const SkinFile file = ParseText(
      "FontSize=1\r\n"
      "[Other]\r\n"
      "FontSize=2\r\n"
      "[Kestrum Skin SP]\r\n"
      "; FontStyle=9\r\n"
      "FontSize=12\r\n"
      "FontSize=13\r\n"
      "NoEquals\r\n"
      "FontSize2 = 14\r\n"
      "ShowNumber=0   \r\n"
      "DesTextRect=  1,2,3,4\r\n"
      "Empty=\r\n"
      "[Next]\r\n"
      "ShowPhoto=1\r\n"
      "[Kestrum Skin SP]\r\n"
      "ShowDescription=0\r\n");
  EXPECT_EQ(Value(file, u"FontSize"), "12");  // the first line with the key wins
  EXPECT_EQ(Value(file, u"FontStyle"), std::nullopt);
  EXPECT_EQ(Value(file, u"FontSize2"), std::nullopt);  // that key is "FontSize2 "
  EXPECT_EQ(Value(file, u"FontSize2 "), " 14");
  EXPECT_EQ(Value(file, u"ShowNumber"), "0");
  EXPECT_EQ(Value(file, u"DesTextRect"), "  1,2,3,4");
  EXPECT_EQ(Value(file, u"Empty"), "");
  EXPECT_EQ(Value(file, u"ShowPhoto"), std::nullopt);        // another section
  EXPECT_EQ(Value(file, u"ShowDescription"), std::nullopt);  // only the first section counts
  EXPECT_EQ(Value(file, u"fontsize"), std::nullopt);         // keys keep their letter case
}

TEST(SkinFile, SectionHeaderIsCutAtItsBracket) {
  EXPECT_EQ(Value(ParseText("[Kestrum Skin SP] trailing\nA=1\n"), u"A"), "1");
  EXPECT_EQ(Value(ParseText("[Kestrum Skin SP\nA=1\n"), u"A"), std::nullopt);
  EXPECT_EQ(Value(ParseText("[kestrum skin sp]\nA=1\n"), u"A"), std::nullopt);
  EXPECT_EQ(Value(ParseText(" [Kestrum Skin SP]\nA=1\n"), u"A"), std::nullopt);
}

TEST(SkinFile, ValuesKeepEverythingAfterTheFirstEquals) {
  const SkinFile file = ParseText("[Kestrum Skin SP]\nButtonSrc1=a=b.png\nLast=7");
  EXPECT_EQ(Value(file, u"ButtonSrc1"), "a=b.png");
  EXPECT_EQ(Value(file, u"Last"), "7");  // no line feed at the end of the file
}

TEST(SkinFile, LongLinesArriveInPiecesOf259) {
  // A 300-character line is two lines to the reader: its first 259
  // characters and the rest, which here reads as a key of its own.
  std::string line = "Pad=" + std::string(255, 'x') + "FontSize=12";
  const SkinFile file = ParseText("[Kestrum Skin SP]\n" + line + "\n");
  EXPECT_EQ(Value(file, u"Pad")->size(), 255u);
  EXPECT_EQ(Value(file, u"FontSize"), "12");
}

TEST(SkinFile, Encodings) {
  const std::u16string text = u"[Kestrum Skin SP]\r\nButtonSrc1=接听.png\r\nFontSize=12\r\n";
  const std::vector<uint8_t> marked = ToUtf16LeBytes(std::u16string(1, kByteOrderMark) + text);
  EXPECT_EQ(Value(SkinFile::Parse(marked), u"ButtonSrc1"), "接听.png");
  const std::vector<uint8_t> unmarked = ToUtf16LeBytes(text);
  EXPECT_EQ(Value(SkinFile::Parse(unmarked), u"FontSize"), "12");
  std::vector<uint8_t> bigEndian{0xFE, 0xFF};
  for (char16_t c : text) {
    bigEndian.push_back(static_cast<uint8_t>(c >> 8));
    bigEndian.push_back(static_cast<uint8_t>(c & 0xFF));
  }
  EXPECT_EQ(Value(SkinFile::Parse(bigEndian), u"ButtonSrc1"), "接听.png");
  EXPECT_EQ(Value(ParseText("\xEF\xBB\xBF[Kestrum Skin SP]\nButtonSrc1=接听.png\n"), u"ButtonSrc1"),
            "接听.png");
  // Bytes that are no UTF-8 become U+FFFD and name no file.
  EXPECT_EQ(Value(ParseText("[Kestrum Skin SP]\nButtonSrc1=\xB3\xC9.png\n"), u"ButtonSrc1"),
            "\xEF\xBF\xBD\xEF\xBF\xBD.png");
}

TEST(SkinFile, NulEndsALine) {
  using namespace std::string_literals;
  const std::string text = "[Kestrum Skin SP]\nFontSize=1\0 2\nShowPhoto=1\n"s;
  const SkinFile file = ParseText(text);
  EXPECT_EQ(Value(file, u"FontSize"), "1");
  EXPECT_EQ(Value(file, u"ShowPhoto"), "1");
}

}  // namespace
}  // namespace orvane
