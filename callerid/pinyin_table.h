// The pinyin table "pyout.src" in the program folder: the toneless pinyin
// syllable of each Chinese character from U+4E00 to U+9FA5.
//
// Layout: 416 syllables of 8 bytes each (upper-case ASCII letters padded with
// zero bytes; all 8 may be letters), then for each character c from U+4E00 to
// U+9FA5 at offset 3328 + 2 x (c - 0x4E00) its syllable number n as a 16-bit
// little-endian value: entry n - 1 of the syllables, 0 or above 416 for none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace orvane {

inline constexpr char16_t kPinyinTableName[] = u"pyout.src";
inline constexpr size_t kPinyinSyllableCount = 416;
inline constexpr size_t kPinyinSyllableBytes = 8;
inline constexpr size_t kPinyinIndexOffset = kPinyinSyllableCount * kPinyinSyllableBytes;
inline constexpr char16_t kFirstPinyinChar = 0x4E00;
inline constexpr char16_t kLastPinyinChar = 0x9FA5;
inline constexpr size_t kPinyinTableBytes =
    kPinyinIndexOffset + 2 * (kLastPinyinChar - kFirstPinyinChar + 1);

class PinyinTable {
 public:
  // An empty table: no character has a syllable.
  PinyinTable() = default;
  // The table in a file's bytes; a short file gives what it holds.
  static PinyinTable FromBytes(const std::vector<uint8_t>& bytes);
  // Reads the file (shared read); a missing or unreadable file gives an empty table.
  static PinyinTable Load(FileSystem& files, std::u16string_view path);

  bool empty() const { return index_.empty(); }
  // The syllable of a character of the table's range; empty for any other
  // character and for one the table gives no syllable.
  std::u16string_view Syllable(char16_t c) const;

 private:
  std::vector<std::u16string> syllables_;
  std::vector<uint16_t> index_;
};

}  // namespace orvane
