// ASCII character classes and letter case for any character type. The
// phone folds only ASCII letters in names, keys and file formats, so these
// never touch other characters.
#pragma once

#include <string>
#include <string_view>

namespace orvane {

template <typename Char>
constexpr bool IsAsciiDigit(Char c) {
  return c >= '0' && c <= '9';
}

template <typename Char>
constexpr bool IsAsciiUpper(Char c) {
  return c >= 'A' && c <= 'Z';
}

template <typename Char>
constexpr bool IsAsciiLetter(Char c) {
  return IsAsciiUpper(c) || (c >= 'a' && c <= 'z');
}

template <typename Char>
constexpr Char AsciiLower(Char c) {
  return IsAsciiUpper(c) ? static_cast<Char>(c - 'A' + 'a') : c;
}

template <typename Char>
constexpr Char AsciiUpper(Char c) {
  return c >= 'a' && c <= 'z' ? static_cast<Char>(c - 'a' + 'A') : c;
}

// The value of a hexadecimal digit of either case, or -1.
template <typename Char>
constexpr int HexDigitValue(Char c) {
  if (IsAsciiDigit(c)) return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

std::u16string AsciiLowerCopy(std::u16string_view text);
std::string AsciiLowerCopy(std::string_view text);
std::string AsciiUpperCopy(std::string_view text);

// Equal but for the case of ASCII letters.
bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace orvane
