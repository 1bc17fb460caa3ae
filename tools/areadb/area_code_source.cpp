/*
 * Reads the area-code list through the shared prefix-line reader, which checks each line's form
 * and reports errors; each code with its place becomes one AreaCode.
 */
#include "tools/areadb/area_code_source.h"

#include <set>

#include "tools/areadb/prefix_table_source.h"

namespace orvane::areadb {

// codes is cleared first. An empty place or a code seen before stops the parse with that message.
bool ParseAreaCodes(std::string_view text, std::vector<AreaCode>* codes, std::string* error) {
  codes->clear();
  std::set<std::string> seen;
  return ForEachPrefixLine(
      text, 2, "86CODE|PLACE",
      [&](std::string code, std::string_view place) -> std::string {
        if (place.empty()) return "area code " + code + " names no place";
        if (!seen.insert(code).second) return "area code " + code + " listed twice";
        codes->push_back({std::move(code), std::string(place)});
        return {};
      },
      error);
}

}  // namespace orvane::areadb
