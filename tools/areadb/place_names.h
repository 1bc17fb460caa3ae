// How the default databases name a place: one way for mobile prefixes and
// area codes, whichever source names it, in Chinese and in English.
//
// A Chinese place is a province as the 2015 set writes it ("浙江",
// "内蒙古") and a city without its level ("杭州"; "凉山" for
// 凉山彝族自治州, "兴安" for 兴安盟, "喀什" for 喀什地区). A city that is
// its province (北京 北京) is no city of its own; a city named like its
// province (吉林 吉林, the city of Jilin) is. What a source writes
// otherwise (an old name, a district for its prefecture), the area codes
// neither source names well and the English names the sources lack are
// listed in "place-names.txt" beside the sources.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/areadb/mobile_prefix_source.h"
#include "tools/areadb/prefix_table_source.h"

namespace orvane::areadb {

struct PlaceNameRules {
  // A city as a source writes it -> the city's name ("襄樊" -> "襄阳").
  std::map<std::string, std::string> cities;
  // An area code (without its trunk 0) -> its place, over both sources.
  std::map<std::string, MobilePlace> codes;
  // A place -> its English name, where the sources give none.
  std::map<MobilePlace, std::string> english;
};

// Lines "city|AS WRITTEN|NAME", "code|CODE|PROVINCE CITY" and
// "english|PROVINCE CITY|ENGLISH NAME" (a place without a city is its
// province alone); "#" starts a comment. False with a message naming the
// line on a line of another form or a key given twice.
bool ParsePlaceNameRules(std::string_view text, PlaceNameRules* rules, std::string* error);

// The provinces whose only city is themselves: 北京, 上海, 天津, 重庆, 香港, 澳门.
bool IsCityProvince(std::string_view province);

// A city without its level: "杭州市" -> "杭州", "凉山彝族自治州" -> "凉山",
// "兴安盟" -> "兴安", "神农架林区" -> "神农架"; of a list of places
// ("延边朝鲜族自治州、珲春市") the first. A one-character name keeps its
// level ("索县").
std::string CityWithoutLevel(std::string_view city);

class PlaceNames {
 public:
  // provinces: the 2015 set's, as it writes them.
  PlaceNames(std::vector<std::string> provinces, PlaceNameRules rules);

  // A place of the 2015 set, named the one way.
  MobilePlace Named(const MobilePlace& place) const;
  // A place as libphonenumber or the 2011 list write it ("湖北省襄樊市"),
  // named the one way ({"湖北", "襄阳"}). Text of a province the 2015 set
  // does not know is a place of its own, without a city.
  MobilePlace FromText(std::string_view text) const;
  // The place of an area code: the rules' own, else the 2011 list's, else
  // libphonenumber's where it names a city of the same province that the
  // list lacks (listed or lib may be null, not both).
  MobilePlace AreaCodePlace(const std::string& code, const std::string* listed,
                            const std::string* lib) const;

  // Learns the English names from libphonenumber's tables in both
  // languages: for each place the English text its prefixes and codes are
  // given most often, and for each province the name the English texts
  // give it.
  void LearnEnglish(const PrefixTable& chinese, const PrefixTable& english);
  // "Hangzhou, Zhejiang", "Beijing", "Xinjiang"; null for a place without
  // an English name.
  const std::string* English(const MobilePlace& place) const;

  // "浙江 杭州", "北京".
  static std::string Chinese(const MobilePlace& place);

  const std::vector<std::string>& provinces() const { return provinces_; }

 private:
  std::vector<std::string> provinces_;  // longest first
  PlaceNameRules rules_;
  std::map<MobilePlace, std::string> english_;
  std::map<std::string, std::string> englishProvinces_;
};

}  // namespace orvane::areadb
