// Installs the program's data files (area database, pinyin table, voice
// clips, pictures) from the build's resources into the program folder.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace orvane {

struct InstallReport {
  int installed = 0;
  int present = 0;
  int failed = 0;
};

// Creates the program folder and copies every file of the resource folder
// ":/program-data" that is not there yet; files already present (perhaps
// changed by the user) are kept. Sub-folders are kept as they are.
InstallReport InstallProgramData(FileSystem& files, const std::u16string& programFolder);

}  // namespace orvane
