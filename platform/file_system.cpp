/*
 * Helpers built only on the FileSystem interface: path splitting and joining, wildcard search,
 * recursive folder creation, size-limited reading that reports why it failed, and atomic
 * replacement of a file. ReadWholeFile goes through OpenForReading, and WriteTextFile through
 * WriteFileAtomically. A replacement creates a randomly named temporary file exclusively, writes
 * it, flushes it, closes it, renames it over the target and then optionally syncs the folder.
 */
#include "platform/file_system.h"

#include <random>

#include "base/log.h"
#include "base/text.h"

namespace orvane {
namespace {

// Attempts at a temporary name before giving up: a clash needs another
// writer choosing the same 64 random bits.
constexpr int kTemporaryNameAttempts = 16;

std::u16string TemporaryNameFor(std::u16string_view path) {
  // Each thread seeds its own generator once, so concurrent writers share no generator state.
  thread_local std::mt19937_64 random{std::random_device{}()};
  char16_t suffix[17];
  uint64_t bits = random();
  // Writes the 16 hex digits from the last position backwards, taking the low nibble each time.
  // The result is "<path>.<16 hex digits>.tmp~", so the temporary file sits in the target's
  // folder.
  for (int i = 15; i >= 0; --i, bits >>= 4) suffix[i] = u"0123456789abcdef"[bits & 0xF];
  suffix[16] = 0;
  return std::u16string(path) + u"." + suffix + u".tmp~";
}

}  // namespace

const char* FileReadErrorText(FileReadError error) {
  switch (error) {
    case FileReadError::None:
      return "read";
    case FileReadError::Missing:
      return "no such file";
    case FileReadError::Unreadable:
      return "cannot be read (not a regular file, or access denied)";
    case FileReadError::TooLarge:
      return "too large";
  }
  // Reached only for a value outside the listed enumerators.
  return "?";
}

bool CreateDirectories(FileSystem& fs, std::u16string_view path) {
  while (!path.empty() && path.back() == u'\\') path.remove_suffix(1);
  // Trailing backslashes are stripped first, so "\A\B\" is checked as "\A\B". Recursion ends at an
  // existing folder or at an empty path. For "\A", the parent "\" strips to empty and counts as
  // done.
  if (path.empty() || fs.DirectoryExists(path)) return true;
  const std::u16string_view parent = FolderOf(path);
  if (!parent.empty() && !CreateDirectories(fs, parent)) return false;
  return fs.CreateDirectory(path);
}

std::unique_ptr<File> OpenForReading(FileSystem& fs, std::u16string_view path, uint64_t maxBytes,
                                     FileReadError* error) {
  FileReadError ignored;
  if (!error) error = &ignored;
  auto file = fs.Open(path, OpenMode::Read);
  if (!file) {
    // Something of that name that cannot be opened is not a missing file.
    *error = fs.Stat(path) ? FileReadError::Unreadable : FileReadError::Missing;
    return nullptr;
  }
  // A negative size means the size could not be determined and is treated as unreadable.
  const int64_t size = file->Size();
  if (size < 0) {
    *error = FileReadError::Unreadable;
    return nullptr;
  }
  // A file of exactly maxBytes is accepted; only a larger one is refused.
  if (static_cast<uint64_t>(size) > maxBytes) {
    *error = FileReadError::TooLarge;
    return nullptr;
  }
  *error = FileReadError::None;
  return file;
}

std::optional<std::vector<uint8_t>> ReadWholeFile(FileSystem& fs, std::u16string_view path,
                                                  uint64_t maxBytes, FileReadError* error) {
  FileReadError ignored;
  if (!error) error = &ignored;
  auto file = OpenForReading(fs, path, maxBytes, error);
  if (!file) return std::nullopt;
  // An empty file yields an empty vector without calling ReadExact.
  std::vector<uint8_t> bytes(static_cast<size_t>(file->Size()));
  if (!bytes.empty() && !file->ReadExact(bytes.data(), bytes.size())) {
    *error = FileReadError::Unreadable;
    return std::nullopt;
  }
  return bytes;
}

bool WriteFileAtomically(FileSystem& fs, std::u16string_view path, const void* data, size_t size,
                         FolderSync sync) {
  std::u16string temp;
  std::unique_ptr<File> file;
  // Tries at most kTemporaryNameAttempts names and stops at the first one that CreateNew opens.
  // CreateNew refuses any existing entry of that name.
  for (int attempt = 0; attempt < kTemporaryNameAttempts && !file; ++attempt) {
    temp = TemporaryNameFor(path);
    file = fs.Open(temp, OpenMode::CreateNew);
  }
  if (!file) {
    LogDebug("orvane.files", "cannot create a temporary file beside " + ToUtf8(path));
    return false;
  }
  // The && skips Flush when WriteAll already failed.
  const bool written = file->WriteAll(data, size) && file->Flush();
  file.reset();  // closed before it is renamed
  if (!written) {
    fs.DeleteFile(temp);
    LogDebug("orvane.files", "cannot write " + ToUtf8(temp));
    return false;
  }
  // replace=true swaps the target in one step. On failure the temporary file is deleted and the
  // target is left as it was.
  if (!fs.MoveFile(temp, path, true)) {
    fs.DeleteFile(temp);
    LogDebug("orvane.files", "cannot replace " + ToUtf8(path));
    return false;
  }
  // A failed sync is only logged, and the call still returns true because the rename has already
  // taken effect.
  if (sync == FolderSync::Now && !fs.SyncFolder(FolderOf(path))) {
    LogDebug("orvane.files", "cannot sync the folder of " + ToUtf8(path));
  }
  return true;
}

std::unique_ptr<Utf16TextReader> OpenTextFile(FileSystem& fs, std::u16string_view path) {
  auto file = fs.Open(path, OpenMode::Read);
  if (!file) return nullptr;
  return std::make_unique<Utf16TextReader>(std::move(file));
}

bool WriteTextFile(FileSystem& fs, std::u16string_view path, const Utf16TextWriter& text) {
  return WriteFileAtomically(fs, path, text.bytes().data(), text.bytes().size());
}

std::u16string_view FolderOf(std::u16string_view path) {
  const size_t slash = path.rfind(u'\\');
  // The backslash stays in the result: "\A\b.dat" gives "\A\".
  return slash == std::u16string_view::npos ? std::u16string_view() : path.substr(0, slash + 1);
}

std::u16string_view FileNameOf(std::u16string_view path) {
  const size_t slash = path.rfind(u'\\');
  return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

std::u16string_view StemOf(std::u16string_view fileName) {
  // Only the last dot counts: "a.b.dat" gives "a.b", and a name without a dot is returned whole.
  const size_t dot = fileName.rfind(u'.');
  return dot == std::u16string_view::npos ? fileName : fileName.substr(0, dot);
}

std::u16string JoinPath(std::u16string_view folder, std::u16string_view name) {
  std::u16string out(folder);
  while (!out.empty() && out.back() == u'\\') out.pop_back();
  while (!name.empty() && name.front() == u'\\') name.remove_prefix(1);
  // Gives "\A\b" for ("\A\\", "\b"), and "\b" for an empty folder.
  out += u'\\';
  out += name;
  return out;
}

bool MatchesWildcard(std::u16string_view name, std::u16string_view pattern) {
  // Iterative matcher with single backtracking point for the last '*'.
  size_t n = 0, p = 0, star = std::u16string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() &&
        (pattern[p] == u'?' || AsciiLower(pattern[p]) == AsciiLower(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      mark = n;
    } else if (star != std::u16string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

std::vector<std::u16string> FindFiles(const FileSystem& fs, std::u16string_view searchPath) {
  std::vector<std::u16string> names;
  const std::u16string_view pattern = FileNameOf(searchPath);
  // The wildcard applies only to the last path component; folders are skipped and bare names are
  // returned.
  for (const DirEntry& entry : fs.List(FolderOf(searchPath))) {
    if (!entry.isDirectory && MatchesWildcard(entry.name, pattern)) names.push_back(entry.name);
  }
  return names;
}

}  // namespace orvane
