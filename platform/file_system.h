// The phone's file system. Paths are device paths: absolute, with
// backslashes ("\Program Files\Orvane\86.dat"); names compare without regard
// to ASCII letter case, as on the phone.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace orvane {

enum class OpenMode {
  Read,        // an existing file, read only; other readers are allowed
  Write,       // create or truncate, write only
  ReadWrite,   // create or truncate, read and write
  Update,      // an existing file, read and write, nothing truncated
  OpenAlways,  // open an existing file or create an empty one, read and write
  CreateNew    // create a file that does not exist yet, write only; fails when
               // the name exists in any form (a file, a folder, a link)
};

// An open file. Reads and writes move the current position.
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

  bool SeekToEnd() { return Seek(Size()); }
  // Reads exactly size bytes or fails.
  bool ReadExact(void* buffer, size_t size) {
    return Read(buffer, size) == static_cast<int64_t>(size);
  }
  bool WriteAll(const void* data, size_t size) {
    return Write(data, size) == static_cast<int64_t>(size);
  }
};

struct DirEntry {
  std::u16string name;
  bool isDirectory = false;
  uint64_t size = 0;
  FileTime lastWriteUtc = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens a regular file; null for anything else (a folder, a device, a
  // pipe), for a missing file in the modes that need one, and when access
  // is denied. Never waits for another program.
  virtual std::unique_ptr<File> Open(std::u16string_view path, OpenMode mode) = 0;
  virtual bool FileExists(std::u16string_view path) const = 0;
  virtual bool DirectoryExists(std::u16string_view path) const = 0;
  virtual std::optional<DirEntry> Stat(std::u16string_view path) const = 0;
  // Creates one folder; its parent must exist. True also when it already exists.
  virtual bool CreateDirectory(std::u16string_view path) = 0;
  virtual bool DeleteFile(std::u16string_view path) = 0;
  // Removes an empty folder.
  virtual bool RemoveDirectory(std::u16string_view path) = 0;
  // Moves or renames a file; with replace an existing target is replaced atomically.
  virtual bool MoveFile(std::u16string_view from, std::u16string_view to, bool replace) = 0;
  virtual bool CopyFile(std::u16string_view from, std::u16string_view to, bool failIfExists) = 0;
  // The entries of a folder, "." and ".." left out, sorted by name.
  virtual std::vector<DirEntry> List(std::u16string_view folder) const = 0;
  // Where a device path lives on the host, for code that must hand a file
  // to a host library (images, sound). Empty for a path that cannot be mapped.
  virtual std::filesystem::path HostPath(std::u16string_view path) const = 0;
};

// Creates a folder and every missing parent.
bool CreateDirectories(FileSystem& fs, std::u16string_view path);

// Why a file could not be read.
enum class FileReadError {
  None,
  Missing,     // no such file
  Unreadable,  // there, but no regular file, or access denied, or a read failed
  TooLarge,    // larger than the reader takes
};
// "no such file", "cannot be read", "too large".
const char* FileReadErrorText(FileReadError error);

// What a reader takes when its format sets no smaller limit.
inline constexpr uint64_t kDefaultReadLimit = 16ull << 20;

// Opens a file for reading that holds at most maxBytes; null (with the
// reason in *error) otherwise.
std::unique_ptr<File> OpenForReading(FileSystem& fs, std::u16string_view path, uint64_t maxBytes,
                                     FileReadError* error = nullptr);

// Reads a whole file of at most maxBytes; nullopt (with the reason in
// *error) when it cannot be opened or read, or is larger.
std::optional<std::vector<uint8_t>> ReadWholeFile(FileSystem& fs, std::u16string_view path,
                                                  uint64_t maxBytes = kDefaultReadLimit,
                                                  FileReadError* error = nullptr);

// Replaces path with the given bytes so that a crash or a full disk never
// leaves a half-written file: the data goes into a temporary file of a
// unique name beside the target, created exclusively (an existing file or
// link of that name is never opened), is committed, and then renamed over
// the target. On failure the old file is untouched and false is returned.
bool WriteFileAtomically(FileSystem& fs, std::u16string_view path, const void* data, size_t size);

// The folder part of a path including its last backslash ("" without one).
std::u16string_view FolderOf(std::u16string_view path);
// The part after the last backslash.
std::u16string_view FileNameOf(std::u16string_view path);
// A file name without the part from its last "." on.
std::u16string_view StemOf(std::u16string_view fileName);
// Joins a folder and a name with exactly one backslash between them.
std::u16string JoinPath(std::u16string_view folder, std::u16string_view name);

// Wildcard match of a file name against a pattern with "*" and "?", without
// regard to ASCII letter case.
bool MatchesWildcard(std::u16string_view name, std::u16string_view pattern);

// The files (not folders) of a search such as "\Program Files\Orvane\*.dat",
// in the order the file system lists them; names only.
std::vector<std::u16string> FindFiles(const FileSystem& fs, std::u16string_view searchPath);

}  // namespace orvane
