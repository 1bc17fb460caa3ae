#include "callerid/name_spelling.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/text.h"
#include "tests/support/contact_fixtures.h"

namespace orvane {
namespace {

const PinyinTable& BuiltTable() {
  static const PinyinTable table = PinyinTable::FromBytes(test::BuiltPinyinTable());
  return table;
}

// A table of three syllables: 1 "ZHANG", 2 "ABCDEFGH" (all eight bytes
// letters), 3 "SAN"; U+4E00 -> 1, U+4E01 -> 2, U+4E02 -> 3, U+4E03 -> 0,
// U+4E04 -> 417, U+4E05 -> 416 (an empty entry).
std::vector<uint8_t> SmallTable() {
  std::vector<uint8_t> bytes(kPinyinTableBytes, 0);
  auto put = [&bytes](size_t n, const char* s) {
    for (size_t k = 0; s[k] && k < 8; ++k) bytes[(n - 1) * 8 + k] = static_cast<uint8_t>(s[k]);
  };
  put(1, "ZHANG");
  put(2, "ABCDEFGH");
  put(3, "SAN");
  const uint16_t index[] = {1, 2, 3, 0, 417, 416};
  for (size_t i = 0; i < std::size(index); ++i) {
    bytes[kPinyinIndexOffset + 2 * i] = static_cast<uint8_t>(index[i] & 0xFF);
    bytes[kPinyinIndexOffset + 2 * i + 1] = static_cast<uint8_t>(index[i] >> 8);
  }
  return bytes;
}

TEST(PinyinTableTest, TheLayoutIsReadAsWritten) {
  const PinyinTable table = PinyinTable::FromBytes(SmallTable());
  struct Case {
    char16_t c;
    std::u16string syllable;
  } cases[] = {
      {0x4E00, u"ZHANG"}, {0x4E01, u"ABCDEFGH"}, {0x4E02, u"SAN"}, {0x4E03, u""}, {0x4E04, u""},
      {0x4E05, u""},      {0x9FA5, u""},         {0x4DFF, u""},    {0x9FA6, u""}, {u'A', u""},
  };
  for (const Case& c : cases) EXPECT_EQ(table.Syllable(c.c), c.syllable) << std::hex << int(c.c);
}

TEST(PinyinTableTest, TheBuiltTableSpellsCommonCharacters) {
  const PinyinTable& table = BuiltTable();
  struct Case {
    const char16_t* character;
    const char16_t* syllable;
  } cases[] = {{u"张", u"ZHANG"}, {u"三", u"SAN"},   {u"李", u"LI"}, {u"四", u"SI"},
               {u"绿", u"LV"},    {u"女", u"NV"},    {u"一", u"YI"}, {u"龥", u"YU"},
               {u"王", u"WANG"},  {u"创", u"CHUANG"}};
  for (const Case& c : cases) EXPECT_EQ(table.Syllable(c.character[0]), c.syllable);
}

TEST(PinyinTableTest, AShortOrMissingFileGivesWhatItHolds) {
  std::vector<uint8_t> bytes = SmallTable();
  bytes.resize(kPinyinIndexOffset + 3);  // the index of U+4E00 and half of U+4E01
  const PinyinTable cut = PinyinTable::FromBytes(bytes);
  EXPECT_EQ(cut.Syllable(0x4E00), u"ZHANG");
  EXPECT_EQ(cut.Syllable(0x4E01), u"");
  EXPECT_TRUE(PinyinTable::FromBytes({}).empty());

  test::TestDevice phone;
  const PinyinTable missing =
      PinyinTable::Load(phone.files(), u"\\Program Files\\Orvane\\pyout.src");
  EXPECT_TRUE(missing.empty());
  EXPECT_EQ(missing.Syllable(u'张'), u"");
}

TEST(NameSpellingTest, CharactersAndKeypadDigits) {
  const PinyinTable& table = BuiltTable();
  struct Spell {
    char16_t c;
    std::u16string spelling;
  } spellings[] = {{u'张', u"ZHANG"}, {u'7', u"#"}, {u'0', u"#"}, {u'a', u"A"}, {u'Z', u"Z"},
                   {u' ', u""},       {u'-', u""},  {u'é', u""},  {0x3400, u""}};
  for (const Spell& s : spellings) EXPECT_EQ(CharSpelling(s.c, table), s.spelling) << int(s.c);
  EXPECT_EQ(CharSpelling(u'张', PinyinTable()), u"");  // without a table

  const std::u16string letters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ_#a1 ";
  const std::u16string digits = u"222333444555666777788899991####";
  ASSERT_EQ(letters.size(), digits.size());
  for (size_t i = 0; i < letters.size(); ++i) {
    EXPECT_EQ(KeypadDigit(letters[i]), digits[i]) << ToUtf8(letters.substr(i, 1));
  }
}

TEST(NameSpellingTest, NamesSpelledInBothModes) {
  const PinyinTable& table = BuiltTable();
  struct Case {
    std::u16string name;
    std::u16string letters, fullDigits, firstDigits;
    std::vector<uint32_t> fullStarts;
  } cases[] = {
      {u"张三", u"ZHANG SAN", u"94264726", u"97", {0, 5}},
      {u"Anna Li", u"A N N A _ L I", u"2662154", u"2662154", {0, 1, 2, 3, 4, 5, 6}},
      {u"R2-D2", u"R #  D #", u"7#3#", u"7#3#", {0, 1, 2, 3}},
      {u" 张", u" _ ZHANG", u"194264", u"19", {0, 1}},
      {u"", u"", u"", u"", {}},
      {u"..", u" ", u"", u"", {0}},
  };
  for (const Case& c : cases) {
    const NameSpelling full = SpellName(c.name, table, SpellingMode::FullSpelling);
    const NameSpelling first = SpellName(c.name, table, SpellingMode::FirstLetter);
    EXPECT_EQ(full.letters, c.letters) << ToUtf8(c.name);
    EXPECT_EQ(first.letters, c.letters) << ToUtf8(c.name);
    EXPECT_EQ(full.digits, c.fullDigits) << ToUtf8(c.name);
    EXPECT_EQ(first.digits, c.firstDigits) << ToUtf8(c.name);
    EXPECT_EQ(full.characterStarts, c.fullStarts) << ToUtf8(c.name);
    EXPECT_EQ(full.digitLetters.size(), full.digits.size());
    EXPECT_EQ(first.digitLetters.size(), first.digits.size());
    EXPECT_EQ(SpellingLetters(c.name, table), c.letters);
  }
  EXPECT_EQ(SpellName(u"张三", table, SpellingMode::FirstLetter).digitLetters, u"ZS");
  EXPECT_EQ(SpellName(u"张三", table, SpellingMode::FullSpelling).digitLetters, u"ZHANGSAN");
}

TEST(NameOrderTest, NamesSortByTheirSpellingOrTheirCodeUnits) {
  const PinyinTable& table = BuiltTable();
  const std::vector<std::u16string> names = {u"张三", u"Anna", u"李四", u"阿明",
                                             u"Bob",  u"anna", u"张",   u"Anna Li"};
  auto sorted = [&](bool pocketPc) {
    std::vector<std::u16string> out = names;
    std::stable_sort(out.begin(), out.end(), [&](const std::u16string& a, const std::u16string& b) {
      return NameOrderLess(a, SpellingLetters(a, table), b, SpellingLetters(b, table), pocketPc);
    });
    return out;
  };
  // PocketPC: by spelling; "Anna" and "anna" spell the same and keep their order.
  EXPECT_EQ(sorted(true), (std::vector<std::u16string>{u"阿明", u"Anna", u"anna", u"Anna Li",
                                                       u"Bob", u"李四", u"张", u"张三"}));
  // Other phones: Latin letters by code unit, and so before Chinese names.
  EXPECT_EQ(sorted(false), (std::vector<std::u16string>{u"Anna", u"Anna Li", u"Bob", u"anna",
                                                        u"阿明", u"李四", u"张", u"张三"}));
}

}  // namespace
}  // namespace orvane
