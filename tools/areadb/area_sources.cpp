#include "tools/areadb/area_sources.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

#include "base/text.h"
#include "tools/areadb/default_area_database.h"
#include "tools/areadb/source_file.h"

namespace orvane::areadb {
namespace {

// The seven-digit prefixes of mobile numbers: 1000000 to 1999999.
constexpr uint32_t kFirstPrefix = 1000000;
constexpr uint32_t kPrefixCount = 1000000;
constexpr int kPrefixDigits = 7;
constexpr char kUnknownCarrier[] = "未知";

// A prefix of a mobile range: 1 and 3 to 9, at most seven digits.
bool IsMobileKey(std::string_view key) {
  return key.size() >= 2 && key.size() <= kPrefixDigits && key[0] == '1' && key[1] >= '3' &&
         key[1] <= '9';
}

// The place as a record names it: no city that repeats the province.
MobilePlace Normalised(const MobilePlace& place) {
  return {place.province, place.city == place.province ? std::string() : place.city};
}

// The province of an English place name: "Hangzhou, Zhejiang" -> "Zhejiang";
// a municipality ("Beijing") is its own province.
std::string EnglishProvince(const std::string& place) {
  const size_t comma = place.rfind(", ");
  return comma == std::string::npos ? place : place.substr(comma + 2);
}

// Counts which value each key is seen with; the winner is the value seen
// most often (the smallest of equals, so that a build is reproducible).
template <typename Key, typename Value>
class Votes {
 public:
  void Add(const Key& key, const Value& value) { ++counts_[key][value]; }
  std::map<Key, Value> Winners() const {
    std::map<Key, Value> winners;
    for (const auto& [key, values] : counts_) {
      const auto best =
          std::max_element(values.begin(), values.end(),
                           [](const auto& a, const auto& b) { return a.second < b.second; });
      winners.emplace(key, best->first);
    }
    return winners;
  }

