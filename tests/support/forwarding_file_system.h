// A file system that hands every call to another one, for tests that watch
// or hold up some of the calls (they override those).
#pragma once

#include "platform/file_system.h"

namespace orvane::test {

// Each override passes its arguments unchanged to inner_ and returns the result. A subclass can
// call the base version after watching or delaying a call.
class ForwardingFileSystem : public FileSystem {
 public:
  // Only a reference is kept, so the inner file system must outlive this one.
  explicit ForwardingFileSystem(FileSystem& inner) : inner_(inner) {}

  // The File returned here comes from the inner system, so reads and writes on it bypass this
  // wrapper; only the calls listed in this class can be intercepted.
  std::unique_ptr<File> Open(std::u16string_view p, OpenMode mode) override {
    return inner_.Open(p, mode);
  }
  bool FileExists(std::u16string_view p) const override { return inner_.FileExists(p); }
  bool DirectoryExists(std::u16string_view p) const override { return inner_.DirectoryExists(p); }
  std::optional<DirEntry> Stat(std::u16string_view p) const override { return inner_.Stat(p); }
  bool CreateDirectory(std::u16string_view p) override { return inner_.CreateDirectory(p); }
  bool DeleteFile(std::u16string_view p) override { return inner_.DeleteFile(p); }
  bool RemoveDirectory(std::u16string_view p) override { return inner_.RemoveDirectory(p); }
  bool MoveFile(std::u16string_view a, std::u16string_view b, bool replace) override {
    return inner_.MoveFile(a, b, replace);
  }
  bool CopyFile(std::u16string_view a, std::u16string_view b, bool failIfExists) override {
    return inner_.CopyFile(a, b, failIfExists);
  }
  std::vector<DirEntry> List(std::u16string_view p) const override { return inner_.List(p); }
  bool SyncFolder(std::u16string_view p) override { return inner_.SyncFolder(p); }
  // Host paths come from the inner system, so a test that touches the disk sees the inner system's
  // files.
  std::filesystem::path HostPath(std::u16string_view p) const override {
    return inner_.HostPath(p);
  }

 private:
  FileSystem& inner_;
};

}  // namespace orvane::test
