#include "platform/file_system.h"

#include "base/log.h"
#include "base/text.h"

namespace orvane {

bool CreateDirectories(FileSystem& fs, std::u16string_view path) {
  while (!path.empty() && path.back() == u'\\') path.remove_suffix(1);
  if (path.empty() || fs.DirectoryExists(path)) return true;
  const std::u16string_view parent = FolderOf(path);
  if (!parent.empty() && !CreateDirectories(fs, parent)) return false;
  return fs.CreateDirectory(path);
}

std::optional<std::vector<uint8_t>> ReadWholeFile(FileSystem& fs, std::u16string_view path) {
  auto file = fs.Open(path, OpenMode::Read);
  if (!file) return std::nullopt;
  const int64_t size = file->Size();
  if (size < 0) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (size > 0 && !file->ReadExact(bytes.data(), bytes.size())) return std::nullopt;
  return bytes;
}

bool WriteFileAtomically(FileSystem& fs, std::u16string_view path, const void* data, size_t size,
                         FolderSync sync) {
  const std::u16string temp = std::u16string(path) + u".tmp~";
  {
    auto file = fs.Open(temp, OpenMode::Write);
    if (!file) {
      LogDebug("orvane.files", "cannot create " + ToUtf8(temp));
      return false;
    }
    if (!file->WriteAll(data, size) || !file->Flush()) {
      file.reset();
      fs.DeleteFile(temp);
      LogDebug("orvane.files", "cannot write " + ToUtf8(temp));
      return false;
    }
  }
  if (!fs.MoveFile(temp, path, true)) {
    fs.DeleteFile(temp);
    LogDebug("orvane.files", "cannot replace " + ToUtf8(path));
    return false;
  }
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
  return slash == std::u16string_view::npos ? std::u16string_view() : path.substr(0, slash + 1);
}

std::u16string_view FileNameOf(std::u16string_view path) {
  const size_t slash = path.rfind(u'\\');
  return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

std::u16string_view StemOf(std::u16string_view fileName) {
  const size_t dot = fileName.rfind(u'.');
  return dot == std::u16string_view::npos ? fileName : fileName.substr(0, dot);
}

std::u16string JoinPath(std::u16string_view folder, std::u16string_view name) {
  std::u16string out(folder);
  while (!out.empty() && out.back() == u'\\') out.pop_back();
  while (!name.empty() && name.front() == u'\\') name.remove_prefix(1);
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
  for (const DirEntry& entry : fs.List(FolderOf(searchPath))) {
    if (!entry.isDirectory && MatchesWildcard(entry.name, pattern)) names.push_back(entry.name);
  }
  return names;
}

}  // namespace orvane
