/*
 * Reads libphonenumber-style lines "86PREFIX|TEXT". ForEachPrefixLine checks each line's form and
 * passes the digits after "86", along with the trimmed text, to a handler. A non-empty string
 * returned by the handler becomes the error and stops the reading. ParsePrefixTable uses it to
 * fill the prefix map that LongestMatch searches.
 */
#include "tools/areadb/prefix_table_source.h"

#include <algorithm>

#include "tools/areadb/source_lines.h"

namespace orvane::areadb {

bool ForEachPrefixLine(std::string_view text, size_t minDigits, std::string_view form,
                       const PrefixLineHandler& handle, std::string* error) {
  const std::vector<std::string_view> lines = SourceLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = TrimBlanks(lines[i]);
    if (line.empty() || line[0] == '#') continue;
    const size_t bar = line.find('|');
    // Without a bar, number is the whole line, and the npos check rejects it.
    const std::string_view number = line.substr(0, bar);
    const bool digits =
        std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
    std::string message;
    // minDigits counts digits after "86". With 1, "86|x" is rejected and "861|x" passes the prefix
    // "1".
    if (bar == std::string_view::npos || !digits || !number.starts_with("86") ||
        number.size() < 2 + minDigits) {
      message = "expected " + std::string(form);
    } else {
      message = handle(std::string(number.substr(2)), TrimBlanks(line.substr(bar + 1)));
    }
    if (!message.empty()) {
      *error = "line " + std::to_string(i + 1) + ": " + message;
      return false;
    }
  }
  return true;
}

const std::string* PrefixTable::LongestMatch(std::string_view digits) const {
  // Tries the whole digit string, then ever shorter prefixes, returning the first one found:
  // "1390571" checks "1390571", then "139057", and so on. Empty input gives null.
  for (size_t length = digits.size(); length > 0; --length) {
    const auto it = texts.find(std::string(digits.substr(0, length)));
    if (it != texts.end()) return &it->second;
  }
  return nullptr;
}

bool ParsePrefixTable(std::string_view text, PrefixTable* table, std::string* error) {
  table->texts.clear();
  return ForEachPrefixLine(
      text, 1, "86PREFIX|TEXT",
      [table](std::string prefix, std::string_view value) -> std::string {
        if (value.empty()) return "prefix " + prefix + " has no text";
        // A prefix appearing twice stops the parse instead of keeping either text.
        if (!table->texts.emplace(prefix, value).second)
          return "prefix " + prefix + " listed twice";
        return {};
      },
      error);
}

}  // namespace orvane::areadb
