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

#include "base/file.h"
#include "base/text_file.h"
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
  // Moves or renames a file; with replace an existing target is replaced
  // atomically. The new name is lasting once its folder is synced.
  virtual bool MoveFile(std::u16string_view from, std::u16string_view to, bool replace) = 0;
  virtual bool CopyFile(std::u16string_view from, std::u16string_view to, bool failIfExists) = 0;
  // The entries of a folder, "." and ".." left out, sorted by name.
  virtual std::vector<DirEntry> List(std::u16string_view folder) const = 0;
  // Commits a folder's entries (names made, renamed or removed in it) to
  // storage, so that they survive a power loss; false when that fails.
  virtual bool SyncFolder(std::u16string_view folder) = 0;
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

// When the folder of a file replaced atomically is synced: at once, or
// later by the caller, once for several files (SyncFolder).
enum class FolderSync { Now, Later };

// Replaces path with the given bytes so that a crash or a full disk never
// leaves a half-written file: the data goes into a temporary file of a
// unique name beside the target, created exclusively (an existing file or
// link of that name is never opened), is committed, and then renamed over
// the target (and the folder synced, unless the caller does that later). On
// failure the old file is untouched and false is returned.
bool WriteFileAtomically(FileSystem& fs, std::u16string_view path, const void* data, size_t size,
                         FolderSync sync = FolderSync::Now);

// Opens a UTF-16LE text file for reading; null when it cannot be opened.
std::unique_ptr<Utf16TextReader> OpenTextFile(FileSystem& fs, std::u16string_view path);
// Replaces path with the text atomically (see WriteFileAtomically).
bool WriteTextFile(FileSystem& fs, std::u16string_view path, const Utf16TextWriter& text);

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
