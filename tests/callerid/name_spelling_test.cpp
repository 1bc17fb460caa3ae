#include "callerid/name_spelling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "base/text.h"
#include "base/text_file.h"
#include "tests/support/contact_fixtures.h"

namespace orvane {
namespace {

const PinyinWords& BuiltWords() {
  static const PinyinWords words = [] {
    const std::vector<uint8_t> bytes = test::BuiltPinyinWords();
    return PinyinWords::FromText(
        std::u16string_view(FromUtf16LeBytes(bytes.data(), bytes.size())).substr(1));
  }();
  return words;
}

const PinyinTable& BuiltTable() {
  static const PinyinTable table = PinyinTable::FromBytes(test::BuiltPinyinTable(), BuiltWords());
  return table;
}

// The letters of a name as the built tables read it.
std::u16string Letters(std::u16string_view name) {
  return SpellingLetters(name, BuiltTable());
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
  std::string problem = "stale";
  const PinyinTable missing = PinyinTable::Load(phone.files(), test::kProgramFolder, &problem);
  EXPECT_TRUE(missing.empty());
  EXPECT_EQ(missing.Syllable(u'张'), u"");
  EXPECT_EQ(problem, "");  // a missing table is no problem to report
}

TEST(PinyinTableTest, ATableLargerThanItsLayoutIsReportedAndNotRead) {
  test::TestDevice phone;
  test::InstallPinyinTable(phone);
  phone.PlantSparseFile(u"\\Program Files\\Orvane\\pyout.src", 100ull << 30);
  phone.PlantPipe(u"\\Program Files\\Orvane\\pyword.src");
  std::string problem;
  const PinyinTable table = PinyinTable::Load(phone.files(), test::kProgramFolder, &problem);
  EXPECT_TRUE(table.empty());
  EXPECT_NE(problem.find("pyout.src: too large to be a pinyin table"), std::string::npos)
      << problem;
  EXPECT_NE(problem.find("pyword.src: cannot be read"), std::string::npos) << problem;
}

TEST(PinyinWordsTest, TheReadingTableIsReadAsWritten) {
  const PinyinWords words = PinyinWords::FromText(
      u"S曾|ZENG\r\nS上官|SHANG GUAN\r\nW重庆|CHONG QING\r\nW重庆|ZHONG QING\r\n"
      u"R朝|CHAO ZHAO\r\n"
      u"R朝|ZHAO\r\n"         // one reading is no choice
      u"R朝阳|CHAO ZHAO\r\n"  // readings are a character's
      u"R长|CHANG\r\n"
      u"W长沙|CHANG\r\n"     // one syllable short
      u"W银行|YIN hang\r\n"  // not upper case
      u"WAB|A B\r\n"         // no Chinese characters
      u"X成都|CHENG DU\r\n"  // no known tag
      u"W厦门|XIA MEN");     // the last line without its end
  ASSERT_NE(words.Surname(u"曾"), nullptr);
  EXPECT_EQ(*words.Surname(u"曾"), (PinyinWords::Syllables{u"ZENG"}));
  EXPECT_EQ(*words.Surname(u"上官"), (PinyinWords::Syllables{u"SHANG", u"GUAN"}));
  EXPECT_EQ(*words.Word(u"重庆"), (PinyinWords::Syllables{u"CHONG", u"QING"}));  // the first wins
  EXPECT_EQ(*words.Word(u"厦门"), (PinyinWords::Syllables{u"XIA", u"MEN"}));
  for (const char16_t* left : {u"长沙", u"银行", u"AB", u"成都"}) {
    EXPECT_EQ(words.Word(left), nullptr) << ToUtf8(left);
  }
  EXPECT_EQ(words.Word(u"曾"), nullptr);  // a surname is no word
  EXPECT_EQ(words.longestWord(), 2u);
  ASSERT_NE(words.CharacterReadings(u'朝'), nullptr);
  EXPECT_EQ(*words.CharacterReadings(u'朝'), (PinyinWords::Syllables{u"CHAO", u"ZHAO"}));
  EXPECT_EQ(words.CharacterReadings(u'长'), nullptr);
  EXPECT_EQ(words.CharacterReadings(u'阳'), nullptr);
}

TEST(NameReadingTest, NamesAreReadAsNames) {
  struct Case {
    const char16_t* name;
    const char16_t* letters;
  } cases[] = {
      // Surnames whose everyday reading differs.
      {u"曾小贤", u"ZENG XIAO XIAN"},
      {u"单田芳", u"SHAN TIAN FANG"},
      {u"覃明", u"QIN MING"},
      {u"仇伟", u"QIU WEI"},
      {u"朴正", u"PIAO ZHENG"},
      {u"解明", u"XIE MING"},
      {u"吕强", u"LV QIANG"},
      // Compound surnames.
      {u"上官婉儿", u"SHANG GUAN WAN ER"},
      {u"欧阳修", u"OU YANG XIU"},
      {u"单于", u"CHAN YU"},  // a compound surname before its first character's
      // Words read as words, the longest first.
      {u"重庆", u"CHONG QING"},
      {u"长沙", u"CHANG SHA"},
      {u"厦门", u"XIA MEN"},
      {u"银行", u"YIN HANG"},
      {u"重庆银行", u"CHONG QING YIN HANG"},
      {u"李银行", u"LI YIN HANG"},
      // A name that begins with a word reads as the word, not as a surname.
      {u"成都", u"CHENG DU"},
      {u"单位座机", u"DAN WEI ZUO JI"},
      {u"解放路菜场", u"JIE FANG LU CAI CHANG"},
      {u"曾经的同事", u"CENG JING DE TONG SHI"},
      {u"秘书小李", u"MI SHU XIAO LI"},
      {u"员工食堂", u"YUAN GONG SHI TANG"},
      {u"种子公司", u"ZHONG ZI GONG SI"},
      {u"繁星幼儿园", u"FAN XING YOU ER YUAN"},
      {u"查号台", u"CHA HAO TAI"},
      {u"朝阳医院", u"CHAO YANG YI YUAN"},  // of the word's two readings, the everyday one
      {u"曾经理", u"CENG JING LI"},         // 曾经 is a word; ZENG finds it all the same
      // Rare surname readings are not the likely ones: 区 OU, 黑 HE, 句 GOU.
      {u"区政府", u"QU ZHENG FU"},
      {u"区家明", u"QU JIA MING"},
      {u"黑龙江老乡", u"HEI LONG JIANG LAO XIANG"},
      {u"句容", u"JU RONG"},
      // The surname is only the name's first character.
      {u"小曾", u"XIAO CENG"},
      {u"Dr 曾", u"D R _ CENG"},
      {u"张三", u"ZHANG SAN"},
  };
  for (const Case& c : cases) EXPECT_EQ(Letters(c.name), c.letters) << ToUtf8(c.name);

  // Without the reading table, every character takes its everyday syllable.
  const PinyinTable plain = PinyinTable::FromBytes(test::BuiltPinyinTable());
  EXPECT_EQ(SpellingLetters(u"曾小贤", plain), u"CENG XIAO XIAN");
  EXPECT_EQ(SpellingLetters(u"重庆", plain), u"ZHONG QING");
}

// A name is searched by its likely reading and by the other common
// readings of its characters, one character at a time.
TEST(NameReadingTest, OtherCommonReadingsAreSearchedToo) {
  const auto variants = [](std::u16string_view name) {
    std::vector<std::u16string> out;
    for (const auto& readings : BuiltTable().ReadingVariants(name, kMaxNameSpellings)) {
      std::u16string text;
      for (std::u16string_view r : readings)
        text += (text.empty() ? u"" : u" ") + std::u16string(r);
      out.push_back(text);
    }
    return out;
  };
  using Names = std::vector<std::u16string>;
  EXPECT_EQ(variants(u"朝阳医院"), (Names{u"CHAO YANG YI YUAN", u"ZHAO YANG YI YUAN"}));
  EXPECT_EQ(variants(u"曾小贤"), (Names{u"ZENG XIAO XIAN", u"CENG XIAO XIAN"}));
  EXPECT_EQ(variants(u"区家明"), (Names{u"QU JIA MING", u"OU JIA MING"}));
  EXPECT_EQ(variants(u"黑龙江"), (Names{u"HEI LONG JIANG", u"HE LONG JIANG"}));
  const Names dan = variants(u"单位");
  EXPECT_EQ(dan.front(), u"DAN WEI");
  EXPECT_NE(std::find(dan.begin(), dan.end(), u"SHAN WEI"), dan.end());
  EXPECT_NE(std::find(dan.begin(), dan.end(), u"CHAN WEI"), dan.end());
  EXPECT_EQ(variants(u"张三"), (Names{u"ZHANG SAN"}));
  EXPECT_EQ(variants(u"Anna").size(), 1u);
  // A name of many such characters is searched by a bounded set of readings.
  const Names many = variants(u"重长行乐朝单曾查");
  EXPECT_EQ(many.size(), kMaxNameSpellings);
  EXPECT_EQ(std::set<std::u16string>(many.begin(), many.end()).size(), many.size());
  EXPECT_TRUE(BuiltTable().ReadingVariants(u"朝阳", 0).empty());

  // The spellings: by first letters, readings that type alike count once.
  const auto full = SpellNameVariants(u"朝阳医院", BuiltTable(), SpellingMode::FullSpelling);
  ASSERT_EQ(full.size(), 2u);
  EXPECT_EQ(full[0].digits.substr(0, 4), u"2426");
  EXPECT_EQ(full[1].digits.substr(0, 4), u"9426");
  EXPECT_EQ(full[1].letters, u"ZHAO YANG YI YUAN");
  const auto first = SpellNameVariants(u"长城", BuiltTable(), SpellingMode::FirstLetter);
  std::set<std::u16string> digits;
  for (const NameSpelling& s : first) EXPECT_TRUE(digits.insert(s.digits).second);
  EXPECT_EQ(SpellNameVariants(u"", BuiltTable(), SpellingMode::FullSpelling).size(), 1u);
}

TEST(NameReadingTest, BothSearchModesFollowTheReadings) {
  const NameSpelling full = SpellName(u"曾小贤", BuiltTable(), SpellingMode::FullSpelling);
  const NameSpelling first = SpellName(u"曾小贤", BuiltTable(), SpellingMode::FirstLetter);
  EXPECT_EQ(full.digits.substr(0, 4), u"9364");
  EXPECT_EQ(full.characterStarts, (std::vector<uint32_t>{0, 4, 8}));
  EXPECT_EQ(first.digits, u"999");
  EXPECT_EQ(first.digitLetters, u"ZXX");
}

TEST(NameSpellingTest, CharactersAndKeypadDigits) {
  const PinyinTable& table = BuiltTable();
  struct Spell {
    char16_t c;
    std::u16string spelling;
  } spellings[] = {
      {u'张', u"ZHANG"},
      {u'7', u"#"},
      {u'0', u"#"},
      {u'a', u"A"},
      {u'Z', u"Z"},
      {u' ', u""},
      {u'-', u""},
      {0x3400, u""},
      {u'×', u""},
      {u'Ω', u""},
      // Latin letters with marks, and letters spelled with two.
      {u'é', u"E"},
      {u'Ü', u"U"},
      {u'ñ', u"N"},
      {u'Ø', u"O"},
      {u'ł', u"L"},
      {u'ǚ', u"U"},
      {u'ệ', u"E"},
      {u'ß', u"SS"},
      {u'Æ', u"AE"},
      {u'œ', u"OE"},
      // Full-width letters and digits.
      {u'Ａ', u"A"},
      {u'ｚ', u"Z"},
      {u'１', u"#"},
      // Russian letters, upper case; Ё as Е.
      {u'Ж', u"Ж"},
      {u'ж', u"Ж"},
      {u'я', u"Я"},
      {u'ё', u"Е"},
      {u'Ё', u"Е"},
  };
  for (const Spell& s : spellings) EXPECT_EQ(CharSpelling(s.c, table), s.spelling) << int(s.c);
  EXPECT_EQ(CharSpelling(u'张', PinyinTable()), u"");  // without a table

  const std::u16string letters =
      u"ABCDEFGHIJKLMNOPQRSTUVWXYZ_#a1 АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯЁё";
  const std::u16string digits =
      u"222333444555666777788899991####22223333444455556666777788889999##";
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
      {u"José", u"J O S E", u"5673", u"5673", {0, 1, 2, 3}},
      {u"Müller", u"M U L L E R", u"685537", u"685537", {0, 1, 2, 3, 4, 5}},
      {u"Straße", u"S T R A SS E", u"7872773", u"787273", {0, 1, 2, 3, 4, 6}},
      {u"Иванов", u"И В А Н О В", u"422552", u"422552", {0, 1, 2, 3, 4, 5}},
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

// Names that begin with a symbol, an emoji or a character the table cannot
// spell sort with the digits ("#"), before the letters.
TEST(NameOrderTest, UnspelledCharactersSortWithTheDigits) {
  const PinyinTable& table = BuiltTable();
  struct Case {
    const char16_t* name;
    const char16_t* letters;
    const char16_t* orderKey;
  } cases[] = {
      {u"🐶狗狗医院", u"  GOU GOU YI YUAN", u"# GOU GOU YI YUAN"},
      {u"𠮷野家", u"  YE JIA", u"# YE JIA"},
      {u"(Office)", u" O F F I C E ", u"# O F F I C E #"},
      {u"110", u"# # #", u"# # #"},
      {u"R2-D2", u"R #  D #", u"R # # D #"},
      {u"Anna Li", u"A N N A _ L I", u"A N N A _ L I"},
      {u"张三", u"ZHANG SAN", u"ZHANG SAN"},
  };
  for (const Case& c : cases) {
    const NameLetters letters = SpellNameLetters(c.name, table);
    EXPECT_EQ(letters.letters, c.letters) << ToUtf8(c.name);
    EXPECT_EQ(letters.orderKey, c.orderKey) << ToUtf8(c.name);
  }
  std::vector<std::u16string> names = {u"张三",   u"Anna",     u"🐶狗狗医院", u"110",
                                       u"𠮷野家", u"(Office)", u"阿明"};
  std::stable_sort(names.begin(), names.end(), [&](const auto& a, const auto& b) {
    return NameOrderLess(a, SpellNameLetters(a, table).orderKey, b,
                         SpellNameLetters(b, table).orderKey, true);
  });
  EXPECT_EQ(names, (std::vector<std::u16string>{u"110", u"🐶狗狗医院", u"(Office)", u"𠮷野家",
                                                u"阿明", u"Anna", u"张三"}));
}

TEST(NameOrderTest, NamesSortByHowTheyAreRead) {
  const PinyinTable plain = PinyinTable::FromBytes(test::BuiltPinyinTable());
  auto sorted = [](const PinyinTable& table) {
    std::vector<std::u16string> names = {u"张三", u"曾小贤", u"陈明"};
    std::stable_sort(names.begin(), names.end(), [&](const auto& a, const auto& b) {
      return NameOrderLess(a, SpellingLetters(a, table), b, SpellingLetters(b, table), true);
    });
    return names;
  };
  // CHEN, ZENG, ZHANG; character by character 曾 would be CENG, before CHEN.
  EXPECT_EQ(sorted(BuiltTable()), (std::vector<std::u16string>{u"陈明", u"曾小贤", u"张三"}));
  EXPECT_EQ(sorted(plain), (std::vector<std::u16string>{u"曾小贤", u"陈明", u"张三"}));
}

}  // namespace
}  // namespace orvane
