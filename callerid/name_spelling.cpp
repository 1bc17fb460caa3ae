/*
 * Spells names as upper-case letters and as phone keypad digits for matching and sorting.
 * LetterSpelling folds full-width letters, accented Latin letters and ligatures to base Latin
 * capitals, and Cyrillic to upper-case Cyrillic. Chinese characters take their syllables from a
 * PinyinTable, and KeypadDigit maps each spelled letter to a key. Spell walks a name once,
 * building letters, digits, the letters behind the digits, and where each character's digits
 * start; SpellNameVariants repeats this over several readings. NameOrderLess orders names by their
 * characters, switching to spelled order keys where two Chinese characters differ.
 */
#include "callerid/name_spelling.h"
#include "base/ascii.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace orvane {
namespace {

// The base letter of each character of U+00C0..U+024F and U+1E00..U+1EFF
// ("." for none), taken from the letters' Unicode names ("LATIN SMALL
// LETTER E WITH ACUTE" is an E).
constexpr std::string_view kLatinBase =
    "AAAAAA.CEEEEIIIIDNOOOOO.OUUUUY..AAAAAA.CEEEEIIIIDNOOOOO.OUUUUY.Y"
    "AAAAAACCCCCCCCDDDDEEEEEEEEEEGGGGGGGGHHHHIIIIIIIIII..JJKKKLLLLLLL"
    "LLLNNNNNNNNNOOOOOO..RRRRRRSSSSSSSSTTTTTTUUUUUUUUUUUUWWYYYZZZZZZS"
    "BBBB...CC.DDD....FFG...IKKL..NNOOO..PP.....TTTTUU.VYYZZ........."
    ".....D..L..N.AAIIOOUUUUUUUUUU.AAAA..GGGGKKOOOO..J.D.GG..NNAA..OO"
    "AAAAEEEEIIIIOOOORRRRUUUUSSTT..HHND..ZZAAEEOOOOOOOOYYLNT...ACCLTS"
    "Z..B..EEJJ.QRRYY";
constexpr std::string_view kLatinAdditionalBase =
    "AABBBBBBCCDDDDDDDDDDEEEEEEEEEEFFGGHHHHHHHHHHIIIIKKKKKKLLLLLLLLMM"
    "MMMMNNNNNNNNOOOOOOOOPPPPRRRRRRRRSSSSSSSSSSTTTTTTTTUUUUUUUUUUVVVV"
    "WWWWWWWWWWXXXXYYZZZZZZHTWYA.....AAAAAAAAAAAAAAAAAAAAAAAAEEEEEEEE"
    "EEEEEEEEIIIIOOOOOOOOOOOOOOOOOOOOOOOOUUUUUUUUUUUUUUYYYYYYYY....YY";
// Each table must hold exactly one entry per code point of its range for the offset lookups in
// LetterSpelling.
static_assert(kLatinBase.size() == 0x24F - 0xC0 + 1);
static_assert(kLatinAdditionalBase.size() == 0x100);

// Letters spelled with two.
constexpr std::pair<char16_t, std::u16string_view> kLigatures[] = {
    {0x00C6, u"AE"}, {0x00E6, u"AE"}, {0x01E2, u"AE"}, {0x01E3, u"AE"}, {0x01FC, u"AE"},
    {0x01FD, u"AE"}, {0x00DE, u"TH"}, {0x00FE, u"TH"}, {0x00DF, u"SS"}, {0x1E9E, u"SS"},
    {0x0132, u"IJ"}, {0x0133, u"IJ"}, {0x0152, u"OE"}, {0x0153, u"OE"}};

constexpr char16_t kCyrillicA = 0x0410;
constexpr char16_t kCyrillicYa = 0x042F;
constexpr char16_t kCyrillicIe = 0x0415;  // Е

bool IsDigit(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= 0xFF10 && c <= 0xFF19);  // full-width too
}

}  // namespace

