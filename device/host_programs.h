// The executables of the phone's program folder as host processes. On the
// phone a program is a file that the system runs; here:
//   "\Program Files\Orvane\Orvane.exe"    the build's orvane (HostBinaryFor);
//   "\Program Files\Orvane\Freshgate.exe" the file itself, as the main
//                                         program wrote it out of its own
//                                         executable (made runnable first);
// anything else is no program. Each is started on the same phone
// ("--device ROOT" before its command line), with $ORVANE_BIN_DIR set to
// the starter's folder when it is not set, so that a program running from
// the phone's folder finds the build's programs too.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/processes.h"

namespace orvane::device {

// The host binary that stands for an executable of the program folder that
// the build makes rather than the phone holding it: "Orvane.exe" ->
// "orvane", looked for in $ORVANE_BIN_DIR, beside the running binary and in
// the build's folders beside it. Empty when there is none.
std::filesystem::path HostBinaryFor(std::u16string_view devicePath);
// The folder of the running program's binary; empty when it cannot be told.
std::filesystem::path RunningBinaryFolder();

// True for the executables the phone runs from their files in the program
// folder ("Freshgate.exe").
bool RunsFromItsFile(std::u16string_view devicePath);

// Words of a command line: split at spaces; a word in double quotes keeps
// its spaces.
std::vector<std::string> SplitCommandLine(std::u16string_view arguments);

class HostPrograms : public Processes {
 public:
  // root: the device folder; hostPath maps a device path to its host file.
  HostPrograms(std::filesystem::path root,
               std::function<std::filesystem::path(std::u16string_view)> hostPath);

  std::unique_ptr<Process> Start(std::u16string_view path, std::u16string_view arguments) override;
  std::unique_ptr<Process> Open(uint32_t id) override;

  // The host file that runs for a device path; empty for no program.
  std::filesystem::path ProgramFile(std::u16string_view path) const;

 private:
  std::filesystem::path root_;
  std::function<std::filesystem::path(std::u16string_view)> hostPath_;
};

}  // namespace orvane::device
