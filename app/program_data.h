// Installs the program's data files (area database, pinyin table, voice
// clips, pictures) that it carries (app/embedded_program_data.h) into the
// program folder.
#pragma once

#include <span>
#include <string>

#include "app/embedded_program_data.h"
#include "platform/file_system.h"

namespace orvane {

struct InstallReport {
  int installed = 0;
  int present = 0;
  int failed = 0;
};

// Creates the program folder and writes every file of data that is not
// there yet; files already present (perhaps changed by the user) are kept.
InstallReport InstallProgramData(FileSystem& files, const std::u16string& programFolder,
                                 std::span<const ProgramDataFile> data);

}  // namespace orvane
