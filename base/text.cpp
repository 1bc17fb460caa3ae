/*
 * Converts text between UTF-8, UTF-16 and code points, formats printf-style into UTF-16, and
 * parses decimal integers and separated fields. DecodeUtf8 is the single UTF-8 decoder that
 * IsValidUtf8 and ToU16 walk through, while ToUtf8 writes through AppendUtf8. FormatV reads the
 * format once, takes FormatArg values in order and pads each piece through Pad; ScanDecimal holds
 * the saturating digit loop behind all three decimal parsers.
 */
#include "base/text.h"

#include <algorithm>
#include <climits>

namespace orvane {

char32_t DecodeUtf8(std::string_view text, size_t* pos) {
  // The lead byte's high bits give the sequence length (110xxxxx two bytes, 1110xxxx three,
  // 11110xxx four), and its low bits start the code point.
  const auto lead = static_cast<unsigned char>(text[*pos]);
  size_t length = 0;
  char32_t cp = 0;
  if (lead < 0x80) {
    ++*pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    cp = lead & 0x07;
  } else {
    ++*pos;  // a stray continuation byte or an invalid lead byte
    return kInvalidUtf8;
  }
  if (*pos + length > text.size()) {
    ++*pos;
    return kInvalidUtf8;
  }
  for (size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(text[*pos + k]);
    if ((b & 0xC0) != 0x80) {
      ++*pos;
      return kInvalidUtf8;
    }
    // Each continuation byte adds six bits; E2 82 AC gives (0x2 << 6 | 0x02) << 6 | 0x2C = 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  // kLeast is indexed by length and holds the smallest value that needs that many bytes, so C0 80,
  // which decodes to 0, counts as overlong.
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++*pos;  // an overlong form, a surrogate or beyond Unicode
    return kInvalidUtf8;
  }
  *pos += length;
  return cp;
}

bool IsValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    if (DecodeUtf8(text, &i) == kInvalidUtf8) return false;
  }
  return true;
}

// The branch follows the value's size; U+00E9 becomes C3 A9 and U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::u16string ToU16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp = DecodeUtf8(utf8, &i);
    if (cp == kInvalidUtf8) {
      out.push_back(u'\uFFFD');
    } else if (cp >= 0x10000) {
      // Code points above U+FFFF become a surrogate pair: U+1F600 minus 0x10000 is 0xF600, which
      // gives D83D and then DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    // Only a high surrogate directly followed by a low one combines; D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = U+1F600.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // lone surrogate
    }
    AppendUtf8(out, cp);
  }
  return out;
}

// Text arguments are parsed as decimals with ParseDecimal's 32-bit saturation; unit arguments give
// the code unit's value.
long long FormatArg::AsSigned() const {
  switch (kind_) {
    case Kind::Signed:
      return signed_;
    case Kind::Unsigned:
    case Kind::Unit:
      return static_cast<long long>(unsigned_);
    case Kind::Text:
      return ParseDecimal(text_);
  }
  return 0;
}

// Signed values are reinterpreted, so -1 gives 2^64 - 1; text takes the same path, so u"-1" does
// too.
unsigned long long FormatArg::AsUnsigned() const {
  switch (kind_) {
    case Kind::Signed:
      return static_cast<unsigned long long>(signed_);
    case Kind::Unsigned:
    case Kind::Unit:
      return unsigned_;
    case Kind::Text:
      return static_cast<unsigned long long>(static_cast<long long>(ParseDecimal(text_)));
  }
  return 0;
}

namespace {

std::u16string Digits(unsigned long long v, unsigned base, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::u16string out;
  do {
    out.push_back(static_cast<char16_t>(digits[v % base]));
    v /= base;
  } while (v != 0);
  std::reverse(out.begin(), out.end());
  return out;
}

// Zero padding goes between a leading sign and the digits, so "-5" at width 4 becomes "-005"; a
// body already at least width long is copied unchanged.
void Pad(std::u16string& out, std::u16string body, size_t width, bool left, bool zero) {
  if (body.size() >= width) {
    out += body;
    return;
  }
  const size_t fill = width - body.size();
  if (left) {
    out += body;
    out.append(fill, u' ');
  } else if (zero) {
    size_t sign = (!body.empty() && (body[0] == u'-' || body[0] == u'+')) ? 1 : 0;
    out.append(body, 0, sign);
    out.append(fill, u'0');
    out.append(body, sign);
  } else {
    out.append(fill, u' ');
    out += body;
  }
}

}  // namespace

