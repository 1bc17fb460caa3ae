/*
 * Builds the character-to-syllable lookup from the table file's bytes and joins it with the
 * surname, word and multi-reading lists of PinyinWords to read whole names. Load reads both files
 * and passes the bytes to FromBytes; Syllable then resolves a character through index_ into
 * syllables_. Readings starts from each character's own syllable and overwrites runs covered by a
 * surname or word, and ReadingVariants varies that result one character at a time. The returned
 * views point into the table's own strings, so the table must outlive them.
 */
#include "callerid/pinyin_table.h"

#include <algorithm>

#include "base/little_endian.h"
#include "base/log.h"
#include "base/text.h"

namespace orvane {

PinyinTable PinyinTable::FromBytes(const std::vector<uint8_t>& bytes, PinyinWords words) {
  PinyinTable table;
  table.words_ = std::move(words);
  // All 416 slots exist even for a short or empty file, so Syllable can index any number up to
  // 416; slots past the data stay empty.
  table.syllables_.resize(kPinyinSyllableCount);
  for (size_t n = 0; n < kPinyinSyllableCount; ++n) {
    const size_t at = n * kPinyinSyllableBytes;
    for (size_t k = 0; k < kPinyinSyllableBytes && at + k < bytes.size(); ++k) {
      const uint8_t b = bytes[at + k];
      if (b < 'A' || b > 'Z') break;  // the zero padding, or damage
      table.syllables_[n].push_back(static_cast<char16_t>(b));
    }
  }
  if (bytes.size() > kPinyinIndexOffset) {
    // Each entry is two bytes, so a trailing odd byte is dropped and nothing past U+9FA5's entry
    // is read: a 3329-byte file gives no entries, a full one 20902.
    const size_t count = std::min<size_t>((bytes.size() - kPinyinIndexOffset) / 2,
                                          kLastPinyinChar - kFirstPinyinChar + 1);
    table.index_.resize(count);
    for (size_t i = 0; i < count; ++i) {
      const size_t at = kPinyinIndexOffset + 2 * i;
      table.index_[i] = ReadLe16(bytes.data() + at);
    }
  }
  return table;
}

PinyinTable PinyinTable::Load(FileSystem& files, std::u16string_view programFolder,
                              std::string* problem) {
  std::string ignored;
  if (!problem) problem = &ignored;
  problem->clear();
  std::string wordsProblem;
  PinyinWords words =
      PinyinWords::Load(files, std::u16string(programFolder) + kPinyinWordsName, &wordsProblem);
  const std::u16string path = std::u16string(programFolder) + kPinyinTableName;
  FileReadError error = FileReadError::None;
  const auto bytes = ReadWholeFile(files, path, kPinyinTableBytes, &error);
  if (!bytes) {
    // A missing table is only logged; any other failure also becomes the problem text.
    if (error != FileReadError::Missing) {
      *problem = ToUtf8(path) + ": " + FileReadErrorText(error) +
                 (error == FileReadError::TooLarge ? " to be a pinyin table" : "") +
                 ", Chinese names are not spelled";
    }
    LogDebug("orvane.search", "no pinyin table at " + ToUtf8(path));
  }
  if (!wordsProblem.empty()) *problem += (problem->empty() ? "" : "; ") + wordsProblem;
  if (!problem->empty()) LogDebug("orvane.search", *problem);
  // Without table bytes the words are still kept, though Syllable gives nothing because index_
  // stays empty.
  return bytes ? FromBytes(*bytes, std::move(words)) : FromBytes({}, std::move(words));
}

std::u16string_view PinyinTable::Syllable(char16_t c) const {
  if (c < kFirstPinyinChar || c > kLastPinyinChar) return {};
  const size_t i = c - kFirstPinyinChar;
  // A short file covers only the characters before its end.
  if (i >= index_.size()) return {};
  const uint16_t n = index_[i];
  if (n == 0 || n > kPinyinSyllableCount) return {};
  return syllables_[n - 1];
}

namespace {

bool InTable(char16_t c) {
  return c >= kFirstPinyinChar && c <= kLastPinyinChar;
}

// How many characters from `at` on lie in the table's range (at most
// `most`): surnames and words are made of those alone.
size_t TableRun(std::u16string_view name, size_t at, size_t most) {
  size_t run = 0;
  while (run < most && at + run < name.size() && InTable(name[at + run])) ++run;
  return run;
}

}  // namespace

PinyinTable::WordMatch PinyinTable::LongestWord(std::u16string_view name, size_t at,
                                                size_t minLength) const {
  const size_t longest = TableRun(name, at, words_.longestWord());
  // The run keeps a word from being tried across a character outside the table's range; the length
  // > 0 test ends the loop at 1 when minLength is 0, since a size_t cannot drop below 0.
  for (size_t length = longest; length >= minLength && length > 0; --length) {
    if (const auto* syllables = words_.Word(name.substr(at, length))) {
      return WordMatch{length, syllables};
    }
  }
  return {};
}

std::vector<std::u16string_view> PinyinTable::Readings(std::u16string_view name) const {
  std::vector<std::u16string_view> out(name.size());
  for (size_t i = 0; i < name.size(); ++i) out[i] = Syllable(name[i]);
  const auto take = [&out](size_t at, const PinyinWords::Syllables& syllables) {
    // take relies on each entry having as many syllables as characters, which
    // PinyinWords::FromText requires of surnames and words; it returns the position after the run.
    for (size_t k = 0; k < syllables.size(); ++k) out[at + k] = syllables[k];
    return at + syllables.size();
  };
  size_t at = 0;
  for (size_t length : {size_t{2}, size_t{1}}) {
    const PinyinWords::Syllables* surname =
        TableRun(name, 0, length) == length ? words_.Surname(name.substr(0, length)) : nullptr;
    if (!surname) continue;
    // A name that begins with a word is read as that word (曾经的同事), not
    // as a surname (曾小贤).
    const WordMatch word = LongestWord(name, 0, length + 1);
    // A two-character surname loses only to a word of three or more characters, a one-character
    // surname to one of two or more.
    at = take(0, word.syllables ? *word.syllables : *surname);
    break;
  }
  // From there on, the longest word of at least two characters wins; a character that starts none
  // keeps its own syllable.
  while (at < name.size()) {
    const WordMatch word = LongestWord(name, at, 2);
    at = word.syllables ? take(at, *word.syllables) : at + 1;
  }
  return out;
}

std::vector<std::vector<std::u16string_view>> PinyinTable::ReadingVariants(std::u16string_view name,
                                                                           size_t most) const {
  std::vector<std::vector<std::u16string_view>> out;
  if (most == 0) return out;
  out.push_back(Readings(name));
  for (size_t i = 0; i < name.size() && out.size() < most; ++i) {
    const PinyinWords::Syllables* readings = words_.CharacterReadings(name[i]);
    if (!readings) continue;
    for (const std::u16string& reading : *readings) {
      if (out.size() >= most) break;
      // Each variant copies variant 0 and changes one character; a reading equal to the likely one
      // would only repeat variant 0.
      if (reading == out[0][i]) continue;
      std::vector<std::u16string_view> variant = out[0];
      variant[i] = reading;
      out.push_back(std::move(variant));
    }
  }
  return out;
}

}  // namespace orvane
