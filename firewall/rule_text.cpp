/*
 * Helpers that convert slot texts to and from their one-line form on file, and trim texts to a
 * length or a stop character without splitting UTF-16 pairs.
 */
#include "firewall/rule_text.h"

namespace orvane {

std::u16string EncodeLineBreaks(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      out += u"``";
      // A CR directly followed by LF counts as one break, so "a\r\nb" encodes as "a``b" and not as
      // "a````b".
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::u16string DecodeLineBreaks(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'`') {
      out += u"\r\n";
      ++i;  // the unit after the backquote stands for the LF
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::u16string CutToUnits(std::u16string_view text, size_t units) {
  if (text.size() <= units) return std::u16string(text);
  size_t end = units;
  // A high surrogate as the last kept unit would lose its pair, so it is dropped: cutting "ab"
  // plus one pair (4 units) to 3 keeps 2.
  if (end > 0 && text[end - 1] >= 0xD800 && text[end - 1] <= 0xDBFF) --end;
  return std::u16string(text.substr(0, end));
}

std::u16string_view CutAtAny(std::u16string_view text, std::u16string_view stops) {
  const size_t end = text.find_first_of(stops);
  return end == std::u16string_view::npos ? text : text.substr(0, end);
}

}  // namespace orvane