 private:
  std::map<Key, std::map<Value, int>> counts_;
};

template <typename Key, typename Value>
const Value* Find(const std::map<Key, Value>& map, const Key& key) {
  const auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

// Both sources side by side, prefix by prefix, and the names learned from
// the prefixes they share.
class MergedSources {
 public:
  explicit MergedSources(const AreaSources& sources) : s_(sources) {
    for (const auto& [key, place] : s_.mobile.areas) {
      if (std::find(provinces_.begin(), provinces_.end(), place.province) == provinces_.end()) {
        provinces_.push_back(place.province);
      }
    }
    old_.assign(kPrefixCount, nullptr);
    for (const MobilePrefix& p : s_.mobile.prefixes) {
      if (p.prefix >= kFirstPrefix && p.prefix - kFirstPrefix < kPrefixCount) {
        old_[p.prefix - kFirstPrefix] = &p;
      }
    }
    CoverPrefixes();
    LearnNames();
  }

  // The 2015 entry of a prefix, or null.
  const MobilePrefix* Old(uint32_t index) const { return old_[index]; }
  MobilePlace OldPlace(const MobilePrefix& p) const {
    return Normalised(s_.mobile.areas.at(p.area));
  }
  // libphonenumber's key for a prefix (the longest one covering it), or null.
  const std::string* Key(uint32_t index) const { return cover_[index]; }

  MobilePlace ChinesePlace(const std::string& key) const {
    const std::string& text = s_.places.texts.at(key);
    const MobilePlace* learned = Find(chineseOf_, text);
    return learned ? *learned : SplitChinesePlace(text, provinces_);
  }
  const std::string* EnglishPlace(const MobilePlace& place) const {
    const std::string* learned = Find(englishOf_, place);
    return learned ? learned : Find(englishProvinceOf_, place.province);
  }

  // The area codes: the 2011 list, then those only libphonenumber knows
  // (not a shorter or longer form of a listed one).
  std::vector<AreaCode> AreaCodes() const {
    std::vector<AreaCode> codes = s_.codes;
    for (const auto& [key, text] : s_.places.texts) {
      if (IsMobileKey(key)) continue;
      const bool listed = std::any_of(s_.codes.begin(), s_.codes.end(), [&](const AreaCode& c) {
        return c.code.starts_with(key) || key.starts_with(c.code);
      });
      if (!listed) codes.push_back({key, text});
    }
    return codes;
  }

 private:
  void CoverPrefixes() {
    cover_.assign(kPrefixCount, nullptr);
    std::vector<const std::string*> keys;
    for (const auto& [key, text] : s_.places.texts) {
      if (IsMobileKey(key)) keys.push_back(&key);
    }
    // Shorter keys first, so that the longer ones that they contain win.
    std::stable_sort(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) {
      return a->size() < b->size();
    });
    for (const std::string* key : keys) {
      uint32_t scale = 1;
      for (size_t i = key->size(); i < kPrefixDigits; ++i) scale *= 10;
      const uint32_t low = static_cast<uint32_t>(std::stoul(*key)) * scale - kFirstPrefix;
      std::fill_n(cover_.begin() + low, scale, key);
    }
  }

  void LearnNames() {
    // A place name of libphonenumber as the 2015 set writes the same place,
    // from the prefixes both give to one province.
    Votes<std::string, MobilePlace> chinese;
    for (uint32_t i = 0; i < kPrefixCount; ++i) {
      if (!old_[i] || !cover_[i]) continue;
      const std::string& text = s_.places.texts.at(*cover_[i]);
      const MobilePlace place = OldPlace(*old_[i]);
      if (SplitChinesePlace(text, provinces_).province == place.province) chinese.Add(text, place);
    }
    chineseOf_ = chinese.Winners();
    // The English name of a 2015 place, from the prefixes on which both
    // sources name that place.
    Votes<MobilePlace, std::string> english;
    Votes<std::string, std::string> englishProvince;
    for (uint32_t i = 0; i < kPrefixCount; ++i) {
      if (!old_[i] || !cover_[i]) continue;
      const MobilePlace place = OldPlace(*old_[i]);
      const std::string* text = Find(s_.englishPlaces.texts, *cover_[i]);
      if (!text || ChinesePlace(*cover_[i]) != place) continue;
      english.Add(place, *text);
      englishProvince.Add(place.province, EnglishProvince(*text));
    }
    englishOf_ = english.Winners();
    englishProvinceOf_ = englishProvince.Winners();
  }

  const AreaSources& s_;
  std::vector<std::string> provinces_;
  std::vector<const MobilePrefix*> old_;
  std::vector<const std::string*> cover_;
  std::map<std::string, MobilePlace> chineseOf_;
  std::map<MobilePlace, std::string> englishOf_;
  std::map<std::string, std::string> englishProvinceOf_;
};

std::string Carrier(const PrefixTable& carriers, uint32_t prefix) {
  const std::string* carrier = carriers.LongestMatch(std::to_string(prefix));
  return carrier ? *carrier : std::string();
}

// Each carrier prefix gives its carrier to the mobile numbers of its range.
void AddCarrierLines(const PrefixTable& carriers, DatabaseContent& content) {
  for (const auto& [key, carrier] : carriers.texts) {
    if (IsMobileKey(key)) content.texts.push_back({key, kMobileNumberLength, carrier});
  }
}

// One prefix of the merged data, in Chinese.
struct MergedPrefix {
  uint32_t prefix = 0;
  MobilePlace place;
  std::string carrier;
  const std::string* key = nullptr;  // libphonenumber's, when the place is its
};

std::vector<MergedPrefix> MergePrefixes(const AreaSources& sources, const MergedSources& merged) {
  std::vector<MergedPrefix> prefixes;
  for (uint32_t i = 0; i < kPrefixCount; ++i) {
    MergedPrefix m;
    m.prefix = kFirstPrefix + i;
    if (const MobilePrefix* old = merged.Old(i)) {
      m.place = merged.OldPlace(*old);
      m.carrier = sources.mobile.carriers.at(old->carrier);
      if (m.carrier == kUnknownCarrier) m.carrier = Carrier(sources.carriers, m.prefix);
    } else if ((m.key = merged.Key(i))) {
      m.place = merged.ChinesePlace(*m.key);
      m.carrier = Carrier(sources.carriers, m.prefix);
    } else {
      continue;
    }
    prefixes.push_back(std::move(m));
  }
  return prefixes;
}

}  // namespace

std::vector<std::string> AreaSourceFileNames() {
  return {"mobilephones.data.gz",   "86-zh.txt",
          "86-zh-geocoding.txt.gz", "86-zh-carrier.txt",
          "86-en-geocoding.txt.gz", "86-en-carrier.txt"};
}

bool ReadAreaSources(const std::filesystem::path& folder, AreaSources* sources,
                     std::string* error) {
  using Parse = std::function<bool(const std::string& text, std::string* error)>;
  const Parse parsers[] = {
      [&](const std::string& t, std::string* e) {
        return ParseMobilePrefixes(t, &sources->mobile, e);
      },
      [&](const std::string& t, std::string* e) { return ParseAreaCodes(t, &sources->codes, e); },
      [&](const std::string& t, std::string* e) {
        return ParsePrefixTable(t, &sources->places, e);
      },
      [&](const std::string& t, std::string* e) {
        return ParsePrefixTable(t, &sources->carriers, e);
      },
      [&](const std::string& t, std::string* e) {
        return ParsePrefixTable(t, &sources->englishPlaces, e);
      },
      [&](const std::string& t, std::string* e) {
        return ParsePrefixTable(t, &sources->englishCarriers, e);
      },
  };
  const std::vector<std::string> names = AreaSourceFileNames();
  for (size_t i = 0; i < names.size(); ++i) {
    const std::filesystem::path path = folder / names[i];
    const std::optional<std::string> text = ReadSourceFile(path);
    if (!text) {
      *error = "cannot read " + path.string();
      return false;
    }
    std::string message;
    if (!parsers[i](*text, &message)) {
      *error = path.string() + ": " + message;
      return false;
    }
  }
  return true;
}

MobilePlace SplitChinesePlace(std::string_view text, const std::vector<std::string>& provinces) {
  const std::string* province = nullptr;
  for (const std::string& p : provinces) {
    if (text.starts_with(p) && (!province || p.size() > province->size())) province = &p;
  }
  if (!province) return {std::string(text), {}};
  std::string_view city = text.substr(province->size());
  for (std::string_view level :
       {"特别行政区", "维吾尔自治区", "壮族自治区", "回族自治区", "自治区", "省", "市"}) {
    if (city.starts_with(level)) {
      city.remove_prefix(level.size());
      break;
    }
  }
  if (city.ends_with("市")) city.remove_suffix(std::string_view("市").size());
  return Normalised({*province, std::string(city)});
}

DatabaseContent ChineseDatabase(const AreaSources& sources) {
  const MergedSources merged(sources);
  DatabaseContent content;
  content.description = kChineseDatabaseDescription;
  for (const MergedPrefix& m : MergePrefixes(sources, merged)) {
    content.mobiles.push_back({m.prefix, m.place.province, m.place.city, m.carrier});
  }
  for (const AreaCode& code : merged.AreaCodes()) {
    content.texts.push_back(
        {"0" + code.code, AreaCodeMaxLength(code.code), ToUtf8(AreaCodeDescription(code.place))});
  }
  AddCarrierLines(sources.carriers, content);
  return content;
}

DatabaseContent EnglishDatabase(const AreaSources& sources) {
  const MergedSources merged(sources);
  // A carrier's English name, from the carrier tables of both languages.
  std::map<std::string, std::string> englishCarrier;
  for (const auto& [key, carrier] : sources.carriers.texts) {
    if (const std::string* english = Find(sources.englishCarriers.texts, key)) {
      englishCarrier.emplace(carrier, *english);
    }
  }
  DatabaseContent content;
  content.description = kEnglishDatabaseDescription;
  for (const MergedPrefix& m : MergePrefixes(sources, merged)) {
    const std::string* place =
        m.key ? Find(sources.englishPlaces.texts, *m.key) : merged.EnglishPlace(m.place);
    // A place without an English name: the carrier line of its range still
    // names the carrier.
    if (!place) continue;
    const std::string* carrier = Find(englishCarrier, m.carrier);
    content.mobiles.push_back(
        {m.prefix, *place, {}, carrier ? *carrier : Carrier(sources.englishCarriers, m.prefix)});
  }
  for (const AreaCode& code : merged.AreaCodes()) {
    const std::string* place = sources.englishPlaces.LongestMatch(code.code);
    if (place) content.texts.push_back({"0" + code.code, AreaCodeMaxLength(code.code), *place});
  }
  AddCarrierLines(sources.englishCarriers, content);
  return content;
}

}  // namespace orvane::areadb
