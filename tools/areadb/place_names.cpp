/*
 * Turns the place texts of the three sources into one naming of each place. ParsePlaceNameRules
 * reads the hand-written overrides. CityWithoutLevel strips a city's administrative suffix.
 * PlaceNames matches a text's leading province (longest first), drops the province's level, then
 * the city's level, then applies the city overrides. English looks first in the rules and then in
 * the maps that LearnEnglish fills, so learned names are only found after LearnEnglish has run.
 */
#include "tools/areadb/place_names.h"

#include <algorithm>

#include "tools/areadb/source_lines.h"
#include "tools/areadb/votes.h"

namespace orvane::areadb {
namespace {

// The peoples an autonomous prefecture is named after, as its name writes
// them before "自治州" (凉山彝族自治州, 克孜勒苏柯尔克孜自治州).
constexpr std::string_view kPeoples[] = {"土家", "景颇",   "傈僳",     "哈尼", "朝鲜", "布依",
                                         "蒙古", "哈萨克", "柯尔克孜", "彝",   "苗",   "藏",
                                         "羌",   "白",     "傣",       "壮",   "回",   "侗"};

// The levels a province's name may carry after its own name.
constexpr std::string_view kProvinceLevels[] = {
    "特别行政区", "维吾尔自治区", "壮族自治区", "回族自治区", "自治区", "省", "市"};

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx). "杭州" is six bytes and two
// characters.
size_t Characters(std::string_view utf8) {
  return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Removes a suffix when at least two characters stay.
bool RemoveSuffix(std::string_view& text, std::string_view suffix) {
  // "沙市" would keep its "市", because only one character would be left.
  if (!text.ends_with(suffix) || Characters(text.substr(0, text.size() - suffix.size())) < 2) {
    return false;
  }
  text.remove_suffix(suffix.size());
  return true;
}

// Splits at every bar. A line without bars gives one field and a trailing bar gives an empty last
// field. When no bar is left, substr takes the rest of the line.
std::vector<std::string_view> SplitAtBars(std::string_view line) {
  std::vector<std::string_view> fields;
  for (size_t start = 0;;) {
    const size_t bar = line.find('|', start);
    fields.push_back(line.substr(start, bar - start));
    if (bar == std::string_view::npos) return fields;
    start = bar + 1;
  }
}

// The first space separates province from city. Without a space the whole text is the province.
MobilePlace SplitPlace(std::string_view text) {
  const size_t blank = text.find(' ');
  if (blank == std::string_view::npos) return {std::string(text), {}};
  return {std::string(text.substr(0, blank)), std::string(TrimBlanks(text.substr(blank + 1)))};
}

}  // namespace

bool ParsePlaceNameRules(std::string_view text, PlaceNameRules* rules, std::string* error) {
  *rules = PlaceNameRules();
  const std::vector<std::string_view> lines = SourceLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = TrimBlanks(lines[i]);
    // Blank lines and lines starting with "#" are skipped.
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string_view> fields = SplitAtBars(line);
    std::string message;
    if (fields.size() != 3 || TrimBlanks(fields[1]).empty() || TrimBlanks(fields[2]).empty()) {
      message = "expected KIND|NAME|NAME";
    } else {
      const std::string key(TrimBlanks(fields[1]));
      const std::string_view value = TrimBlanks(fields[2]);
      bool added = true;
      // The kind is compared untrimmed, so it must touch its bar.
      if (fields[0] == "city") {
        added = rules->cities.emplace(key, value).second;
      } else if (fields[0] == "code") {
        added = rules->codes.emplace(key, SplitPlace(value)).second;
      } else if (fields[0] == "english") {
        added = rules->english.emplace(SplitPlace(key), value).second;
      } else {
        message = "unknown kind '" + std::string(fields[0]) + "'";
      }
      // For an unknown kind, added stays true, so the kind message is kept.
      if (!added) message = key + " given twice";
    }
    if (!message.empty()) {
      *error = "line " + std::to_string(i + 1) + ": " + message;
      return false;
    }
  }
  return true;
}

bool IsCityProvince(std::string_view province) {
  for (std::string_view city : {"北京", "上海", "天津", "重庆", "香港", "澳门"}) {
    if (province == city) return true;
  }
  return false;
}

std::string CityWithoutLevel(std::string_view city) {
  // Only the first of a list of places counts. "延边朝鲜族自治州、珲春市" becomes "延边朝鲜族自治州", then "延边朝鲜族"
  // after the suffix is removed, then "延边".
  city = city.substr(0, city.find("、"));
  if (RemoveSuffix(city, "自治州")) {
    // Every people the prefecture is named after, from the last.
    for (bool removed = true; removed;) {
      removed = false;
      for (std::string_view people : kPeoples) {
        if (RemoveSuffix(city, std::string(people) + "族") || RemoveSuffix(city, people)) {
          removed = true;
          break;
        }
      }
    }
    return std::string(city);
  }
  // At most one level is removed: "神农架林区" becomes "神农架".
  for (std::string_view level : {"地区", "林区", "盟", "市"}) {
    if (RemoveSuffix(city, level)) break;
  }
  return std::string(city);
}

