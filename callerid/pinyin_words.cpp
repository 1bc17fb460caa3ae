/*
 * Parses the UTF-16 reading list into three lookups: surnames and words keyed by their characters,
 * and the alternative readings of single characters. Load reads and checks the file and passes the
 * text after the byte order mark to FromText; Surname, Word and CharacterReadings return the
 * stored syllables or null.
 */
#include "callerid/pinyin_words.h"

#include <algorithm>

#include "base/log.h"
#include "base/text.h"
#include "base/text_file.h"

namespace orvane {
namespace {

bool IsSyllable(std::u16string_view text) {
  // Up to 8 upper-case letters, the width of a syllable slot in the pinyin table.
  if (text.empty() || text.size() > 8) return false;
  for (char16_t c : text) {
    if (c < u'A' || c > u'Z') return false;
  }
  return true;
}

bool IsTableCharacter(char16_t c) {
  return c >= 0x4E00 && c <= 0x9FA5;
}

}  // namespace

PinyinWords PinyinWords::FromText(std::u16string_view text) {
  PinyinWords table;
  while (!text.empty()) {
    const size_t end = text.find(u'\n');
    std::u16string_view line = text.substr(0, end);
    // A last line without a newline is still read.
    text.remove_prefix(end == std::u16string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    const char16_t tag = line.empty() ? 0 : line[0];
    // Four units is the shortest usable line: a tag, one character, the bar and a one-letter
    // syllable.
    if (line.size() < 4 || (tag != u'S' && tag != u'W' && tag != u'R')) continue;
    const size_t bar = line.find(u'|');
    if (bar == std::u16string_view::npos) continue;
    const std::u16string_view characters = line.substr(1, bar - 1);
    Syllables syllables = SplitFields(line.substr(bar + 1), u" ");
    // An R line lists at least two readings of one character; S and W lines need one syllable per
    // character, so PinyinTable::Readings can copy them over the characters one for one.
    bool usable = !characters.empty() && characters.size() <= kMaxPinyinWordLength &&
                  (tag == u'R' ? characters.size() == 1 && syllables.size() >= 2 &&
                                     syllables.size() <= kMaxCharacterReadings
                               : syllables.size() == characters.size());
    for (char16_t c : characters) usable = usable && IsTableCharacter(c);
    for (const std::u16string& s : syllables) usable = usable && IsSyllable(s);
    if (!usable) continue;
    if (tag == u'R') {
      table.readings_.emplace(characters[0], std::move(syllables));  // the first entry wins
      continue;
    }
    Map& map = tag == u'S' ? table.surnames_ : table.words_;
    map.emplace(std::u16string(characters), std::move(syllables));  // the first entry wins
    // Only words bound the lengths PinyinTable::LongestWord tries; surnames are looked up at
    // lengths 1 and 2 alone.
    if (tag == u'W') table.longestWord_ = std::max(table.longestWord_, characters.size());
  }
  return table;
}

PinyinWords PinyinWords::Load(FileSystem& files, std::u16string_view path, std::string* problem) {
  FileReadError error = FileReadError::None;
  const auto bytes = ReadWholeFile(files, path, kMaxPinyinWordsBytes, &error);
  if (!bytes) {
    // A missing file is only logged; *problem is written without a null check, so callers pass a
    // string.
    if (error != FileReadError::Missing) {
      *problem = ToUtf8(path) + ": " + FileReadErrorText(error) + ", surnames and words not used";
    }
    LogDebug("orvane.search", "no reading table at " + ToUtf8(path));
    return PinyinWords();
  }
  const std::u16string text = FromUtf16LeBytes(bytes->data(), bytes->size());
  // An empty file fails here too; the mark is dropped before parsing.
  if (text.empty() || text[0] != kByteOrderMark) {
    *problem = ToUtf8(path) + ": not a UTF-16 reading table, surnames and words not used";
    return PinyinWords();
  }
  return FromText(std::u16string_view(text).substr(1));
}

const PinyinWords::Syllables* PinyinWords::Surname(std::u16string_view characters) const {
  const auto it = surnames_.find(characters);
  return it == surnames_.end() ? nullptr : &it->second;
}

const PinyinWords::Syllables* PinyinWords::Word(std::u16string_view characters) const {
  const auto it = words_.find(characters);
  return it == words_.end() ? nullptr : &it->second;
}

const PinyinWords::Syllables* PinyinWords::CharacterReadings(char16_t c) const {
  const auto it = readings_.find(c);
  return it == readings_.end() ? nullptr : &it->second;
}

}  // namespace orvane
