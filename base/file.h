// An open file: a stream of bytes with a position, whatever holds it (the
// phone's file system, memory in a test).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace orvane {

// A file's bytes mapped into memory for reading: as many as the file held
// when it was mapped. Reads copy out of the mapping, so that a file cut
// short after it was mapped makes a read fail instead of the process.
class FileMapping {
 public:
  virtual ~FileMapping() = default;
  // Copies up to size bytes from an absolute offset (fewer at the mapping's
  // end) and returns the count; -1 when the mapping cannot give them: the
  // offset lies outside it, or the file has been cut short since it was
  // mapped. The caller then reads the file itself.
  virtual int64_t CopyAt(int64_t offset, void* buffer, size_t size) const = 0;
};

// Reads and writes move the current position.
class File {
 public:
  virtual ~File() = default;
  // Bytes read (0 at the end), or -1 on error.
  virtual int64_t Read(void* buffer, size_t size) = 0;
  // Bytes written, or -1 on error.
  virtual int64_t Write(const void* data, size_t size) = 0;
  // Moves the position to an absolute byte offset (beyond the end is allowed).
  virtual bool Seek(int64_t offset) = 0;
  virtual int64_t Position() const = 0;
  virtual int64_t Size() const = 0;
  // Commits written data to storage.
  virtual bool Flush() = 0;
  // Reads up to size bytes at an absolute offset in one step (bytes read, 0
  // at the end, -1 on error). The current position afterwards is not
  // defined: mix with Read only after a Seek.
  virtual int64_t ReadAt(int64_t offset, void* buffer, size_t size) {
    return Seek(offset) ? Read(buffer, size) : -1;
  }

  // Maps the file's bytes for reading; null where it cannot be mapped (the
  // default: a file held in memory, an empty file). The mapping stays
  // valid after the file is closed.
  virtual std::unique_ptr<FileMapping> MapForReading() { return nullptr; }

  bool SeekToEnd() { return Seek(Size()); }
  // Reads exactly size bytes or fails.
  bool ReadExact(void* buffer, size_t size) {
    return Read(buffer, size) == static_cast<int64_t>(size);
  }
  bool WriteAll(const void* data, size_t size) {
    return Write(data, size) == static_cast<int64_t>(size);
  }
};

}  // namespace orvane
