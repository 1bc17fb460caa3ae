// Writes an area database in the program's format: a scrambled main file
// with the name tables, one [binfile] range per run of mobile prefixes with
// data (4-byte records in the record file that index the province, city and
// card tables) and one [content] line per text (area codes, carriers).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/areadb/database_content.h"

namespace orvane::areadb {

// Every mobile number has eleven digits.
inline constexpr int kMobileNumberLength = 11;
// The longest local number behind an area code.
inline constexpr int kLongestLocalNumber = 8;

struct AreaDatabaseFiles {
  std::vector<uint8_t> main;     // "86.dat"
  std::vector<uint8_t> records;  // the record file it names
};

// The description a record gives: its names joined by spaces, empty ones
// left out.
std::u16string RecordDescription(const MobileRecord& record);
// The longest number behind an area code (without its trunk 0).
int AreaCodeMaxLength(std::string_view code);

// False with a message when a name or text cannot be stored in the format.
bool BuildAreaDatabase(const DatabaseContent& content, std::u16string_view recordFileName,
                       AreaDatabaseFiles* files, std::string* error);

}  // namespace orvane::areadb
