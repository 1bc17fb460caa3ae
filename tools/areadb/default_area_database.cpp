#include "tools/areadb/default_area_database.h"

#include <bit>
#include <map>

#include "base/text.h"
#include "callerid/area_file_format.h"

namespace orvane::areadb {
namespace {

constexpr int kRecordSize = 4;

// A name table of the database: distinct names in a fixed (sorted) order,
// taking the indexes 1, 2, 3 ... (0 means no name).
class NameTable {
 public:
  // Names are stored with their separator in front ("" for the first name
  // of a description), as the description joins them with nothing between.
  explicit NameTable(std::string separator) : separator_(std::move(separator)) {}

  void Add(const std::string& name) {
    if (!name.empty()) indexes_.emplace(name, 0);
  }
  void Number() {
    uint32_t next = 1;
    for (auto& [name, index] : indexes_) index = next++;
  }
  uint32_t Index(const std::string& name) const {
    const auto it = indexes_.find(name);
    return it == indexes_.end() ? 0 : it->second;
  }
  // The bits a record needs for the highest index.
  int Bits() const { return std::bit_width(indexes_.size()); }

  bool Write(AreaMainFileWriter& writer, std::u16string_view header, std::string* error) const {
    writer.Line(header);
    for (const auto& [name, index] : indexes_) {
      if (!writer.Line(ToU16(separator_ + name))) {
        *error = "the name '" + name + "' cannot be stored";
        return false;
      }
    }
    return true;
  }

 private:
  std::string separator_;
  std::map<std::string, uint32_t> indexes_;
};

// The city of a place, empty when it only repeats the province (北京 北京).
std::string CityOf(const MobilePlace& place) {
  return place.city == place.province ? std::string() : place.city;
}

std::u16string PrefixText(uint32_t prefix) {
  return Format(u"%07u", prefix);
}

void PutRecord(std::vector<uint8_t>& records, uint32_t word) {
  for (int i = 0; i < kRecordSize; ++i) records.push_back(static_cast<uint8_t>(word >> (8 * i)));
}

}  // namespace

std::u16string MobileDescription(const MobilePlace& place, std::string_view carrier) {
  std::string text = place.province;
  const std::string city = CityOf(place);
  if (!city.empty()) text += " " + city;
  if (!carrier.empty()) text += " " + std::string(carrier);
  return ToU16(text);
}

std::u16string AreaCodeDescription(std::string_view place) {
  for (std::string_view level : {"省", "自治区"}) {
    const size_t at = place.find(level);
    if (at != std::string_view::npos && at + level.size() < place.size()) {
      const size_t cut = at + level.size();
      return ToU16(std::string(place.substr(0, cut)) + " " + std::string(place.substr(cut)));
    }
  }
  return ToU16(place);
}

bool BuildAreaDatabase(const MobilePrefixSource& mobile, const std::vector<AreaCode>& codes,
                       std::u16string_view recordFileName, AreaDatabaseFiles* files,
                       std::string* error) {
  NameTable provinces(""), cities(" "), cards(" ");
  for (const auto& [key, place] : mobile.areas) {
    provinces.Add(place.province);
    cities.Add(CityOf(place));
  }
  for (const auto& [code, carrier] : mobile.carriers) cards.Add(carrier);
  provinces.Number();
  cities.Number();
  cards.Number();
  const int bitsProvince = provinces.Bits();
  const int bitsCity = cities.Bits();
  const int bitsCard = cards.Bits();
  if (bitsProvince + bitsCity + bitsCard > 8 * kRecordSize) {
    *error = "the name tables are too large for 4-byte records";
    return false;
  }

  AreaMainFileWriter writer;
  writer.Comment(kDefaultDatabaseDescription);
  if (!provinces.Write(writer, kAreaSectionProvince, error) ||
      !cities.Write(writer, kAreaSectionCity, error) ||
      !cards.Write(writer, kAreaSectionCard, error)) {
    return false;
  }

  // One range per run of consecutive prefixes with data; prefixes without
  // data get no record, so that a lookup of theirs goes on to shorter prefixes.
  writer.Line(kAreaSectionBinfile);
  files->records.clear();
  const std::vector<MobilePrefix>& prefixes = mobile.prefixes;
  for (size_t first = 0; first < prefixes.size();) {
    size_t last = first;
    while (last + 1 < prefixes.size() && prefixes[last + 1].prefix == prefixes[last].prefix + 1) {
      ++last;
    }
    const size_t base = files->records.size();
    for (size_t i = first; i <= last; ++i) {
      const MobilePlace& place = mobile.areas.at(prefixes[i].area);
      const uint32_t word =
          provinces.Index(place.province) | cities.Index(CityOf(place)) << bitsProvince |
          cards.Index(mobile.carriers.at(prefixes[i].carrier)) << (bitsProvince + bitsCity);
      PutRecord(files->records, word);
    }
    writer.Line(Format(u"%s-%s:%d:%s:%u:%d:%d:%d:%d", PrefixText(prefixes[first].prefix),
                       PrefixText(prefixes[last].prefix), kMobileNumberLength, recordFileName, base,
                       kRecordSize, bitsProvince, bitsCity, bitsCard));
    first = last + 1;
  }

  // An area code applies to numbers up to the trunk 0, the code and the
  // longest local number.
  writer.Line(kAreaSectionContent);
  for (const AreaCode& code : codes) {
    const int longest = 1 + static_cast<int>(code.code.size()) + kLongestLocalNumber;
    const std::u16string line =
        Format(u"0%s:%d:%s", ToU16(code.code), longest, AreaCodeDescription(code.place));
    if (!writer.Line(line)) {
      *error = "the place of area code " + code.code + " cannot be stored";
      return false;
    }
  }
  files->main = writer.bytes();
  return true;
}

}  // namespace orvane::areadb
