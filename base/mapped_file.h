// A file read at absolute offsets, from a memory mapping where the file can
// be mapped and with positioned reads otherwise (or where the mapping cannot
// give the bytes), so that reading needs no system call once mapped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/file.h"

namespace orvane {

class MappedFile {
 public:
  explicit MappedFile(std::unique_ptr<File> file)
      : file_(std::move(file)), mapping_(file_->MapForReading()) {}

  // As File::ReadAt; any number of threads may read at once when the file
  // allows it for its positioned reads.
  int64_t ReadAt(int64_t offset, void* buffer, size_t size) const {
    if (mapping_) {
      const int64_t got = mapping_->CopyAt(offset, buffer, size);
      if (got >= 0) return got;
    }
    return file_->ReadAt(offset, buffer, size);
  }
  int64_t Size() const { return file_->Size(); }
  bool mapped() const { return mapping_ != nullptr; }

 private:
  std::unique_ptr<File> file_;
  std::unique_ptr<FileMapping> mapping_;
};

}  // namespace orvane