PlaceNames::PlaceNames(std::vector<std::string> provinces, PlaceNameRules rules)
    : provinces_(std::move(provinces)), rules_(std::move(rules)) {
  // Sorting by byte length, longest first, makes FromText match the longest province that starts
  // the text. Names of equal length keep their given order.
  std::stable_sort(provinces_.begin(), provinces_.end(),
                   [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

MobilePlace PlaceNames::Named(const MobilePlace& place) const {
  // {"北京", "北京"} becomes {"北京"}, and so does a place that has no city.
  if (IsCityProvince(place.province) || place.city.empty()) return {place.province, {}};
  const auto rule = [this](const std::string& city) -> const std::string* {
    const auto it = rules_.cities.find(city);
    return it == rules_.cities.end() ? nullptr : &it->second;
  };
  // The rule is tried on the city as written, then on the city without its level. "襄樊市" has no
  // rule, so it becomes "襄樊", which the rule maps to "襄阳".
  if (const std::string* city = rule(place.city)) return {place.province, *city};
  std::string city = CityWithoutLevel(place.city);
  if (const std::string* named = rule(city)) city = *named;
  return {place.province, city};
}

MobilePlace PlaceNames::FromText(std::string_view text) const {
  const auto province = std::find_if(provinces_.begin(), provinces_.end(),
                                     [text](const std::string& p) { return text.starts_with(p); });
  // Text that starts with no known province becomes the province, with no city.
  if (province == provinces_.end()) return {std::string(text), {}};
  std::string_view city = text.substr(province->size());
  // Only the first level that the rest starts with is removed. Longer forms come before "自治区", so
  // "新疆维吾尔自治区乌鲁木齐市" loses "维吾尔自治区", and Named then turns "乌鲁木齐市" into "乌鲁木齐".
  for (std::string_view level : kProvinceLevels) {
    if (city.starts_with(level)) {
      city.remove_prefix(level.size());
      break;
    }
  }
  return Named({*province, std::string(city)});
}

MobilePlace PlaceNames::AreaCodePlace(const std::string& code, const std::string* listed,
                                      const std::string* lib) const {
  // A rule for the code overrides both sources.
  if (const auto rule = rules_.codes.find(code); rule != rules_.codes.end()) return rule->second;
  // Without a listed text, lib must not be null.
  if (!listed) return FromText(*lib);
  const MobilePlace place = FromText(*listed);
  if (place.city.empty() && lib) {
    // The list names only the province where libphonenumber names the city.
    const MobilePlace libPlace = FromText(*lib);
    // The library's place is used only when it keeps the same province and adds a city.
    if (libPlace.province == place.province && !libPlace.city.empty()) return libPlace;
  }
  return place;
}

// Uses only the keys found in both tables. Each Chinese text, named by FromText, casts one vote
// for its English text. A place without a city votes its whole English text for its province; a
// city votes the part after the last ", ", so "Hangzhou, Zhejiang" casts a vote of "Zhejiang" for
// 浙江.
void PlaceNames::LearnEnglish(const PrefixTable& chinese, const PrefixTable& english) {
  Votes<MobilePlace, std::string> places;
  Votes<std::string, std::string> provinces;
  for (const auto& [key, text] : chinese.texts) {
    const auto it = english.texts.find(key);
    if (it == english.texts.end()) continue;
    const MobilePlace place = FromText(text);
    places.Add(place, it->second);
    const size_t comma = it->second.rfind(", ");
    if (place.city.empty()) {
      provinces.Add(place.province, it->second);
    } else if (comma != std::string::npos) {
      provinces.Add(place.province, it->second.substr(comma + 2));
    }
  }
  english_ = places.Winners();
  englishProvinces_ = provinces.Winners();
}

const std::string* PlaceNames::English(const MobilePlace& place) const {
  // The rules come first, then the learned names.
  for (const auto* names : {&rules_.english, &english_}) {
    if (const auto it = names->find(place); it != names->end()) return &it->second;
  }
  // A city that has no English name gives null rather than its province's name. Only a place
  // without a city falls back to the province vote.
  if (!place.city.empty()) return nullptr;
  const auto it = englishProvinces_.find(place.province);
  return it == englishProvinces_.end() ? nullptr : &it->second;
}

std::string PlaceNames::Chinese(const MobilePlace& place) {
  return place.city.empty() ? place.province : place.province + " " + place.city;
}

}  // namespace orvane::areadb
