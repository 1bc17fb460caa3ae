// The program's five shortcut files (the Start-menu entry, the autostart
// entry run through the loader at boot, and the three view shortcuts in the
// program folder) and the list of area databases in the program folder,
// which the options dialog shows and changes.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace orvane {

struct ShortcutState {
  bool autostart = false;    // "\Windows\StartUp\Ringlyn.lnk"
  bool startMenu = false;    // "<Start menu>\Orvane.lnk"
  bool callHistory = false;  // "callhistory.lnk"
  bool contacts = false;     // "contact.lnk"
  bool lastCall = false;     // "viewinfo.lnk"
  friend bool operator==(const ShortcutState&, const ShortcutState&) = default;
};

// Which shortcut files exist (as files).
ShortcutState ReadShortcuts(const Platform& platform, std::u16string_view programFolder);

// Creates and deletes the shortcut files as the state says: the autostart
// entry again from scratch (with the loader "loader.exe" copied to
// "\windows\Bootwick.exe", or that copy removed), the Start-menu entry, and
// each view shortcut (an existing one is left as it is). Failures are left
// to the debug log.
void ApplyShortcuts(const Platform& platform, std::u16string_view programFolder,
                    const ShortcutState& wanted);

struct AreaDatabaseEntry {
  std::u16string description;
  std::u16string path;
};

// Every "*.dat" of the program folder but "user.dat" whose first line can be
// read as its description (a UTF-16 file with a byte-order mark: the line
// after the mark and its first character, at most 1023 characters).
std::vector<AreaDatabaseEntry> ListAreaDatabases(FileSystem& files,
                                                 std::u16string_view programFolder);

}  // namespace orvane
