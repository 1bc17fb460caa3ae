// The phone's file system, kept in a host folder.
#pragma once

#include "device/device_paths.h"
#include "platform/file_system.h"

namespace orvane::device {

class HostFileSystem : public FileSystem {
 public:
  explicit HostFileSystem(DevicePaths paths) : paths_(std::move(paths)) {}

  std::unique_ptr<File> Open(std::u16string_view path, OpenMode mode) override;
  bool FileExists(std::u16string_view path) const override;
  bool DirectoryExists(std::u16string_view path) const override;
  std::optional<DirEntry> Stat(std::u16string_view path) const override;
  bool CreateDirectory(std::u16string_view path) override;
  bool DeleteFile(std::u16string_view path) override;
  bool RemoveDirectory(std::u16string_view path) override;
  bool MoveFile(std::u16string_view from, std::u16string_view to, bool replace) override;
  bool CopyFile(std::u16string_view from, std::u16string_view to, bool failIfExists) override;
  std::vector<DirEntry> List(std::u16string_view folder) const override;
  bool SyncFolder(std::u16string_view folder) override;
  std::filesystem::path HostPath(std::u16string_view path) const override;

  // Test switch: every operation that writes fails, as on a full or read-only store.
  void SetWritesFail(bool fail) { writesFail_ = fail; }

 private:
  DevicePaths paths_;
  bool writesFail_ = false;
};

// Host file time (any clock) as the phone's UTC file time.
FileTime ToFileTime(std::filesystem::file_time_type time);

// Reads a file of the host (a file given on a command line) as the phone
// reads its own: only a regular file, of at most maxBytes, without waiting
// on a pipe or device. nullopt with the reason in *error otherwise.
std::optional<std::vector<uint8_t>> ReadHostFile(const std::filesystem::path& path,
                                                 uint64_t maxBytes, std::string* error);

}  // namespace orvane::device