std::u16string LetterSpelling(char16_t c) {
  // Full-width letters are folded to ASCII first, so they spell like their ASCII counterparts.
  if (c >= 0xFF21 && c <= 0xFF3A) c = static_cast<char16_t>(c - 0xFF21 + u'A');
  if (c >= 0xFF41 && c <= 0xFF5A) c = static_cast<char16_t>(c - 0xFF41 + u'a');
  if (c >= u'a' && c <= u'z') return std::u16string(1, static_cast<char16_t>(c - u'a' + u'A'));
  if (c >= u'A' && c <= u'Z') return std::u16string(1, c);
  // Ligatures are checked before the tables, so they spell as two letters.
  for (const auto& [letter, spelling] : kLigatures) {
    if (c == letter) return std::u16string(spelling);
  }
  char base = '.';
  if (c >= 0xC0 && c <= 0x24F) base = kLatinBase[c - 0xC0];
  if (c >= 0x1E00 && c <= 0x1EFF) base = kLatinAdditionalBase[c - 0x1E00];
  // A "." means no base letter, and the character falls through to the Cyrillic checks.
  if (base != '.') return std::u16string(1, static_cast<char16_t>(base));
  if (c == 0x0401 || c == 0x0451) return std::u16string(1, kCyrillicIe);  // Ё with Е
  if (c >= kCyrillicA && c <= kCyrillicYa) return std::u16string(1, c);
  // Lower-case Cyrillic sits 0x20 above upper case, so 0x0430 becomes 0x0410.
  if (c >= 0x0430 && c <= 0x044F) return std::u16string(1, static_cast<char16_t>(c - 0x20));
  // Anything else, digits included, has no spelling here.
  return {};
}

char16_t KeypadLetter(char16_t c) {
  const std::u16string letters = LetterSpelling(c);
  // A ligature gives its first letter, and a character without a spelling gives 0.
  return letters.empty() ? 0 : letters[0];
}

std::u16string CharSpelling(char16_t c, const PinyinTable& table) {
  if (c >= kFirstPinyinChar && c <= kLastPinyinChar) return std::u16string(table.Syllable(c));
  // Digits, ASCII or full-width, all spell as "#".
  if (IsDigit(c)) return u"#";
  return LetterSpelling(c);
}

char16_t KeypadDigit(char16_t c) {
  static constexpr char16_t kDigits[] = u"22233344455566677778889999";
  static constexpr char16_t kRussianDigits[] = u"22223333444455556666777788889999";
  // The tables are indexed by the offset from 'A' or from Cyrillic A, and their 26 and 32 entries
  // cover those ranges. Lower-case letters give '#', so only spellings, which are upper case,
  // should be passed.
  if (c >= u'A' && c <= u'Z') return kDigits[c - u'A'];
  if (c >= kCyrillicA && c <= kCyrillicYa) return kRussianDigits[c - kCyrillicA];
  // "_" is what a space spells as, so a space types as '1'.
  if (c == u'_') return u'1';
  return u'#';
}

namespace {

bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// Calls spell(i, spelling) for every character of the name: "_" for a
// space, the character's reading for a Chinese character, else its
// CharSpelling.
template <typename Spell>
void ForEachSpelling(std::u16string_view name, const std::vector<std::u16string_view>& readings,
                     const PinyinTable& table, Spell spell) {
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == u' ') {
      spell(i, std::u16string_view(u"_"));
    } else if (name[i] >= kFirstPinyinChar && name[i] <= kLastPinyinChar) {
      // readings needs an entry at every position where the name has a Chinese character.
      spell(i, readings[i]);
    } else {
      // The view points into a temporary that lives only through this call, so spell must copy
      // anything it keeps.
      spell(i, std::u16string_view(CharSpelling(name[i], table)));
    }
  }
}

