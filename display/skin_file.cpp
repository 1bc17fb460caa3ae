/*
 * Reads a skin file up to a size limit, decodes its bytes to UTF-16, and splits the text as the
 * phone's line reader would. It then keeps the key lines of the first section whose header names
 * kSkinSectionName. Parse first folds CR LF into LF, and LinePieces then cuts the text into pieces
 * of at most 259 units. Each piece is a header, a comment, an ignored line, or a key and value
 * kept in file order, and Value searches these first match first.
 */
#include "display/skin_file.h"

#include "base/log.h"
#include "base/text.h"
#include "base/text_file.h"
#include "display/display_log.h"

namespace orvane {
namespace {

// The phone's 260-unit line buffer: 259 characters and the terminator.
constexpr size_t kLineMaxUnits = 259;

// The pieces the phone's line reader returns: each ends after a line feed
// (kept) or when it holds kLineMaxUnits units; a NUL ends the piece's text.
std::vector<std::u16string_view> LinePieces(std::u16string_view text) {
  std::vector<std::u16string_view> pieces;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    while (end < text.size() && end - start < kLineMaxUnits) {
      // A piece ends just after a line feed or once it holds 259 units. For example, a 600-unit
      // line with no feed gives pieces of 259, 259 and 82 units.
      if (text[end++] == u'\n') break;
    }
    std::u16string_view piece = text.substr(start, end - start);
    const size_t nul = piece.find(u'\0');
    // Text after a NUL is dropped from the piece, but the next piece still starts after the whole
    // piece.
    if (nul != piece.npos) piece = piece.substr(0, nul);
    pieces.push_back(piece);
    start = end;
  }
  return pieces;
}

bool IsSectionHeader(std::u16string_view line, bool* ours) {
  if (line.empty() || line.front() != u'[') return false;
  std::u16string_view name = line.substr(1);
  const size_t close = name.find(u']');
  // A header without "]" takes the rest of the line, including its line feed, as the name, so such
  // a header never matches.
  if (close != name.npos) name = name.substr(0, close);
  *ours = name == kSkinSectionName;
  return true;
}

}  // namespace

std::u16string DecodeSkinText(std::span<const uint8_t> bytes) {
  const size_t n = bytes.size();
  if (n >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    return FromUtf16LeBytes(bytes.data() + 2, n - 2);
  }
  if (n >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
    std::u16string text;
    // An odd trailing byte is ignored.
    for (size_t i = 2; i + 1 < n; i += 2) {
      text.push_back(static_cast<char16_t>(bytes[i] << 8 | bytes[i + 1]));
    }
    return text;
  }
  // With no mark, a nonzero ASCII first byte followed by a zero byte is read as UTF-16LE; for
  // example, "[" followed by a zero byte.
  if (n >= 2 && bytes[0] != 0 && bytes[0] < 0x80 && bytes[1] == 0) {
    return FromUtf16LeBytes(bytes.data(), n);
  }
  size_t skip = 0;
  if (n >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) skip = 3;
  return ToU16(std::string_view(reinterpret_cast<const char*>(bytes.data()) + skip, n - skip));
}

std::optional<SkinFile> SkinFile::Read(FileSystem& files, std::u16string_view path) {
  auto file = files.Open(path, OpenMode::Read);
  if (!file) {
    LogDebug(kDisplayLog, "cannot open the skin file " + ToUtf8(path));
    return std::nullopt;
  }
  const int64_t size = file->Size();
  // A negative size is rejected in the same way as an over-limit one, before the buffer is
  // allocated.
  if (size < 0 || static_cast<uint64_t>(size) > kSkinFileMaxBytes) {
    LogDebug(kDisplayLog, "the skin file " + ToUtf8(path) + " is too large (" +
                              std::to_string(size) + " bytes) to be a skin file");
    return std::nullopt;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // An empty file skips the read and parses to no entries.
  if (!bytes.empty() && !file->ReadExact(bytes.data(), bytes.size())) {
    LogDebug(kDisplayLog, "cannot read the skin file " + ToUtf8(path));
    return std::nullopt;
  }
  return Parse(bytes);
}

SkinFile SkinFile::Parse(std::span<const uint8_t> bytes) {
  std::u16string text = DecodeSkinText(bytes);
  // Text mode: CR LF reads as LF.
  std::u16string lines;
  lines.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A lone CR is kept as part of the text.
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    lines.push_back(text[i]);
  }

  SkinFile file;
  bool inSection = false;
  for (std::u16string_view line : LinePieces(lines)) {
    bool ours = false;
    if (IsSectionHeader(line, &ours)) {
      // Once inside the section, any header ends the reading, even one naming the same section
      // again. Headers seen before the section only set inSection.
      if (inSection) break;  // the section has ended
      inSection = ours;
      continue;
    }
    if (!inSection || line.empty() || line.front() == u';') continue;
    const size_t equals = line.find(u'=');
    if (equals == line.npos) continue;
    std::u16string_view value = line.substr(equals + 1);
    // The line feed is removed before the trailing spaces, so "Key=5  " followed by a feed gives
    // "5". A piece that was cut at 259 units has no feed to remove.
    if (!value.empty() && value.back() == u'\n') value.remove_suffix(1);
    while (!value.empty() && value.back() == u' ') value.remove_suffix(1);
    // Keys keep any surrounding spaces, and duplicate keys are all kept; Value returns the first.
    file.entries_.emplace_back(line.substr(0, equals), value);
  }
  return file;
}

std::optional<std::u16string_view> SkinFile::Value(std::u16string_view key) const {
  for (const auto& [k, v] : entries_) {
    // The view points into entries_, so it is valid only while this SkinFile lives and is not
    // changed.
    if (k == key) return std::u16string_view(v);
  }
  return std::nullopt;
}

}  // namespace orvane
