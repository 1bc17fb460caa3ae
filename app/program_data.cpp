#include "app/program_data.h"

#include <algorithm>
#include <set>

#include "base/log.h"
#include "base/text.h"

namespace orvane {
namespace {

// The folder a folder path ("\a\b\" or "\a\b") is in, with its backslash.
std::u16string ParentOf(std::u16string_view folder) {
  while (!folder.empty() && folder.back() == u'\\') folder.remove_suffix(1);
  return std::u16string(FolderOf(folder));
}

// The folders that got new names. Each installed file is committed before
// its rename; the folders are synced once at the end, not once per file.
class NewNames {
 public:
  explicit NewNames(FileSystem& files) : files_(files) {}
  // Creates a folder and its parents, noting the folder that holds the
  // topmost new one.
  bool MakeFolder(std::u16string_view folder) {
    std::u16string topmost;
    for (std::u16string f(folder); !f.empty() && !files_.DirectoryExists(f); f = ParentOf(f)) {
      topmost = f;
    }
    if (!CreateDirectories(files_, folder)) return false;
    if (!topmost.empty()) folders_.insert(ParentOf(topmost));
    return true;
  }
  void Add(std::u16string_view folder) { folders_.emplace(folder); }
  void Sync() {
    for (const std::u16string& folder : folders_) {
      if (!files_.SyncFolder(folder)) LogDebug("orvane.install", "cannot sync " + ToUtf8(folder));
    }
  }

 private:
  FileSystem& files_;
  std::set<std::u16string> folders_;
};

}  // namespace

InstallReport InstallProgramData(FileSystem& files, const std::u16string& programFolder,
                                 std::span<const ProgramDataFile> data) {
  InstallReport report;
  NewNames names(files);
  if (!names.MakeFolder(programFolder)) {
    LogDebug("orvane.install", "cannot create the program folder");
    ++report.failed;
    return report;
  }
  for (const ProgramDataFile& file : data) {
    std::u16string relative = ToU16(file.name);
    std::replace(relative.begin(), relative.end(), u'/', u'\\');
    const std::u16string target = programFolder + relative;
    if (files.FileExists(target)) {
      ++report.present;
      continue;
    }
    const std::u16string_view folder = FolderOf(target);
    if (!names.MakeFolder(folder) ||
        !WriteFileAtomically(files, target, file.data, file.size, FolderSync::Later)) {
      LogDebug("orvane.install", "cannot install " + ToUtf8(target));
      ++report.failed;
      continue;
    }
    names.Add(folder);
    ++report.installed;
  }
  names.Sync();
  return report;
}

}  // namespace orvane
