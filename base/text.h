// UTF-16 text helpers shared by all layers: conversions, printf-style
// formatting into UTF-16 and the small parsing rules of the phone's C runtime.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii.h"

namespace orvane {

// UTF-8 to UTF-16; each byte of a malformed sequence becomes U+FFFD.
std::u16string ToU16(std::string_view utf8);
// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);

inline constexpr char32_t kInvalidUtf8 = 0xFFFFFFFF;
// Decodes the code point that starts at text[*pos] (pos < size) and moves
// *pos past it. A malformed sequence (a stray or invalid byte, a cut-off or
// overlong sequence, a surrogate, a value beyond U+10FFFF) gives
// kInvalidUtf8 and moves *pos on by one byte.
char32_t DecodeUtf8(std::string_view text, size_t* pos);
bool IsValidUtf8(std::string_view text);
// Appends a code point (at most U+10FFFF) as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);

// One argument of Format: an integer, a text or a single code unit.
class FormatArg {
 public:
  enum class Kind { Signed, Unsigned, Text, Unit };

  FormatArg(int v) : kind_(Kind::Signed), signed_(v) {}
  FormatArg(long v) : kind_(Kind::Signed), signed_(v) {}
  FormatArg(long long v) : kind_(Kind::Signed), signed_(v) {}
  FormatArg(unsigned v) : kind_(Kind::Unsigned), unsigned_(v) {}
  FormatArg(unsigned long v) : kind_(Kind::Unsigned), unsigned_(v) {}
  FormatArg(unsigned long long v) : kind_(Kind::Unsigned), unsigned_(v) {}
  FormatArg(char16_t c) : kind_(Kind::Unit), unsigned_(c) {}
  FormatArg(std::u16string_view s) : kind_(Kind::Text), text_(s) {}
  FormatArg(const std::u16string& s) : kind_(Kind::Text), text_(s) {}
  FormatArg(const char16_t* s) : kind_(Kind::Text), text_(s ? s : u"") {}

  Kind kind() const { return kind_; }
  long long AsSigned() const;
  unsigned long long AsUnsigned() const;
  std::u16string_view text() const { return text_; }

 private:
  Kind kind_;
  long long signed_ = 0;
  unsigned long long unsigned_ = 0;
  std::u16string_view text_;
};

// printf-style formatting into UTF-16. Supports %s %d %i %u %x %X %c %%,
// the flags '-' and '0', a width, a precision and the length modifiers l, ll,
// h (which are accepted and ignored). A conversion without a matching
// argument writes nothing; surplus arguments are ignored.
std::u16string FormatV(std::u16string_view format, std::initializer_list<FormatArg> args);

template <typename... Args>
std::u16string Format(std::u16string_view format, const Args&... args) {
  return FormatV(format, {FormatArg(args)...});
}

// Reads a decimal integer the way the C runtime's wcstol does: leading white
// space, an optional sign, then digits; stops at the first other character.
// No digits gives 0. The value saturates at the 32-bit limits.
int32_t ParseDecimal(std::u16string_view text);

// Like ParseDecimal but reports whether any digit was read.
bool TryParseDecimal(std::u16string_view text, int32_t* value);

// Like ParseDecimal with a 64-bit value, saturating at the 64-bit limits.
int64_t ParseDecimal64(std::u16string_view text);

// Splits at every one of the separator code units; adjacent separators give
// an empty field, and a trailing separator gives a trailing empty field.
std::vector<std::u16string> SplitFields(std::u16string_view text, std::u16string_view separators);

// The text up to (not including) the first CR or LF.
std::u16string_view CutAtLineEnd(std::u16string_view text);

bool StartsWith(std::u16string_view text, std::u16string_view prefix);

}  // namespace orvane
