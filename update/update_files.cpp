/*
 * File helpers shared by the check and install runs: emptying a folder recursively, writing a file
 * into a sub-folder, a newline-separated name list and a file's last write time.
 */
#include "update/update_files.h"

#include "base/text.h"

namespace orvane {

bool EmptyFolder(FileSystem& files, std::u16string_view folder) {
  bool ok = true;
  for (const DirEntry& entry : files.List(folder)) {
    const std::u16string path = JoinPath(folder, entry.name);
    if (!entry.isDirectory) {
      // Each deletion is tried even after an earlier one failed, because the call comes before "&&
      // ok".
      ok = files.DeleteFile(path) && ok;
    } else if (!files.RemoveDirectory(path)) {  // a link, or an empty folder, goes here
      ok = EmptyFolder(files, path) && files.RemoveDirectory(path) && ok;
    }
  }
  return ok;
}

bool WriteFileIn(FileSystem& files, std::u16string_view folder, std::u16string_view name,
                 const std::vector<uint8_t>& bytes, FolderSync sync) {
  // The path is joined by plain concatenation, so folder must end in a separator.
  const std::u16string path = std::u16string(folder) + std::u16string(name);
  return CreateDirectories(files, FolderOf(path)) &&
         WriteFileAtomically(files, path, bytes.data(), bytes.size(), sync);
}

std::string NameListText(const std::vector<std::u16string>& names) {
  std::string text;
  for (const std::u16string& name : names) text += ToUtf8(name) + "\n";
  return text;
}

std::vector<std::u16string> ParseNameList(std::string_view text) {
  std::vector<std::u16string> names;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    // Empty lines are skipped and the last line needs no newline: "a\n\nb" gives {a, b}.
    if (end > start) names.push_back(ToU16(text.substr(start, end - start)));
    start = end + 1;
  }
  return names;
}

std::optional<FileTime> FileLastWrite(const FileSystem& files, std::u16string_view path) {
  const std::optional<DirEntry> entry = files.Stat(path);
  if (!entry || entry->isDirectory) return std::nullopt;
  return entry->lastWriteUtc;
}

}  // namespace orvane
