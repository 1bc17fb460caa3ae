// The default area databases, Chinese ("86.dat") and English ("86en.dat"),
// made from both public sources:
// - the 2015 set of seven-digit mobile prefixes (place and carrier),
// - the 2011 list of fixed-line area codes,
// - libphonenumber's newer geocoding and carrier tables, in Chinese and in
//   English.
//
// Both databases hold the same prefixes and make the same choices:
// - a prefix of the 2015 set keeps its place and carrier (a carrier it
//   calls unknown, "未知", takes libphonenumber's; a virtual operator,
//   "虚拟" or a brand, is named by its host network, libphonenumber's
//   carrier of the range, with the brand);
// - libphonenumber adds the prefixes the 2015 set lacks, with its carrier;
// - every carrier prefix of libphonenumber gives its carrier to the numbers
//   of its range that have no place (16x, 17x, 19x ...);
// - the area codes are those of the 2011 list and those only libphonenumber
//   knows;
// - every place, of a prefix or of an area code, is named one way in each
//   language (PlaceNames, place_names.h), in English by the text
//   libphonenumber's English tables give that place most often.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/areadb/area_code_source.h"
#include "tools/areadb/database_content.h"
#include "tools/areadb/mobile_prefix_source.h"
#include "tools/areadb/place_names.h"
#include "tools/areadb/prefix_table_source.h"

namespace orvane::areadb {

inline constexpr char16_t kChineseDatabaseDescription[] = u"中国号码归属地 (手机号段, 固话区号)";
inline constexpr char16_t kEnglishDatabaseDescription[] =
    u"China: places of mobile prefixes and area codes (English)";

struct AreaSources {
  MobilePrefixSource mobile;  // 2015
  std::vector<AreaCode> codes;
  PrefixTable places, carriers;                // libphonenumber, Chinese
  PrefixTable englishPlaces, englishCarriers;  // libphonenumber, English
  PlaceNameRules names;                        // the project's own
};

// The source files in their folder (resources/data/area/), by name:
// "mobilephones.data.gz", "86-zh.txt", "86-zh-geocoding.txt.gz",
// "86-zh-carrier.txt", "86-en-geocoding.txt.gz", "86-en-carrier.txt",
// "place-names.txt".
std::vector<std::string> AreaSourceFileNames();
// Reads and parses them. False with a message naming the file otherwise.
bool ReadAreaSources(const std::filesystem::path& folder, AreaSources* sources, std::string* error);

// The carrier networks; any other carrier name of the 2015 set (but
// "未知", unknown) is a virtual operator's: "虚拟" or its brand.
bool IsCarrierNetwork(std::string_view carrier);

DatabaseContent ChineseDatabase(const AreaSources& sources);
DatabaseContent EnglishDatabase(const AreaSources& sources);

}  // namespace orvane::areadb
