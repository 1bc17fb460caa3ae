/*
 * Decodes little-endian 16-bit units from the file in 64 KiB chunks; Next builds each line from
 * NextUnit, which refills the buffer through Fill, and derives the line's offset from
 * bufferStart_.
 */
#include "callerid/area_line_reader.h"

#include "callerid/area_file_format.h"

namespace orvane {
namespace {
constexpr size_t kChunkBytes = 64 * 1024;
}

AreaLineReader::AreaLineReader(File& file, int64_t start) : file_(file), bufferStart_(start) {
  // A failed seek marks the reader ended, so the first Next returns false.
  end_ = !file_.Seek(start);
}

bool AreaLineReader::Fill() {
  if (end_) return false;
  // Keep a left-over odd byte in front of the new chunk.
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(pos_));
  bufferStart_ += static_cast<int64_t>(pos_);
  pos_ = 0;
  const size_t keep = buffer_.size();
  buffer_.resize(keep + kChunkBytes);
  const int64_t got = file_.Read(buffer_.data() + keep, kChunkBytes);
  buffer_.resize(keep + static_cast<size_t>(got > 0 ? got : 0));
  if (got <= 0) end_ = true;
  return got > 0;
}

bool AreaLineReader::NextUnit(char16_t* unit) {
  while (buffer_.size() - pos_ < 2) {
    if (!Fill()) return false;
  }
  *unit = static_cast<char16_t>(buffer_[pos_] | (buffer_[pos_ + 1] << 8));
  pos_ += 2;
  return true;
}

bool AreaLineReader::Next(std::u16string* line, int64_t* lineStart) {
  line->clear();
  char16_t unit;
  if (!NextUnit(&unit)) return false;
  *lineStart = bufferStart_ + static_cast<int64_t>(pos_) - 2;
  do {
    if (unit == u'\n') break;
    if (line->size() < kAreaLineMaxUnits) line->push_back(unit);
  } while (NextUnit(&unit));
  return true;
}

}  // namespace orvane
