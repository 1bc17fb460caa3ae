// One entry of the area database: a prefix (or a range of prefixes), the
// longest number it applies to, and where its text comes from.
#pragma once

#include <cstdint>
#include <string>

namespace orvane {

enum class AreaEntryKind : uint8_t {
  RecordFile = 0,    // a 4-byte record of a binary record file
  Text = 1,          // a text held in memory (user entries)
  DatabaseText = 2,  // a text read from the main file on demand
};

inline constexpr uint32_t kNoAreaFile = UINT32_MAX;

struct AreaEntry {
  std::u16string low;   // the prefix, or the lower bound of a range
  std::u16string high;  // the upper bound of a range (hasHigh only)
  bool hasHigh = false;
  // The prefix length and the longest number the entry applies to, as read;
  // an entry is reachable only when both lie in the chain table (0 to 19).
  uint32_t n = 0;
  int32_t M = 0;
  AreaEntryKind kind = AreaEntryKind::Text;

  // Text: the text. DatabaseText: the open main file (an index of the
  // database's open files) and the text's byte offset in it.
  std::u16string text;
  uint32_t file = kNoAreaFile;
  int64_t offset = 0;

  // RecordFile: the open record file (kNoAreaFile when it could not be
  // opened), where record 0 starts, the bytes from one record to the next,
  // the widths of the three index fields, and low read as a number.
  uint32_t recordFile = kNoAreaFile;
  int32_t base = 0;
  uint8_t recordSize = 0;
  uint8_t bitsProvince = 0;
  uint8_t bitsCity = 0;
  uint8_t bitsCard = 0;
  int64_t lowValue = 0;

  // True when the entry applies to the prefix p (of its own length n):
  // low equals p, or low <= p <= high in code-unit order for a range.
  bool Matches(std::u16string_view p) const {
    if (!hasHigh) return p == std::u16string_view(low);
    return std::u16string_view(low) <= p && p <= std::u16string_view(high);
  }
};

}  // namespace orvane
