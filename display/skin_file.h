// The text of a skin file: the key lines of its section "Kestrum Skin SP".
//
// The file is read line by line as the phone's wide-character reader does
// in text mode: CR LF becomes LF, and a line longer than 259 characters
// arrives as several lines. Inside the section a line that begins with ";"
// is a comment, a line without "=" is ignored, and any other line is a key
// (the text before the first "=", compared exactly) and its value (the text
// after it without its line feed and trailing spaces; leading spaces stay).
// The section ends at the next line that begins with "["; only the first
// such section counts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace orvane {

inline constexpr char16_t kSkinSectionName[] = u"Kestrum Skin SP";
// A skin file holds a few dozen short lines; anything far larger is no skin file.
inline constexpr size_t kSkinFileMaxBytes = 64 * 1024;

class SkinFile {
 public:
  // Nullopt when the file cannot be opened or read or is larger than
  // kSkinFileMaxBytes (logged).
  static std::optional<SkinFile> Read(FileSystem& files, std::u16string_view path);
  static SkinFile Parse(std::span<const uint8_t> bytes);

  // The value of the first line with that key, or nullopt when the section
  // has no such line.
  std::optional<std::u16string_view> Value(std::u16string_view key) const;
  const std::vector<std::pair<std::u16string, std::u16string>>& entries() const { return entries_; }

 private:
  std::vector<std::pair<std::u16string, std::u16string>> entries_;
};

// The text of a skin file's bytes: UTF-16 after its byte-order mark (either
// order), UTF-16LE when the first character is ASCII stored as two bytes,
// else UTF-8 (with or without its mark; bytes that are no UTF-8 read as
// U+FFFD).
std::u16string DecodeSkinText(std::span<const uint8_t> bytes);

}  // namespace orvane
