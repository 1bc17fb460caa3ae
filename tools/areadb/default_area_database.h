// Builds the default area database from the public data: a scrambled main
// file with the name tables, one [binfile] range per run of mobile prefixes
// with data (4-byte records in the record file that index the province, city
// and card tables) and one [content] line per fixed-line area code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/areadb/area_code_source.h"
#include "tools/areadb/mobile_prefix_source.h"

namespace orvane::areadb {

inline constexpr char16_t kDefaultDatabaseDescription[] = u"中国号码归属地 (手机号段, 固话区号)";
// Every mobile number has eleven digits.
inline constexpr int kMobileNumberLength = 11;
// The longest local number behind an area code.
inline constexpr int kLongestLocalNumber = 8;

struct AreaDatabaseFiles {
  std::vector<uint8_t> main;     // "86.dat"
  std::vector<uint8_t> records;  // the record file it names
};

// The description of a mobile prefix as the database gives it: province,
// city (left out when it repeats the province) and carrier, separated by
// spaces.
std::u16string MobileDescription(const MobilePlace& place, std::string_view carrier);
// The description of an area code: "浙江省杭州市" reads "浙江省 杭州市".
std::u16string AreaCodeDescription(std::string_view place);

// False with a message when a name or text cannot be stored in the format.
bool BuildAreaDatabase(const MobilePrefixSource& mobile, const std::vector<AreaCode>& codes,
                       std::u16string_view recordFileName, AreaDatabaseFiles* files,
                       std::string* error);

}  // namespace orvane::areadb
