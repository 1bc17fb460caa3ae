// A read-only file system held in memory, so that a reader under test (or
// a fuzz run) works on its files without touching the disk.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/text.h"
#include "platform/file_system.h"
#include "tests/support/memory_file.h"

namespace orvane::test {

// Paths are keyed with only their ASCII letters lowered, so "A.DAT" and "a.dat" name one file.
// Every folder or writing call fails, and listings are empty.
class MemoryFileSystem : public FileSystem {
 public:
  void Put(std::u16string_view path, std::vector<uint8_t> bytes) {
    files_[AsciiLowerCopy(path)] = std::move(bytes);
  }

  // Each Open hands out a MemoryFile built from its own copy of the stored bytes, so one reader's
  // position or writes never reach another reader or the stored file.
  std::unique_ptr<File> Open(std::u16string_view path, OpenMode mode) override {
    const auto it = files_.find(AsciiLowerCopy(path));
    // Any mode other than Read returns nullptr, even for a stored file.
    if (mode != OpenMode::Read || it == files_.end()) return nullptr;
    return std::make_unique<MemoryFile>(it->second);
  }
  bool FileExists(std::u16string_view path) const override {
    return files_.contains(AsciiLowerCopy(path));
  }
  bool DirectoryExists(std::u16string_view) const override { return false; }
  std::optional<DirEntry> Stat(std::u16string_view) const override { return std::nullopt; }
  bool CreateDirectory(std::u16string_view) override { return false; }
  bool DeleteFile(std::u16string_view) override { return false; }
  bool RemoveDirectory(std::u16string_view) override { return false; }
  bool MoveFile(std::u16string_view, std::u16string_view, bool) override { return false; }
  bool CopyFile(std::u16string_view, std::u16string_view, bool) override { return false; }
  std::vector<DirEntry> List(std::u16string_view) const override { return {}; }
  // SyncFolder alone reports success, since there is nothing to flush.
  bool SyncFolder(std::u16string_view) override { return true; }
  std::filesystem::path HostPath(std::u16string_view) const override { return {}; }

 private:
  // Lowered path to bytes; a second Put with the same path replaces the earlier bytes.
  std::map<std::u16string, std::vector<uint8_t>> files_;
};

}  // namespace orvane::test
