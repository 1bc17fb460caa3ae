#include "device/record_walk_order.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace orvane::device {
namespace {

// SQLite's ranks of its storage classes in a comparison.
int ClassRank(int type) {
  switch (type) {
    case SQLITE_NULL:
      return 0;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      return 1;
    case SQLITE_TEXT:
      return 2;
    default:
      return 3;  // BLOB
  }
}

// An integer against a real as SQLite compares them (in long double).
int CompareNumbers(const WalkOrderRow& a, const WalkOrderRow& b) {
  if (a.type == SQLITE_INTEGER && b.type == SQLITE_INTEGER) {
    return a.integer < b.integer ? -1 : (a.integer > b.integer ? 1 : 0);
  }
  const long double x = a.type == SQLITE_INTEGER ? static_cast<long double>(a.integer) : a.real;
  const long double y = b.type == SQLITE_INTEGER ? static_cast<long double>(b.integer) : b.real;
  return x < y ? -1 : (x > y ? 1 : 0);
}

// The BINARY collation: the bytes, then the length.
int CompareBinary(const std::string& a, const std::string& b) {
  const size_t common = std::min(a.size(), b.size());
  const int c = common ? std::memcmp(a.data(), b.data(), common) : 0;
  if (c != 0) return c;
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

unsigned char Fold(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// The NOCASE collation, byte for byte as SQLite's: ASCII letters folded,
// over the shorter length, stopping at a NUL of the first; then the length.
int CompareNoCase(const std::string& a, const std::string& b) {
  const auto* x = reinterpret_cast<const unsigned char*>(a.data());
  const auto* y = reinterpret_cast<const unsigned char*>(b.data());
  size_t n = std::min(a.size(), b.size());
  int c = 0;
  for (;; ++x, ++y) {
    if (n == 0) break;
    --n;
    if (*x == 0 || Fold(*x) != Fold(*y)) {
      c = Fold(*x) - Fold(*y);
      break;
    }
  }
  if (c != 0) return c;
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

int CompareValues(const WalkOrderRow& a, const WalkOrderRow& b, bool noCase) {
  const int ra = ClassRank(a.type), rb = ClassRank(b.type);
  if (ra != rb) return ra < rb ? -1 : 1;
  switch (ra) {
    case 0:
      return 0;
    case 1:
      return CompareNumbers(a, b);
    case 2:
      return noCase ? CompareNoCase(a.bytes, b.bytes) : CompareBinary(a.bytes, b.bytes);
    default:
      return CompareBinary(a.bytes, b.bytes);
  }
}

}  // namespace

WalkOrderRow ReadWalkOrderRow(const SqliteStatement& statement) {
  WalkOrderRow row;
  row.record = static_cast<RecordId>(statement.Int(0));
  row.type = statement.Type(1);
  switch (row.type) {
    case SQLITE_INTEGER:
      row.integer = statement.Int(1);
      break;
    case SQLITE_FLOAT:
      row.real = statement.Real(1);
      break;
    case SQLITE_TEXT:
      row.bytes = statement.Utf8(1);
      break;
    case SQLITE_BLOB: {
      const std::vector<uint8_t> blob = statement.Blob(1);
      row.bytes.assign(blob.begin(), blob.end());
      break;
    }
    default:
      break;
  }
  return row;
}

namespace {

// The first eight bytes of a text, folded as the comparison folds them, as
// one number that compares as they do; nullopt where a NUL among them
// would make SQLite's NOCASE comparison stop early (the full comparison
// then decides). Missing bytes count as 0, below every byte of a text.
std::optional<uint64_t> TextPrefix(const std::string& text, bool noCase) {
  uint64_t key = 0;
  for (size_t i = 0; i < 8; ++i) {
    unsigned char byte = 0;
    if (i < text.size()) {
      byte = static_cast<unsigned char>(text[i]);
      if (byte == 0) return std::nullopt;
      if (noCase) byte = Fold(byte);
    }
    key = key << 8 | byte;
  }
  return key;
}

}  // namespace

void SortWalkOrder(std::vector<WalkOrderRow>& rows, const SortOrder& order) {
  const int direction = order.descending ? -1 : 1;
  // Texts compare by their first bytes first, kept beside the rows.
  struct Entry {
    WalkOrderRow* row;
    uint64_t prefix;
    bool hasPrefix;
  };
  std::vector<Entry> sorted(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::optional<uint64_t> prefix = rows[i].type == SQLITE_TEXT
                                               ? TextPrefix(rows[i].bytes, order.caseInsensitive)
                                               : std::nullopt;
    sorted[i] = {&rows[i], prefix.value_or(0), prefix.has_value()};
  }
  std::sort(sorted.begin(), sorted.end(), [&](const Entry& x, const Entry& y) {
    const WalkOrderRow& a = *x.row;
    const WalkOrderRow& b = *y.row;
    const bool nullA = a.type == SQLITE_NULL, nullB = b.type == SQLITE_NULL;
    if (nullA != nullB) return order.unknownFirst ? nullA : nullB;
    int c = 0;
    if (x.hasPrefix && y.hasPrefix && x.prefix != y.prefix) {
      c = x.prefix < y.prefix ? -1 : 1;
    } else {
      c = CompareValues(a, b, order.caseInsensitive);
    }
    if (c != 0) return direction * c < 0;
    return order.descending ? a.record > b.record : a.record < b.record;
  });
  std::vector<WalkOrderRow> out;
  out.reserve(rows.size());
  for (const Entry& entry : sorted) out.push_back(std::move(*entry.row));
  rows = std::move(out);
}

}  // namespace orvane::device
