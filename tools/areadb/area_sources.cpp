#include "tools/areadb/area_sources.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <tuple>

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
constexpr char kVirtualCarrier[] = "虚拟";
// How a virtual operator without a brand of its own is named after its host.
constexpr char kVirtualOperator[] = "虚拟运营商";
constexpr char kEnglishVirtualOperator[] = "MVNO";

// A prefix of a mobile range: 1 and 3 to 9, at most seven digits.
bool IsMobileKey(std::string_view key) {
  return key.size() >= 2 && key.size() <= kPrefixDigits && key[0] == '1' && key[1] >= '3' &&
         key[1] <= '9';
}

template <typename Key, typename Value>
const Value* Find(const std::map<Key, Value>& map, const Key& key) {
  const auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

std::string Carrier(const PrefixTable& carriers, uint32_t prefix) {
  const std::string* carrier = carriers.LongestMatch(std::to_string(prefix));
  return carrier ? *carrier : std::string();
}

std::string Joined(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return a + b;
  return a + " " + b;
}

// One prefix of the merged data: its place, and its carrier in both languages.
struct MergedPrefix {
  uint32_t prefix = 0;
  MobilePlace place;
  std::string carrier, englishCarrier;
};

// Both sources side by side, prefix by prefix, with every place named one way.
class MergedSources {
 public:
  explicit MergedSources(const AreaSources& sources)
      : s_(sources), names_(Provinces(sources.mobile), sources.names) {
    names_.LearnEnglish(s_.places, s_.englishPlaces);
    // A carrier network's English name, from the carrier tables of both languages.
    for (const auto& [key, carrier] : s_.carriers.texts) {
      if (const std::string* english = Find(s_.englishCarriers.texts, key)) {
        englishCarriers_.emplace(carrier, *english);
      }
    }
    Merge();
  }

  const PlaceNames& names() const { return names_; }
  const std::vector<MergedPrefix>& prefixes() const { return prefixes_; }

  // The area codes and their places: the 2011 list, then those only
  // libphonenumber knows (not a shorter or longer form of a listed one).
  std::vector<std::pair<std::string, MobilePlace>> AreaCodes() const {
    std::vector<std::pair<std::string, MobilePlace>> codes;
    for (const AreaCode& c : s_.codes) {
      codes.emplace_back(c.code,
                         names_.AreaCodePlace(c.code, &c.place, Find(s_.places.texts, c.code)));
    }
    for (const auto& [key, text] : s_.places.texts) {
      if (IsMobileKey(key)) continue;
      const bool listed = std::any_of(s_.codes.begin(), s_.codes.end(), [&](const AreaCode& c) {
        return c.code.starts_with(key) || key.starts_with(c.code);
      });
      if (!listed) codes.emplace_back(key, names_.AreaCodePlace(key, nullptr, &text));
    }
    return codes;
  }

 private:
  static std::vector<std::string> Provinces(const MobilePrefixSource& mobile) {
    std::vector<std::string> provinces;
    for (const auto& [key, place] : mobile.areas) {
      if (std::find(provinces.begin(), provinces.end(), place.province) == provinces.end()) {
        provinces.push_back(place.province);
      }
    }
    return provinces;
  }

  // libphonenumber's key for each prefix: the longest one covering it.
  std::vector<const std::string*> CoverPrefixes() const {
    std::vector<const std::string*> cover(kPrefixCount, nullptr);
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
      std::fill_n(cover.begin() + low, scale, key);
    }
    return cover;
  }

  // The 2015 set's carrier of a prefix in both languages: a network as it
  // stands, an unknown one as libphonenumber's, a virtual operator by its
  // host network (libphonenumber's) and its brand.
  std::pair<std::string, std::string> OldCarrier(const MobilePrefix& p) const {
    const std::string& name = s_.mobile.carriers.at(p.carrier);
    const std::string host = Carrier(s_.carriers, p.prefix);
    const std::string englishHost = Carrier(s_.englishCarriers, p.prefix);
    if (name == kUnknownCarrier) return {host, englishHost};
    if (IsCarrierNetwork(name)) {
      const std::string* english = Find(englishCarriers_, name);
      return {name, english ? *english : englishHost};
    }
    const std::string brand = name == kVirtualCarrier ? kVirtualOperator : name;
    return {Joined(host, host.empty() ? name : brand),
            englishHost.empty() ? std::string() : Joined(englishHost, kEnglishVirtualOperator)};
  }

  void Merge() {
    std::vector<const MobilePrefix*> old(kPrefixCount, nullptr);
    for (const MobilePrefix& p : s_.mobile.prefixes) {
      if (p.prefix >= kFirstPrefix && p.prefix - kFirstPrefix < kPrefixCount) {
        old[p.prefix - kFirstPrefix] = &p;
      }
    }
    const std::vector<const std::string*> cover = CoverPrefixes();
    for (uint32_t i = 0; i < kPrefixCount; ++i) {
      MergedPrefix m;
      m.prefix = kFirstPrefix + i;
      if (const MobilePrefix* p = old[i]) {
        m.place = names_.Named(s_.mobile.areas.at(p->area));
        std::tie(m.carrier, m.englishCarrier) = OldCarrier(*p);
      } else if (const std::string* key = cover[i]) {
        m.place = names_.FromText(s_.places.texts.at(*key));
        m.carrier = Carrier(s_.carriers, m.prefix);
        m.englishCarrier = Carrier(s_.englishCarriers, m.prefix);
      } else {
        continue;
      }
      prefixes_.push_back(std::move(m));
    }
  }

  const AreaSources& s_;
  PlaceNames names_;
  std::map<std::string, std::string> englishCarriers_;
  std::vector<MergedPrefix> prefixes_;
};

