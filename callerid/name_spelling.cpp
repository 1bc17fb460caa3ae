#include "callerid/name_spelling.h"
#include "base/ascii.h"

#include <algorithm>

namespace orvane {

std::u16string CharSpelling(char16_t c, const PinyinTable& table) {
  if (c >= kFirstPinyinChar && c <= kLastPinyinChar) return std::u16string(table.Syllable(c));
  if (IsAsciiDigit(c)) return u"#";
  if (IsAsciiLetter(c)) return std::u16string(1, AsciiUpper(c));
  return {};
}

char16_t KeypadDigit(char16_t c) {
  static constexpr char16_t kDigits[] = u"22233344455566677778889999";
  if (IsAsciiUpper(c)) return kDigits[c - u'A'];
  if (c == u'_') return u'1';
  return u'#';
}

NameSpelling SpellName(std::u16string_view name, const PinyinTable& table, SpellingMode mode) {
  NameSpelling out;
  for (size_t i = 0; i < name.size(); ++i) {
    std::u16string spelling;
    if (name[i] == u' ') {
      spelling = u"_";
      out.letters += u" _";
    } else {
      spelling = CharSpelling(name[i], table);
      if (i > 0) out.letters += u' ';
      out.letters += spelling;
    }
    const auto start = static_cast<uint32_t>(out.digits.size());
    if (out.characterStarts.empty() || out.characterStarts.back() != start) {
      out.characterStarts.push_back(start);
    }
    const size_t count =
        mode == SpellingMode::FullSpelling ? spelling.size() : std::min<size_t>(1, spelling.size());
    for (size_t k = 0; k < count; ++k) {
      out.digits += KeypadDigit(spelling[k]);
      out.digitLetters += spelling[k];
    }
  }
  return out;
}

std::u16string SpellingLetters(std::u16string_view name, const PinyinTable& table) {
  return SpellName(name, table, SpellingMode::FirstLetter).letters;
}

bool NameOrderLess(std::u16string_view a, std::u16string_view lettersA, std::u16string_view b,
                   std::u16string_view lettersB, bool pocketPc) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    if (a[i] == b[i]) continue;
    if ((a[i] >= 0x4E00 && b[i] >= 0x4E00) || pocketPc) return lettersA < lettersB;
    return a[i] < b[i];
  }
  return a.size() < b.size();
}

}  // namespace orvane
