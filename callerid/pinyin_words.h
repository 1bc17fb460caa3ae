// The reading table "pyword.src" beside the pinyin table: how surnames are
// read, the words a name may begin with or whose reading differs from their
// characters' usual syllables (重庆 CHONG QING, not ZHONG QING), and the
// common readings of characters that have several.
//
// UTF-16LE with a byte-order mark and CR LF line ends, one entry per line: a
// tag, "S" for a surname or "W" for a word, the characters, "|" and one
// upper-case syllable per character, separated by spaces ("S曾|ZENG",
// "S上官|SHANG GUAN", "W重庆|CHONG QING"); or "R", one character, "|" and
// its common readings, the everyday one first ("R朝|CHAO ZHAO"). Lines that
// are none of these are skipped.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/file_system.h"

namespace orvane {

inline constexpr char16_t kPinyinWordsName[] = u"pyword.src";
// The longest surname or word the table holds.
inline constexpr size_t kMaxPinyinWordLength = 8;
// The most readings a character's "R" line may give.
inline constexpr size_t kMaxCharacterReadings = 8;
// The shipped table is a few hundred kilobytes; a file far larger is none.
inline constexpr uint64_t kMaxPinyinWordsBytes = 4ull << 20;

class PinyinWords {
 public:
  using Syllables = std::vector<std::u16string>;

  // The entries of a file's text (after its byte-order mark).
  static PinyinWords FromText(std::u16string_view text);
  // Reads the file; a missing file gives an empty table, and so does one that
  // cannot be used, with the reason in *problem.
  static PinyinWords Load(FileSystem& files, std::u16string_view path, std::string* problem);

  bool empty() const { return surnames_.empty() && words_.empty() && readings_.empty(); }
  // The syllables of a surname or a word of exactly these characters, or null.
  const Syllables* Surname(std::u16string_view characters) const;
  const Syllables* Word(std::u16string_view characters) const;
  // The common readings of a character with several, or null.
  const Syllables* CharacterReadings(char16_t c) const;
  size_t longestWord() const { return longestWord_; }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::u16string_view text) const {
      return std::hash<std::u16string_view>()(text);
    }
  };
  using Map = std::unordered_map<std::u16string, Syllables, Hash, std::equal_to<>>;

  Map surnames_;
  Map words_;
  std::unordered_map<char16_t, Syllables> readings_;
  size_t longestWord_ = 0;
};

}  // namespace orvane
