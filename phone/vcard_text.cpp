/*
 * Turns the raw bytes of vCard values into UTF-8 text. Quoted-printable and base64 undo the
 * transfer encodings, ToUtf8FromCharset converts a named set through iconv, and GuessCharset picks
 * a set when none is named. Text that is mostly valid UTF-8 stays UTF-8 with replacement
 * characters rather than going to another set. Unescape and SplitEscaped resolve backslash escapes
 * afterwards, and no function keeps state between calls.
 */
#include "phone/vcard_text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

#include "base/text.h"

namespace orvane::phone {
namespace {

// Both the standard and the URL-safe alphabets are accepted, so "+" and "-" both give 62, and "/"
// and "_" both give 63; -1 marks any other character.
int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+' || c == '-') return 62;
  if (c == '/' || c == '_') return 63;
  return -1;
}

// Output goes through a 4096-byte buffer that is flushed after each call. E2BIG only means that
// buffer filled, so the loop goes on. Any other error, such as a sequence invalid in the set,
// gives nullopt, as does a name that iconv_open does not know.
std::optional<std::string> Iconv(std::string_view bytes, const std::string& from) {
  iconv_t cd = iconv_open("UTF-8", from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  std::string in(bytes);
  char* src = in.data();
  size_t left = in.size();
  char buffer[4096];
  bool ok = true;
  while (left > 0) {
    char* dst = buffer;
    size_t room = sizeof buffer;
    const size_t rc = iconv(cd, &src, &left, &dst, &room);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
      ok = false;
      break;
    }
  }
  iconv_close(cd);
  if (!ok) return std::nullopt;
  return out;
}

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) AppendUtf8(out, c);
  return out;
}

struct Utf8Count {
  size_t sequences = 0;  // valid multi-byte sequences
  size_t bad = 0;        // bytes that fit no sequence
};

// A bad byte is a non-ASCII byte that starts no valid sequence. For "\xC3\xA9\xE9" that is one
// sequence, plus one bad byte for the cut-off 0xE9.
Utf8Count CountUtf8(std::string_view bytes) {
  size_t sequences = 0, bad = 0;
  for (size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    const size_t len = c < 0x80             ? 1
                       : (c & 0xE0) == 0xC0 ? 2
                       : (c & 0xF0) == 0xE0 ? 3
                       : (c & 0xF8) == 0xF0 ? 4
                                            : 0;
    if (len > 1 && i + len <= bytes.size() && IsValidUtf8(bytes.substr(i, len))) {
      ++sequences;
      i += len;
    } else {
      bad += len != 1;
      ++i;
    }
  }
  return {sequences, bad};
}

}  // namespace

std::string DecodeQuotedPrintable(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '=') {
      out.push_back(text[i]);
      continue;
    }
    // A soft line break: "=" followed by an optional CR and a LF, or at the end.
    if (i + 1 == text.size()) break;
    // A "=\r" not followed by "\n" is not a soft break; it falls through to the hex test and is
    // kept as written.
    if (text[i + 1] == '\n' ||
        (text[i + 1] == '\r' && i + 2 < text.size() && text[i + 2] == '\n')) {
      i += text[i + 1] == '\r' ? 2 : 1;
      continue;
    }
    // A "=" without two hex digits after it is kept, and the characters after it are read as plain
    // text: "=G1" yields "=G1" and a final "=4" yields "=4".
    const int high = i + 2 < text.size() ? HexDigitValue(text[i + 1]) : -1;
    const int low = i + 2 < text.size() ? HexDigitValue(text[i + 2]) : -1;
    if (high < 0 || low < 0) {
      out.push_back('=');
      continue;
    }
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return out;
}

