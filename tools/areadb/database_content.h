// What one area database holds, in its language, before it is written in
// the database format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvane::areadb {

// A seven-digit mobile prefix: its record names a place (one or two names)
// and a carrier; an empty name is left out.
struct MobileRecord {
  uint32_t prefix = 0;
  std::string province;  // the whole place where the language has one name for it
  std::string city;
  std::string carrier;
};

// A prefix whose text applies to numbers up to maxLength digits: an area
// code (with its trunk 0) or the carrier of a mobile range.
struct TextLine {
  std::string prefix;
  int maxLength = 0;
  std::string text;
};

struct DatabaseContent {
  std::u16string description;         // the first line, shown in the list of databases
  std::vector<MobileRecord> mobiles;  // ascending
  std::vector<TextLine> texts;
};

}  // namespace orvane::areadb