// Each carrier prefix gives its carrier to the mobile numbers of its range.
void AddCarrierLines(const PrefixTable& carriers, DatabaseContent& content) {
  for (const auto& [key, carrier] : carriers.texts) {
    if (IsMobileKey(key)) content.texts.push_back({key, kMobileNumberLength, carrier});
  }
}

}  // namespace

bool IsCarrierNetwork(std::string_view carrier) {
  for (std::string_view network : {"中国移动", "中国联通", "中国电信", "中国广电"}) {
    if (carrier == network) return true;
  }
  return false;
}

std::vector<std::string> AreaSourceFileNames() {
  return {
      "mobilephones.data.gz",   "86-zh.txt",         "86-zh-geocoding.txt.gz", "86-zh-carrier.txt",
      "86-en-geocoding.txt.gz", "86-en-carrier.txt", "place-names.txt"};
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
      [&](const std::string& t, std::string* e) {
        return ParsePlaceNameRules(t, &sources->names, e);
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

DatabaseContent ChineseDatabase(const AreaSources& sources) {
  const MergedSources merged(sources);
  DatabaseContent content;
  content.description = kChineseDatabaseDescription;
  for (const MergedPrefix& m : merged.prefixes()) {
    content.mobiles.push_back({m.prefix, m.place.province, m.place.city, m.carrier});
  }
  for (const auto& [code, place] : merged.AreaCodes()) {
    content.texts.push_back({"0" + code, AreaCodeMaxLength(code), PlaceNames::Chinese(place)});
  }
  AddCarrierLines(sources.carriers, content);
  return content;
}

DatabaseContent EnglishDatabase(const AreaSources& sources) {
  const MergedSources merged(sources);
  DatabaseContent content;
  content.description = kEnglishDatabaseDescription;
  for (const MergedPrefix& m : merged.prefixes()) {
    // A place without an English name: the carrier line of its range still
    // names the carrier.
    const std::string* place = merged.names().English(m.place);
    if (place) content.mobiles.push_back({m.prefix, *place, {}, m.englishCarrier});
  }
  for (const auto& [code, place] : merged.AreaCodes()) {
    const std::string* english = merged.names().English(place);
    if (english) content.texts.push_back({"0" + code, AreaCodeMaxLength(code), *english});
  }
  AddCarrierLines(sources.englishCarriers, content);
  return content;
}

}  // namespace orvane::areadb