// Each character adds six bits to bits, and every fourth character flushes three bytes and clears
// it, so bits never holds more than 24. After a "=", any further letter fails the whole text.
std::optional<std::vector<uint8_t>> DecodeBase64(std::string_view text) {
  std::vector<uint8_t> out;
  uint32_t bits = 0;
  int count = 0;
  bool padding = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (c == '=') {
      padding = true;
      continue;
    }
    const int v = Base64Value(c);
    if (v < 0 || padding) return std::nullopt;
    bits = (bits << 6) | static_cast<uint32_t>(v);
    if (++count == 4) {
      out.push_back(static_cast<uint8_t>(bits >> 16));
      out.push_back(static_cast<uint8_t>(bits >> 8));
      out.push_back(static_cast<uint8_t>(bits));
      bits = 0;
      count = 0;
    }
  }
  // A single leftover character holds only six bits, too few for a byte, so the text fails. For
  // "TWE=", the values 19, 22 and 4 give 18 bits; bits >> 10 and bits >> 2 yield 0x4D and 0x61,
  // "Ma".
  if (count == 1) return std::nullopt;
  if (count == 2) out.push_back(static_cast<uint8_t>(bits >> 4));
  if (count == 3) {
    out.push_back(static_cast<uint8_t>(bits >> 10));
    out.push_back(static_cast<uint8_t>(bits >> 2));
  }
  return out;
}

std::string Utf8WithReplacements(std::string_view bytes) {
  // Each bad byte becomes U+FFFD; the rest of the text stays.
  return IsValidUtf8(bytes) ? std::string(bytes) : ToUtf8(ToU16(bytes));
}

// GB18030 reads most byte strings and Latin-1 never fails, so the mostly-UTF-8 test must come
// first and Latin-1 last. For example, 10 valid sequences and 1 bad byte stay UTF-8.
GuessedText GuessCharset(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return {std::string(bytes), "UTF-8", false};
  // UTF-8 with a few bad bytes, not text of another set where a sequence
  // turns up by chance.
  const Utf8Count count = CountUtf8(bytes);
  if (count.sequences > count.bad) return {Utf8WithReplacements(bytes), "UTF-8", true};
  if (auto gb = Iconv(bytes, "GB18030")) return {std::move(*gb), "GB18030", true};
  if (count.sequences > 0) return {Utf8WithReplacements(bytes), "UTF-8", true};
  return {Latin1ToUtf8(bytes), "ISO-8859-1", true};
}

std::optional<std::string> ToUtf8FromCharset(std::string_view bytes, std::string_view charset) {
  // The guess always yields text, so only a named set can give nullopt.
  if (charset.empty()) return GuessCharset(bytes).text;
  if (EqualsIgnoreCase(charset, "UTF-8") || EqualsIgnoreCase(charset, "UTF8")) {
    return Utf8WithReplacements(bytes);
  }
  // GB2312 files often hold GBK characters; GB18030 reads both.
  if (EqualsIgnoreCase(charset, "GB2312") || EqualsIgnoreCase(charset, "GBK")) {
    return Iconv(bytes, "GB18030");
  }
  return Iconv(bytes, std::string(charset));
}

// "a\;b;c" split at ";" gives "a;b" and "c". A separator at the end adds an empty last part, and
// an empty value gives one empty part.
std::vector<std::string> SplitEscaped(std::string_view value, std::string_view separators) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\') {
      ++i;  // the escaped character is never a separator
    } else if (separators.find(value[i]) != std::string_view::npos) {
      parts.push_back(Unescape(value.substr(start, i - start)));
      start = i + 1;
    }
  }
  parts.push_back(Unescape(value.substr(std::min(start, value.size()))));
  return parts;
}

std::string Unescape(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out.push_back(value[i]);
      continue;
    }
    const char next = value[++i];
    if (next == 'n' || next == 'N') {
      out += "\r\n";
    } else if (next == ',' || next == ';' || next == ':' || next == '\\') {
      out.push_back(next);
    } else {
      out.push_back('\\');
      out.push_back(next);
    }
  }
  return out;
}

}  // namespace orvane::phone
