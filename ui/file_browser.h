// The program's own file and folder browser: a full-screen list of the
// folders and files of one folder (the shared BrowserFolder), walked with
// taps and the keypad. In file mode only files of the extension list show;
// in folder mode only folders. A picture file shows a small preview when
// its row is chosen.
#pragma once

#include <string>

#include "platform/platform.h"

namespace orvane {

// The browser's dialog and list.
inline constexpr uint16_t kBrowserDialog = 126;
inline constexpr uint16_t kBrowserList = 1004;

// 1 with the chosen file's full path in *path; 0 when cancelled.
int BrowseForFile(const Platform& platform, WindowHandle owner, std::u16string_view extensions,
                  std::u16string* path);
// Starts in *folder (checked first); 1 when confirmed. *folder gets the
// folder shown at the end either way (with its final backslash).
int BrowseForFolder(const Platform& platform, WindowHandle owner, std::u16string* folder);

}  // namespace orvane
