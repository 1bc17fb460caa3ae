// The value encodings of vCard files: quoted-printable, base64, character
// sets and backslash escapes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::phone {

// Decodes quoted-printable text ("=E5=BC=A0"); a malformed escape is kept as
// written, a soft line break ("=" at the end of a line) is removed.
std::string DecodeQuotedPrintable(std::string_view text);

// Decodes base64, ignoring white space; nullopt on any other stray character.
std::optional<std::vector<uint8_t>> DecodeBase64(std::string_view text);

// Converts text in a named character set ("UTF-8", "GB2312", "windows-1251",
// ...) to UTF-8. UTF-8 with bytes that are not valid in it keeps the rest,
// each bad byte becoming U+FFFD. Without a name, the set is guessed
// (GuessCharset). nullopt for an unknown character set or bytes that are
// not valid in it.
std::optional<std::string> ToUtf8FromCharset(std::string_view bytes, std::string_view charset);

// UTF-8 as it stands, each byte that is not valid in it becoming U+FFFD.
std::string Utf8WithReplacements(std::string_view bytes);

// Text of a character set nobody named, as UTF-8, and the set it was read
// as: valid UTF-8 as it stands ("UTF-8"); text that is mostly UTF-8 as
// UTF-8 with its bad bytes replaced ("UTF-8"); else GB18030 ("GB18030");
// else, with some UTF-8 sequence in it, UTF-8 with replacements, and
// without one Latin-1 ("ISO-8859-1").
struct GuessedText {
  std::string text;
  std::string charset;
  // Whether the bytes were anything but valid UTF-8.
  bool guessed = false;
};
GuessedText GuessCharset(std::string_view bytes);

// Splits at unescaped separators (each of `separators`), then resolves the
// escapes "\n" "\N" (line break), "\," "\;" "\:" and "\\" in each part.
std::vector<std::string> SplitEscaped(std::string_view value, std::string_view separators);
std::string Unescape(std::string_view value);

}  // namespace orvane::phone
