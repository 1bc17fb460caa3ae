/*
 * Case-folded copies and case-insensitive equality for narrow and UTF-16 strings, built on the
 * header's AsciiLower and AsciiUpper templates. Characters outside A-Z and a-z pass through
 * unchanged.
 */
#include "base/ascii.h"

#include <algorithm>

namespace orvane {
namespace {

template <typename Char>
std::basic_string<Char> Folded(std::basic_string_view<Char> text, Char (*fold)(Char)) {
  std::basic_string<Char> out(text);
  std::transform(out.begin(), out.end(), out.begin(), fold);
  return out;
}

template <typename Char>
bool EqualFolded(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
  // The four-iterator std::equal also requires equal lengths: "Ab" and "aB" compare equal, while
  // "ab" and "abc" do not.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](Char x, Char y) { return AsciiLower(x) == AsciiLower(y); });
}

}  // namespace

std::u16string AsciiLowerCopy(std::u16string_view text) {
  return Folded(text, &AsciiLower<char16_t>);
}

std::string AsciiLowerCopy(std::string_view text) {
  return Folded(text, &AsciiLower<char>);
}

std::string AsciiUpperCopy(std::string_view text) {
  return Folded(text, &AsciiUpper<char>);
}

bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b) {
  return EqualFolded(a, b);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return EqualFolded(a, b);
}

}  // namespace orvane
