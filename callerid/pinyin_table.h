// The pinyin table "pyout.src" in the program folder: the toneless pinyin
// syllable of each Chinese character from U+4E00 to U+9FA5; with the reading
// table "pyword.src" beside it, how names are read.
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

#include "callerid/pinyin_words.h"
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
  // The table in a file's bytes (a short file gives what it holds), with
  // the readings of surnames and words.
  static PinyinTable FromBytes(const std::vector<uint8_t>& bytes, PinyinWords words = {});
  // Reads "pyout.src" and "pyword.src" of the program folder (with its
  // trailing backslash). A missing file leaves its part empty; so does one
  // that cannot be used, with the reason in *problem (a file larger than the
  // table's layout is no table, and is not read).
  static PinyinTable Load(FileSystem& files, std::u16string_view programFolder,
                          std::string* problem = nullptr);

  bool empty() const { return index_.empty(); }
  // The syllable of a character of the table's range; empty for any other
  // character and for one the table gives no syllable.
  std::u16string_view Syllable(char16_t c) const;
  // The syllable of each character of a name as the name is most likely
  // read (empty for a character without one): a word at the start that
  // covers a surname reads as a word (单位 DAN WEI); else the first
  // character, or the first two of a compound surname, takes its surname
  // reading (单田芳 SHAN); words read as words, the longest first; every
  // other character takes its own syllable.
  std::vector<std::u16string_view> Readings(std::u16string_view name) const;
  // The likely reading first (Readings), then readings in which one
  // character of several common readings takes another of them, in name
  // order (朝阳: CHAO YANG, then ZHAO YANG); at most `most` readings, none twice.
  std::vector<std::vector<std::u16string_view>> ReadingVariants(std::u16string_view name,
                                                                size_t most) const;

 private:
  struct WordMatch {
    size_t length = 0;
    const PinyinWords::Syllables* syllables = nullptr;
  };
  // The longest word of at least minLength characters at position at.
  WordMatch LongestWord(std::u16string_view name, size_t at, size_t minLength) const;

  std::vector<std::u16string> syllables_;
  std::vector<uint16_t> index_;
  PinyinWords words_;
};

}  // namespace orvane
