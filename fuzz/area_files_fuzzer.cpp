// Fuzzes the two readers of the area database, the scrambled main file with
// its record file and the plain user file, and the lookups over what they
// loaded. The input chooses the files and the numbers; a main or user file
// may be given plain and be scrambled and marked here, so that the fuzzer
// reaches the sections without having to learn the scramble constant.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

#include "callerid/area_database.h"
#include "callerid/area_file_format.h"
#include "callerid/number_rules.h"
#include "fuzz/memory_file_system.h"
#include "platform/text_file.h"

namespace {

using namespace orvane;

constexpr char16_t kFolder[] = u"\\Program Files\\Orvane\\";

// Plain bytes as a main file: mark, then every unit scrambled except LF.
std::vector<uint8_t> AsMainFile(const std::string& plain) {
  std::u16string units(1, kByteOrderMark);
  for (size_t i = 0; i + 1 < plain.size(); i += 2) {
    const char16_t unit = static_cast<char16_t>(static_cast<uint8_t>(plain[i]) |
                                                static_cast<uint8_t>(plain[i + 1]) << 8);
    units.push_back(unit == u'\n' ? unit : ScrambleAreaUnit(unit));
  }
  return ToUtf16LeBytes(units);
}

std::vector<uint8_t> Marked(const std::string& plain) {
  std::vector<uint8_t> bytes = {0xFF, 0xFE};
  bytes.insert(bytes.end(), plain.begin(), plain.end());
  return bytes;
}

std::vector<uint8_t> Raw(const std::string& bytes) {
  return {bytes.begin(), bytes.end()};
}

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckLookup(AreaDatabase& db, std::u16string_view number, bool collect) {
  const std::u16string text = db.LookupArea(number, collect);
  Check(text.size() <= kAreaTextMaxUnits);
  for (char16_t unit : text) Check(unit != u'\r' && unit != u'\n' && unit != 0);
  if (!collect) return;  // a plain lookup leaves the list of an earlier number alone
  const int length = AreaKey(number).length;
  int previous = -1;
  for (const AreaMatch& m : db.AreaMatches()) {
    Check(m.M > previous && m.M >= length && m.text.size() <= kAreaTextMaxUnits);
    previous = m.M;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const uint8_t how = input.ConsumeIntegral<uint8_t>();
  const std::string main = input.ConsumeRandomLengthString(1 << 16);
  const std::string records = input.ConsumeRandomLengthString(1 << 12);
  const std::string user = input.ConsumeRandomLengthString(1 << 14);

  fuzz::MemoryFileSystem files;
  files.Put(std::u16string(kFolder) + u"86.dat", how & 1 ? AsMainFile(main) : Raw(main));
  files.Put(std::u16string(kFolder) + u"r.bin", Raw(records));
  files.Put(std::u16string(kFolder) + u"user.dat", how & 2 ? Marked(user) : Raw(user));

  AreaDatabase db(files, kFolder);
  const std::u16string path = std::u16string(kFolder) + u"86.dat";
  db.Reload(&path);

  static const char16_t* const kNumbers[] = {u"13800138000",
                                             u"+8613800138000",
                                             u"057188881234",
                                             u"0105551234",
                                             u"12345",
                                             u"1",
                                             u"0",
                                             u"+14155550123",
                                             u"17712345678",
                                             u"1795113912345678",
                                             u"99999999999999999999"};
  for (const char16_t* number : kNumbers) {
    CheckLookup(db, number, false);
    CheckLookup(db, number, true);
  }
  while (input.remaining_bytes() > 0) {
    const std::string bytes = input.ConsumeRandomLengthString(64);
    std::u16string number;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
      number.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                             static_cast<uint8_t>(bytes[i + 1]) << 8));
    }
    for (char c : bytes) number.push_back(static_cast<char16_t>(c));  // as ASCII as well
    CheckLookup(db, number, input.ConsumeBool());
  }
  return 0;
}
