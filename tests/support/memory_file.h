/*
 * A File over a byte vector with a single position: reads stop at the end, writes grow the vector,
 * and no disk is involved.
 */
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/file_system.h"

namespace orvane::test {

// A file held in memory, for reader tests that need no device.
class MemoryFile : public File {
 public:
  explicit MemoryFile(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  int64_t Read(void* buffer, size_t size) override {
    // A position at or past the end reads 0 bytes; for example, 10 bytes at pos_ 8 with size 4
    // give 2.
    const size_t n = pos_ >= bytes_.size() ? 0 : std::min(size, bytes_.size() - pos_);
    if (n) std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    return static_cast<int64_t>(n);
  }
  int64_t Write(const void* data, size_t size) override {
    // Writing past the end grows the vector, and resize zero-fills any gap left by a Seek beyond
    // the end.
    if (pos_ + size > bytes_.size()) bytes_.resize(pos_ + size);
    std::memcpy(bytes_.data() + pos_, data, size);
    pos_ += size;
    return static_cast<int64_t>(size);
  }
  bool Seek(int64_t offset) override {
    pos_ = static_cast<size_t>(offset);
    return offset >= 0;
  }
  int64_t Position() const override { return static_cast<int64_t>(pos_); }
  int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }
  bool Flush() override { return true; }

 private:
  std::vector<uint8_t> bytes_;
  size_t pos_ = 0;
};

}  // namespace orvane::test
