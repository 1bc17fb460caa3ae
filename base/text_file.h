// The program's UTF-16LE text files: byte-order mark, CR LF line ends,
// lines read in pieces of at most 259 code units (a 260-unit buffer).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/file.h"

namespace orvane {

inline constexpr char16_t kByteOrderMark = 0xFEFF;
inline constexpr size_t kLineBufferUnits = 260;

// Reads code units from an open file the way the C runtime's wide line
// reader does on a binary stream: a piece ends after a line feed (which is
// kept, as is a CR before it) or when it holds maxUnits code units; a longer
// line arrives in several pieces. A trailing odd byte is ignored.
class Utf16TextReader {
 public:
  explicit Utf16TextReader(std::unique_ptr<File> file);

  // Skips the first two bytes without looking at them.
  void SkipMark();
  // Reads the first code unit and tells whether it is the byte-order mark.
  bool ReadMark();
  // False at the end of the file (nothing read).
  bool ReadLine(std::u16string* piece, size_t maxUnits = kLineBufferUnits - 1);
  // True once a read of the file failed (the rest then reads as its end).
  bool failed() const { return failed_; }
  // The byte offset in the file of the next code unit.
  int64_t Offset() const { return start_ + consumed_; }
  // Gives the file back to a caller that goes on with it.
  std::unique_ptr<File> Release() { return std::move(file_); }

 private:
  bool Fill();
  bool NextUnit(char16_t* unit);

  std::unique_ptr<File> file_;
  std::vector<uint8_t> buffer_;
  size_t pos_ = 0;
  bool eof_ = false;
  bool failed_ = false;
  int64_t start_ = 0;     // the file's position when reading began
  int64_t consumed_ = 0;  // bytes handed out as code units since then
};

// Builds a UTF-16LE text in memory and writes it to a file in one step.
class Utf16TextWriter {
 public:
  void Mark() { Append(std::u16string_view(&kByteOrderMark, 1)); }
  void Append(std::u16string_view text);
  // The text followed by CR LF.
  void Line(std::u16string_view text);

  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// UTF-16LE bytes of a text, and back (an odd trailing byte is dropped).
std::vector<uint8_t> ToUtf16LeBytes(std::u16string_view text);
std::u16string FromUtf16LeBytes(const uint8_t* data, size_t size);

}  // namespace orvane
