// The update program's install run: close the main program, put the staged
// files in place of the old ones, start the main program again.
//
// Before anything is moved, every staged file is checked again against its
// product's signed manifest (kept in "temp\_manifests_\"). Each file then
// replaces the old one by a rename. The old files are copied aside first and
// a journal ("temp\_journal_") lists what the install replaces; only when
// the whole set is in place is the journal removed. If a step fails, the old
// files are put back; if the run is killed, the next start of either
// program finds the journal and puts them back (RecoverInterruptedInstall),
// so the program folder holds either the old set or the new one.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "update/update_phone.h"

namespace orvane {

// The message box of an install whose main program cannot be started again.
inline constexpr char16_t kInstalledText[] = u"更新已经成功，请运行软件，谢谢!";
inline constexpr char16_t kInstalledCaption[] = u"恭喜";

struct InstallOptions {
  std::vector<uint8_t> publicKey;
  // How long the main program may take to close.
  int32_t closeWaitMs = 100'000;
};

enum class InstallResult {
  NoMainProgram,      // no window of the main program's class: nothing done
  NothingStaged,      // no marker: the main program is left running
  MainProgramStayed,  // the main program did not close in time: nothing moved
  Installed,          // the new files are in place
  Refused,            // a staged file is not what its manifest lists: nothing moved
  Failed,             // a step failed: the old files are back
};

struct InstallOutcome {
  InstallResult result = InstallResult::Failed;
  std::string reason;
  std::vector<std::u16string> installed;
  bool restarted = false;
};

// The whole run for the main program of window class targetClass.
InstallOutcome RunUpdateInstall(const Platform& platform, UpdatePhone& phone,
                                const InstallOptions& options, std::u16string_view targetClass);

// Checks and installs what is staged in programFolder + "temp\" (the
// marker already consumed); records the installed versions in the registry.
InstallOutcome ApplyStagedUpdate(FileSystem& files, Registry& registry,
                                 std::u16string_view programFolder,
                                 std::span<const uint8_t> publicKey);

// Puts back the old files of an install that did not finish. True when
// there was none or everything is back.
bool RecoverInterruptedInstall(FileSystem& files, std::u16string_view programFolder);

}  // namespace orvane
