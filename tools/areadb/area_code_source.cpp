#include "tools/areadb/area_code_source.h"

#include <algorithm>
#include <set>

#include "base/ascii.h"
#include "tools/areadb/source_lines.h"

namespace orvane::areadb {

bool ParseAreaCodes(std::string_view text, std::vector<AreaCode>* codes, std::string* error) {
  codes->clear();
  std::set<std::string> seen;
  const std::vector<std::string_view> lines = SourceLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = TrimBlanks(lines[i]);
    if (line.empty() || line[0] == '#') continue;
    const auto fail = [&](const std::string& message) {
      *error = "line " + std::to_string(i + 1) + ": " + message;
      return false;
    };
    const size_t bar = line.find('|');
    const std::string_view number = line.substr(0, bar);
    const bool digits = std::all_of(number.begin(), number.end(), IsAsciiDigit<char>);
    if (bar == std::string_view::npos || !digits || !number.starts_with("86") ||
        number.size() < 4) {
      return fail("expected 86CODE|PLACE");
    }
    AreaCode code{std::string(number.substr(2)), std::string(TrimBlanks(line.substr(bar + 1)))};
    if (code.place.empty()) return fail("area code " + code.code + " names no place");
    if (!seen.insert(code.code).second) return fail("area code " + code.code + " listed twice");
    codes->push_back(std::move(code));
  }
  return true;
}

}  // namespace orvane::areadb
