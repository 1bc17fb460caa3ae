/*
 * Reads UTF-16LE text from a file through a byte buffer refilled in 8192-byte chunks, and builds
 * UTF-16LE bytes in memory for writing. NextUnit is the reader's only source of code units:
 * ReadMark, SkipMark and ReadLine all pull through it, and it refills whenever fewer than two
 * bytes remain.
 */
#include "base/text_file.h"
#include "base/little_endian.h"

namespace orvane {

namespace {
constexpr size_t kChunkBytes = 8192;
}

Utf16TextReader::Utf16TextReader(std::unique_ptr<File> file)
    : file_(std::move(file)), start_(file_->Position()) {}

bool Utf16TextReader::Fill() {
  if (eof_) return false;
  // Keep a left-over odd byte at the front of the new chunk.
  std::vector<uint8_t> rest(buffer_.begin() + static_cast<std::ptrdiff_t>(pos_), buffer_.end());
  buffer_ = std::move(rest);
  pos_ = 0;
  const size_t keep = buffer_.size();
  buffer_.resize(keep + kChunkBytes);
  const int64_t got = file_->Read(buffer_.data() + keep, kChunkBytes);
  buffer_.resize(keep + static_cast<size_t>(got > 0 ? got : 0));
  if (got <= 0) eof_ = true;
  if (got < 0) failed_ = true;
  return got > 0;
}

bool Utf16TextReader::NextUnit(char16_t* unit) {
  // Loops because one read may bring a single byte; a last odd byte at the end of the file is
  // never handed out.
  while (buffer_.size() - pos_ < 2) {
    if (!Fill()) return false;
  }
  *unit = ReadLe16(&buffer_[pos_]);
  pos_ += 2;
  consumed_ += 2;
  return true;
}

void Utf16TextReader::SkipMark() {
  char16_t unit;
  NextUnit(&unit);
}

bool Utf16TextReader::ReadMark() {
  char16_t unit = 0;
  return NextUnit(&unit) && unit == kByteOrderMark;
}

bool Utf16TextReader::ReadLine(std::u16string* piece, size_t maxUnits) {
  piece->clear();
  char16_t unit;
  // With the default maxUnits of 259, a 300-unit line including its LF comes back as a 259-unit
  // piece and then a 41-unit piece.
  while (piece->size() < maxUnits && NextUnit(&unit)) {
    piece->push_back(unit);
    if (unit == u'\n') break;
  }
  return !piece->empty();
}

void Utf16TextWriter::Append(std::u16string_view text) {
  const std::vector<uint8_t> bytes = ToUtf16LeBytes(text);
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void Utf16TextWriter::Line(std::u16string_view text) {
  Append(text);
  Append(u"\r\n");
}

std::vector<uint8_t> ToUtf16LeBytes(std::u16string_view text) {
  std::vector<uint8_t> out;
  out.reserve(text.size() * 2);
  for (char16_t unit : text) {
    out.push_back(static_cast<uint8_t>(unit & 0xFF));
    out.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return out;
}

std::u16string FromUtf16LeBytes(const uint8_t* data, size_t size) {
  std::u16string out;
  out.reserve(size / 2);
  for (size_t i = 0; i + 1 < size; i += 2) {
    out.push_back(ReadLe16(data + i));
  }
  return out;
}

}  // namespace orvane