void AppendLetters(std::u16string& letters, std::u16string_view name, size_t i,
                   std::u16string_view spelling) {
  if (name[i] == u' ') {
    // A space adds " _" even at the start, while other characters get a separating space only
    // after the first. "Li Na" gives "L I _ N A".
    letters += u" _";
    return;
  }
  if (i > 0) letters += u' ';
  letters += spelling;
}

NameSpelling Spell(std::u16string_view name, const std::vector<std::u16string_view>& readings,
                   const PinyinTable& table, SpellingMode mode) {
  NameSpelling out;
  ForEachSpelling(name, readings, table, [&](size_t i, std::u16string_view spelling) {
    AppendLetters(out.letters, name, i, spelling);
    const auto start = static_cast<uint32_t>(out.digits.size());
    // A character that spelled to nothing leaves digits unchanged. It adds no start of its own and
    // shares the next character's start.
    if (out.characterStarts.empty() || out.characterStarts.back() != start) {
      out.characterStarts.push_back(start);
    }
    // Other modes take only the first letter of each spelling, or nothing for an empty one.
    const size_t count =
        mode == SpellingMode::FullSpelling ? spelling.size() : std::min<size_t>(1, spelling.size());
    for (size_t k = 0; k < count; ++k) {
      out.digits += KeypadDigit(spelling[k]);
      out.digitLetters += spelling[k];
    }
  });
  return out;
}

}  // namespace

NameSpelling SpellName(std::u16string_view name, const PinyinTable& table, SpellingMode mode) {
  return Spell(name, table.Readings(name), table, mode);
}

std::vector<NameSpelling> SpellNameVariants(std::u16string_view name, const PinyinTable& table,
                                            SpellingMode mode) {
  std::vector<NameSpelling> out;
  for (const auto& readings : table.ReadingVariants(name, kMaxNameSpellings)) {
    NameSpelling spelling = Spell(name, readings, table, mode);
    // By first letters, CHAO and CHANG type alike.
    const bool seen = std::any_of(out.begin(), out.end(), [&spelling](const NameSpelling& s) {
      // Only the first variant of each digits-and-letters pair is kept, so the result follows
      // ReadingVariants' order.
      return s.digits == spelling.digits && s.digitLetters == spelling.digitLetters;
    });
    if (!seen) out.push_back(std::move(spelling));
  }
  return out;
}

NameLetters SpellNameLetters(std::u16string_view name, const PinyinTable& table) {
  NameLetters out;
  // letters and orderKey are built side by side from the same spellings.
  ForEachSpelling(name, table.Readings(name), table, [&](size_t i, std::u16string_view spelling) {
    AppendLetters(out.letters, name, i, spelling);
    // The second half of a character outside the basic plane adds nothing.
    if (i > 0 && IsLowSurrogate(name[i]) && IsHighSurrogate(name[i - 1])) return;
    // Symbols, emoji and characters the table cannot spell sort with the
    // digits, after the spaces and before the letters.
    AppendLetters(out.orderKey, name, i, spelling.empty() ? std::u16string_view(u"#") : spelling);
  });
  return out;
}

std::u16string SpellingLetters(std::u16string_view name, const PinyinTable& table) {
  return SpellNameLetters(name, table).letters;
}

bool NameOrderLess(std::u16string_view a, std::u16string_view keyA, std::u16string_view b,
                   std::u16string_view keyB, bool pocketPc) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    if (a[i] == b[i]) continue;
    // 0x4E00 begins the CJK Unified Ideographs block. Where two such characters differ, or always
    // when pocketPc is set, the whole order keys decide instead of the code points.
    if ((a[i] >= 0x4E00 && b[i] >= 0x4E00) || pocketPc) return keyA < keyB;
    // Otherwise the first differing code point decides, so "Anna" sorts before "Anne".
    return a[i] < b[i];
  }
  // When one name is a prefix of the other, the shorter name comes first.
  return a.size() < b.size();
}

}  // namespace orvane
