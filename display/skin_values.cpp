#include "display/skin_values.h"

#include <algorithm>
#include <array>

#include "base/text.h"

namespace orvane {
namespace {

constexpr size_t kIntegerMaxUnits = 10;

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

bool IsScanSpace(char16_t c) {
  return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// Reads one "%d" conversion at pos as the C runtime's scanner does: white
// space, an optional sign, at least one digit. The value saturates at the
// 32-bit limits.
bool ScanInt(std::u16string_view text, size_t& pos, int32_t* value) {
  while (pos < text.size() && IsScanSpace(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == u'-' || text[pos] == u'+')) {
    negative = text[pos] == u'-';
    ++pos;
  }
  if (pos >= text.size() || !IsDigit(text[pos])) return false;
  int64_t magnitude = 0;
  for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
    magnitude = std::min<int64_t>(magnitude * 10 + (text[pos] - u'0'), int64_t{INT32_MAX} + 1);
  }
  *value = static_cast<int32_t>(
      std::clamp<int64_t>(negative ? -magnitude : magnitude, INT32_MIN, INT32_MAX));
  return true;
}

// count numbers separated by single commas; text after the last is ignored.
template <size_t N>
bool ScanList(std::u16string_view text, std::array<int32_t, N>& out) {
  size_t pos = 0;
  for (size_t i = 0; i < N; ++i) {
    if (i > 0) {
      if (pos >= text.size() || text[pos] != u',') return false;
      ++pos;
    }
    if (!ScanInt(text, pos, &out[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<int32_t> ParseSkinInteger(std::u16string_view value) {
  if (value.size() > kIntegerMaxUnits) return std::nullopt;
  for (size_t i = 0; i < value.size(); ++i) {
    if (!IsDigit(value[i]) && !(i == 0 && value[i] == u'-')) return std::nullopt;
  }
  return ParseDecimal(value);
}

std::optional<Colour> ParseSkinColour(std::u16string_view value) {
  std::array<int32_t, 3> c{};
  if (!ScanList(value, c)) return std::nullopt;
  for (int32_t part : c) {
    if (part < 0 || part > 255) return std::nullopt;
  }
  return Rgb(static_cast<uint32_t>(c[0]), static_cast<uint32_t>(c[1]), static_cast<uint32_t>(c[2]));
}

std::optional<Rect> ParseSkinRect(std::u16string_view value) {
  std::array<int32_t, 4> r{};
  if (!ScanList(value, r)) return std::nullopt;
  for (int32_t part : r) {
    if (part < -kSkinCoordinateLimit || part > kSkinCoordinateLimit) return std::nullopt;
  }
  const Rect rect{r[0], r[1], r[2], r[3]};
  if (rect.right < rect.left || rect.bottom < rect.top) return std::nullopt;
  return rect;
}

std::optional<std::u16string> SkinRelativeFileName(std::u16string_view value) {
  if (value.empty() || value.front() == u'\\') return std::nullopt;
  for (char16_t c : value) {
    if (c < 0x20 || c == 0x7F || std::u16string_view(u"/:*?\"<>|").find(c) != value.npos) {
      return std::nullopt;
    }
  }
  for (const std::u16string& part : SplitFields(value, u"\\")) {
    // Empty parts ("a\\b", a trailing "\") and parts of only dots and
    // spaces (".." and the forms a file system trims to it, such as ".. ")
    // name no file of the folder.
    if (part.find_first_not_of(u". ") == std::u16string::npos) return std::nullopt;
  }
  return std::u16string(value);
}

}  // namespace orvane
