#include "callerid/pinyin_table.h"

#include <algorithm>

#include "base/little_endian.h"
#include "base/log.h"
#include "base/text.h"

namespace orvane {

PinyinTable PinyinTable::FromBytes(const std::vector<uint8_t>& bytes) {
  PinyinTable table;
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

PinyinTable PinyinTable::Load(FileSystem& files, std::u16string_view path) {
  const auto bytes = ReadWholeFile(files, path);
  if (!bytes) {
    LogDebug("orvane.search", "no pinyin table at " + ToUtf8(path));
    return PinyinTable();
  }
  return FromBytes(*bytes);
}

std::u16string_view PinyinTable::Syllable(char16_t c) const {
  if (c < kFirstPinyinChar || c > kLastPinyinChar) return {};
  const size_t i = c - kFirstPinyinChar;
  if (i >= index_.size()) return {};
  const uint16_t n = index_[i];
  if (n == 0 || n > kPinyinSyllableCount) return {};
  return syllables_[n - 1];
}

}  // namespace orvane
