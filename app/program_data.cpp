#include "app/program_data.h"

#include <algorithm>

#include "base/log.h"
#include "base/text.h"

namespace orvane {

InstallReport InstallProgramData(FileSystem& files, const std::u16string& programFolder,
                                 std::span<const ProgramDataFile> data) {
  InstallReport report;
  if (!CreateDirectories(files, programFolder)) {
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
    const std::u16string folder(FolderOf(target));
    if (!CreateDirectories(files, folder) ||
        !WriteFileAtomically(files, target, file.data, file.size)) {
      LogDebug("orvane.install", "cannot install " + ToUtf8(target));
      ++report.failed;
      continue;
    }
    ++report.installed;
  }
  return report;
}

}  // namespace orvane