// Each % starts a spec read in the fixed order flags, width, precision, length letters and
// conversion letter, and the conversion takes the next argument.
std::u16string FormatV(std::u16string_view format, std::initializer_list<FormatArg> args) {
  std::u16string out;
  auto next = args.begin();
  size_t i = 0;
  while (i < format.size()) {
    const char16_t c = format[i++];
    if (c != u'%') {
      out.push_back(c);
      continue;
    }
    if (i < format.size() && format[i] == u'%') {
      out.push_back(u'%');
      ++i;
      continue;
    }
    bool left = false, zero = false;
    for (; i < format.size() && (format[i] == u'-' || format[i] == u'0'); ++i) {
      if (format[i] == u'-') left = true;
      if (format[i] == u'0') zero = true;
    }
    size_t width = 0;
    for (; i < format.size() && IsAsciiDigit(format[i]); ++i) {
      // Width and precision are capped at 4096, so a long run of digits can neither overflow nor
      // ask for huge padding.
      width = std::min<size_t>(width * 10 + (format[i] - u'0'), 4096);
    }
    bool has_precision = false;
    size_t precision = 0;
    if (i < format.size() && format[i] == u'.') {
      has_precision = true;
      for (++i; i < format.size() && IsAsciiDigit(format[i]); ++i) {
        precision = std::min<size_t>(precision * 10 + (format[i] - u'0'), 4096);
      }
    }
    while (i < format.size() && (format[i] == u'l' || format[i] == u'h')) ++i;
    if (i >= format.size()) break;
    const char16_t conv = format[i++];
    if (next == args.end()) continue;
    const FormatArg& arg = *next++;
    std::u16string body;
    switch (conv) {
      case u's': {
        std::u16string_view t = arg.text();
        if (arg.kind() != FormatArg::Kind::Text) {
          // A non-text argument under %s prints as %d would, so a char16_t argument prints its
          // number, not the character.
          body = FormatV(u"%d", {arg});
        } else {
          body = std::u16string(has_precision ? t.substr(0, precision) : t);
        }
        Pad(out, std::move(body), width, left, false);
        continue;
      }
      case u'd':
      case u'i': {
        long long v = arg.AsSigned();
        // The magnitude is negated in unsigned arithmetic, so LLONG_MIN, whose negation overflows
        // a long long, still gives its digits.
        unsigned long long mag = v < 0 ? 0ull - static_cast<unsigned long long>(v) : v;
        std::u16string digits = Digits(mag, 10, false);
        if (has_precision && digits.size() < precision) {
          digits.insert(0, precision - digits.size(), u'0');
        }
        body = (v < 0 ? u"-" : u"") + digits;
        break;
      }
      case u'u':
        body = Digits(arg.AsUnsigned(), 10, false);
        break;
      case u'x':
      case u'X': {
        unsigned long long v = arg.AsUnsigned();
        // A negative Signed argument prints as its 32-bit two's complement: -1 under %x gives
        // "ffffffff".
        if (arg.kind() == FormatArg::Kind::Signed) v &= 0xFFFFFFFFull;  // as a 32-bit word
        body = Digits(v, 16, conv == u'X');
        if (has_precision && body.size() < precision) body.insert(0, precision - body.size(), u'0');
        break;
      }
      case u'c':
        body.push_back(static_cast<char16_t>(arg.AsUnsigned()));
        break;
      default:
        body.push_back(u'%');
        body.push_back(conv);
        // Undoes the increment above so the argument stays for the next conversion; the unknown
        // spec is written out as % and its letter.
        --next;  // an unknown conversion consumes no argument
        break;
    }
    // The '0' flag pads only right-aligned conversions without a precision, as in printf, where
    // '-' or a precision overrides '0'.
    Pad(out, std::move(body), width, left, zero && !left && !has_precision);
  }
  return out;
}

namespace {

// Leading blanks, an optional sign, then digits; the magnitude stops growing
// at limit. False when there is no digit.
bool ScanDecimal(std::u16string_view text, uint64_t limit, bool* negative, uint64_t* magnitude) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  *negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    *negative = text[i] == u'-';
    ++i;
  }
  *magnitude = 0;
  bool any = false;
  for (; i < text.size() && IsAsciiDigit(text[i]); ++i) {
    any = true;
    const unsigned digit = text[i] - u'0';
    *magnitude = *magnitude > (limit - digit) / 10 ? limit : *magnitude * 10 + digit;
  }
  return any;
}

}  // namespace

bool TryParseDecimal(std::u16string_view text, int32_t* value) {
  bool negative = false;
  uint64_t magnitude = 0;
  // The limit is one past INT32_MAX, so "-2147483648" reaches INT32_MIN exactly while "2147483648"
  // is clamped down to INT32_MAX.
  const bool any = ScanDecimal(text, static_cast<uint64_t>(INT32_MAX) + 1, &negative, &magnitude);
  long long v = static_cast<long long>(magnitude);
  if (negative) v = -v;
  v = std::clamp<long long>(v, INT32_MIN, INT32_MAX);
  *value = any ? static_cast<int32_t>(v) : 0;
  return any;
}

int64_t ParseDecimal64(std::u16string_view text) {
  constexpr uint64_t kLimit = static_cast<uint64_t>(INT64_MAX) + 1;
  bool negative = false;
  uint64_t magnitude = 0;
  ScanDecimal(text, kLimit, &negative, &magnitude);
  if (negative) return magnitude >= kLimit ? INT64_MIN : -static_cast<int64_t>(magnitude);
  return magnitude >= kLimit ? INT64_MAX : static_cast<int64_t>(magnitude);
}

int32_t ParseDecimal(std::u16string_view text) {
  int32_t v = 0;
  TryParseDecimal(text, &v);
  return v;
}

// The loop runs one past the end to close the last field, so an empty text gives one empty field
// and "a,,b" gives a, an empty field and b.
std::vector<std::u16string> SplitFields(std::u16string_view text, std::u16string_view separators) {
  std::vector<std::u16string> fields;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || separators.find(text[i]) != std::u16string_view::npos) {
      fields.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return fields;
}

std::u16string_view CutAtLineEnd(std::u16string_view text) {
  const size_t end = text.find_first_of(u"\r\n");
  return end == std::u16string_view::npos ? text : text.substr(0, end);
}

bool StartsWith(std::u16string_view text, std::u16string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace orvane
