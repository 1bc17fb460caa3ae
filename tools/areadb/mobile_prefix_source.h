// The public data set of Chinese mobile-number prefixes: carriers, places,
// and for every seven-digit prefix its place and carrier.
//
// The text is UTF-8, in blocks separated by a line of ten dashes; a block's
// first line names it. "type": lines CODE,CARRIER. "area": lines
// KEY,PROVINCE CITY. "number-NNN": line i describes the prefix NNN followed
// by i in four digits, as AREA,TYPE; an empty line or one without a comma
// means no data for that prefix.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::areadb {

struct MobilePlace {
  std::string province;
  std::string city;  // empty when the source names only the province

  auto operator<=>(const MobilePlace&) const = default;
};

struct MobilePrefix {
  uint32_t prefix = 0;  // seven digits
  std::string area;     // a key of MobilePrefixSource::areas
  std::string carrier;  // a key of MobilePrefixSource::carriers
};

struct MobilePrefixSource {
  std::map<std::string, std::string> carriers;
  std::map<std::string, MobilePlace> areas;
  std::vector<MobilePrefix> prefixes;  // ascending
};

// Parses the data set. False with a message naming the line when the text
// is not of that form or refers to a place or carrier it does not define.
bool ParseMobilePrefixes(std::string_view text, MobilePrefixSource* source, std::string* error);

}  // namespace orvane::areadb
