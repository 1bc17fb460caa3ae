// How names are spelled for the keypad search and ordered in contact lists:
// each character's spelling (pinyin for Chinese characters), the keypad
// digits of the spelling, and the name order of the contact cache.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "callerid/pinyin_table.h"

namespace orvane {

// The spelling of one name character: its pinyin syllable for U+4E00 to
// U+9FA5 (empty without one; in a name, see PinyinTable::Readings), "#" for
// a digit, the letters of a letter (below), empty for anything else.
std::u16string CharSpelling(char16_t c, const PinyinTable& table);

// The upper-case letters a letter is typed with: a Latin letter with or
// without marks as its base letter ("É" "E", "ü" "U"; "ß" "SS", "Æ" "AE"),
// a full-width letter as the plain one, a Russian letter as itself upper
// case ("ё" "Е"); empty for anything else.
std::u16string LetterSpelling(char16_t c);
// The first letter of LetterSpelling, or 0: how a key of a keyboard counts.
char16_t KeypadLetter(char16_t c);

// The keypad key of a spelling character: A-C "2" ... W-Z "9"; on the
// Russian keypad АБВГ "2", ДЕЖЗ "3", ИЙКЛ "4", МНОП "5", РСТУ "6", ФХЦЧ "7",
// ШЩЪЫ "8", ЬЭЮЯ "9" (upper case only); "_" "1"; anything else "#".
char16_t KeypadDigit(char16_t c);

enum class SpellingMode {
  FullSpelling,  // every letter of a spelling gives its digit
  FirstLetter    // only the first letter of each character's spelling
};

struct NameSpelling {
  // The spellings in name order, separated by spaces; a space of the name
  // is " _" ("ZHANG SAN", "A N N A _ L I").
  std::u16string letters;
  // The keypad digits of the spellings ("94264726" in full spelling, "97"
  // by first letters).
  std::u16string digits;
  // The letter each digit stands for ("ZHANGSAN", "ZS").
  std::u16string digitLetters;
  // Where each character's digits begin in `digits`, ascending, without repeats.
  std::vector<uint32_t> characterStarts;
};

// The spelling of a name as it is most likely read (PinyinTable::Readings).
NameSpelling SpellName(std::u16string_view name, const PinyinTable& table, SpellingMode mode);

// The most spellings a name is searched by.
inline constexpr size_t kMaxNameSpellings = 8;
// The spellings a name is searched by: SpellName first, then those of its
// other likely readings (PinyinTable::ReadingVariants), at most
// kMaxNameSpellings, none typed like one before it.
std::vector<NameSpelling> SpellNameVariants(std::u16string_view name, const PinyinTable& table,
                                            SpellingMode mode);

struct NameLetters {
  // NameSpelling::letters.
  std::u16string letters;
  // The letters as the name order compares them: a character without a
  // spelling (a symbol, an emoji, a character the table lacks) is "#", as a
  // digit is, and a character outside the basic plane counts once.
  std::u16string orderKey;
};
NameLetters SpellNameLetters(std::u16string_view name, const PinyinTable& table);
// The letters of a name alone (NameSpelling::letters).
std::u16string SpellingLetters(std::u16string_view name, const PinyinTable& table);

// The name order of contact lists (ascending): the names are compared
// character by character over the shorter length; at the first difference,
// when both characters are at or above U+4E00 or the phone is a "PocketPC",
// the two order keys (NameLetters::orderKey) decide, code unit by code unit
// (equal keys: neither is first); otherwise the two characters' code units
// decide. With no difference the shorter name comes first.
bool NameOrderLess(std::u16string_view a, std::u16string_view keyA, std::u16string_view b,
                   std::u16string_view keyB, bool pocketPc);

}  // namespace orvane
