// Fuzzes the two readers of the area database, the scrambled main file with
// its record file and the plain user file, and the lookups over what they
// loaded. The input chooses the files and the numbers; a main or user file
// may be given plain (UTF-16 or UTF-8) and be scrambled and marked here, so
// that the fuzzer reaches the sections without having to learn the scramble
// constant; area_files.dict holds the words of the format.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

#include "base/text_file.h"
#include "callerid/area_database.h"
#include "callerid/area_file_format.h"
#include "callerid/number_rules.h"
#include "tests/support/memory_file_system.h"

namespace {

using namespace orvane;

constexpr char16_t kFolder[] = u"\\Program Files\\Orvane\\";

// The code units of the input: UTF-16LE bytes, or UTF-8 text (which lets
// the fuzzer work with the ASCII words of its dictionary).
std::u16string Units(const std::string& bytes, bool utf8) {
  if (utf8) return ToU16(bytes);
  return FromUtf16LeBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Plain text as a main file: mark, then every unit scrambled except LF.
std::vector<uint8_t> AsMainFile(const std::u16string& plain) {
  std::u16string units(1, kByteOrderMark);
  for (char16_t unit : plain) units.push_back(unit == u'\n' ? unit : ScrambleAreaUnit(unit));
  return ToUtf16LeBytes(units);
}

std::vector<uint8_t> Marked(const std::u16string& plain) {
  return ToUtf16LeBytes(std::u16string(1, kByteOrderMark) + plain);
}

std::vector<uint8_t> Raw(const std::string& bytes) {
  return {bytes.begin(), bytes.end()};
}

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckLookup(AreaDatabase& db, AreaMatchList& matches, std::u16string_view number,
                 bool collect) {
  const std::u16string text = collect ? db.LookupArea(number, matches) : db.LookupArea(number);
  Check(text.size() <= kAreaTextMaxUnits);
  for (char16_t unit : text) Check(unit != u'\r' && unit != u'\n' && unit != 0);
  if (!collect) return;  // a plain lookup leaves the list of an earlier number alone
  const int length = AreaKey(number).length;
  int previous = -1;
  for (const AreaMatch& m : matches.items()) {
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

  test::MemoryFileSystem files;
  const bool utf8 = how & 4;
  files.Put(std::u16string(kFolder) + u"86.dat",
            how & 1 ? AsMainFile(Units(main, utf8)) : Raw(main));
  files.Put(std::u16string(kFolder) + u"r.bin", Raw(records));
  files.Put(std::u16string(kFolder) + u"user.dat", how & 2 ? Marked(Units(user, utf8)) : Raw(user));

  AreaDatabase db(files, kFolder);
  const std::u16string path = std::u16string(kFolder) + u"86.dat";
  db.Reload(&path);
  AreaMatchList matches;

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
    CheckLookup(db, matches, number, false);
    CheckLookup(db, matches, number, true);
  }
  while (input.remaining_bytes() > 0) {
    const std::string bytes = input.ConsumeRandomLengthString(64);
    std::u16string number = Units(bytes, false);
    for (char c : bytes) number.push_back(static_cast<char16_t>(c));  // as ASCII as well
    CheckLookup(db, matches, number, input.ConsumeBool());
  }
  return 0;
}
