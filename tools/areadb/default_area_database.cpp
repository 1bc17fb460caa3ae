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

std::u16string PrefixText(uint32_t prefix) {
  return Format(u"%07u", prefix);
}

void PutRecord(std::vector<uint8_t>& records, uint32_t word) {
  for (int i = 0; i < kRecordSize; ++i) records.push_back(static_cast<uint8_t>(word >> (8 * i)));
}

}  // namespace

std::u16string RecordDescription(const MobileRecord& record) {
  std::string text = record.province;
  for (const std::string* name : {&record.city, &record.carrier}) {
    if (name->empty()) continue;
    if (!text.empty()) text += ' ';
    text += *name;
  }
  return ToU16(text);
}

int AreaCodeMaxLength(std::string_view code) {
  return 1 + static_cast<int>(code.size()) + kLongestLocalNumber;
}

bool BuildAreaDatabase(const DatabaseContent& content, std::u16string_view recordFileName,
                       AreaDatabaseFiles* files, std::string* error) {
  // Every record names its place first: the names after it are stored with
  // their separator in front.
  NameTable provinces(""), cities(" "), cards(" ");
  bool placeMissing = false;
  for (const MobileRecord& r : content.mobiles) {
    provinces.Add(r.province);
    cities.Add(r.city);
    cards.Add(r.carrier);
    placeMissing |= r.province.empty();
  }
  if (placeMissing) {
    *error = "a mobile record names no place";
    return false;
  }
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
  if (!writer.Comment(content.description)) {
    *error = "the description cannot be stored";
    return false;
  }
  if (!provinces.Write(writer, kAreaSectionProvince, error) ||
      !cities.Write(writer, kAreaSectionCity, error) ||
      !cards.Write(writer, kAreaSectionCard, error)) {
    return false;
  }

  // One range per run of consecutive prefixes with data; prefixes without
  // data get no record, so that a lookup of theirs goes on to shorter prefixes.
  writer.Line(kAreaSectionBinfile);
  files->records.clear();
  const std::vector<MobileRecord>& mobiles = content.mobiles;
  for (size_t first = 0; first < mobiles.size();) {
    size_t last = first;
    while (last + 1 < mobiles.size() && mobiles[last + 1].prefix == mobiles[last].prefix + 1) {
      ++last;
    }
    const size_t base = files->records.size();
    for (size_t i = first; i <= last; ++i) {
      const MobileRecord& r = mobiles[i];
      PutRecord(files->records, provinces.Index(r.province) | cities.Index(r.city) << bitsProvince |
                                    cards.Index(r.carrier) << (bitsProvince + bitsCity));
    }
    writer.Line(Format(u"%s-%s:%d:%s:%u:%d:%d:%d:%d", PrefixText(mobiles[first].prefix),
                       PrefixText(mobiles[last].prefix), kMobileNumberLength, recordFileName, base,
                       kRecordSize, bitsProvince, bitsCity, bitsCard));
    first = last + 1;
  }

  writer.Line(kAreaSectionContent);
  for (const TextLine& line : content.texts) {
    if (!writer.Line(Format(u"%s:%d:%s", ToU16(line.prefix), line.maxLength, ToU16(line.text)))) {
      *error = "the text of " + line.prefix + " cannot be stored";
      return false;
    }
  }
  files->main = writer.bytes();
  return true;
}

}  // namespace orvane::areadb
