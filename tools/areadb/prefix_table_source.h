// libphonenumber's geocoding and carrier tables for +86, as text: lines
// "86PREFIX|TEXT" (the prefix starts with the country code), "#" comments;
// the longest prefix that a number begins with gives its text.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace orvane::areadb {

// Handles one line's prefix (without the country code) and text; returns
// an empty string, or a message that refuses the line.
using PrefixLineHandler = std::function<std::string(std::string prefix, std::string_view text)>;

// Calls handle for every line "86PREFIX|TEXT" whose prefix has at least
// minDigits digits after the country code; blank lines and "#" comments are
// skipped. False with "line N: ..." at the first line of another form
// ("expected FORM") or that handle refuses.
bool ForEachPrefixLine(std::string_view text, size_t minDigits, std::string_view form,
                       const PrefixLineHandler& handle, std::string* error);

struct PrefixTable {
  std::map<std::string, std::string> texts;  // by prefix, without the country code

  // The text of the longest prefix that digits begin with; null for none.
  const std::string* LongestMatch(std::string_view digits) const;
};

// Parses a table. False with a message naming the line on a line of another
// form, an empty text or a prefix listed twice.
bool ParsePrefixTable(std::string_view text, PrefixTable* table, std::string* error);

}  // namespace orvane::areadb
