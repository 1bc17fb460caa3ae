// The phone's shell on the screen: the task bar with its tray icons and
// full-screen requests, menus and the menu bar on the two soft keys,
// dialogs made full-screen with a Done button, message boxes, and starting
// programs by their path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/imaging.h"
#include "platform/window_system.h"

namespace orvane {

// The task bar's window class.
inline constexpr char16_t kTaskBarClass[] = u"HHTaskBar";
// The menu bar's window class.
inline constexpr char16_t kMenuBarClass[] = u"menu_worker";
inline constexpr int32_t kTaskBarHeight = 26;
inline constexpr int32_t kMenuBarHeight = 26;

struct TrayIcon {
  WindowHandle owner = kNoWindow;
  uint32_t id = 0;
  // Posted to the owner with wParam = id and lParam = the mouse message
  // (wm::kLButtonDown for a tap, wm::kLButtonDblClk for a double tap).
  uint32_t callbackMessage = 0;
  Bitmap image;  // 16 x 16 at 96 pixels per inch, scaled with the screen
  std::u16string tip;
};

// Full-screen request flags, numbered as the phone's shell numbers them
// (0x2A hides all three, 0x11 shows the task bar and the start icon).
inline constexpr uint32_t kFullScreenShowTaskBar = 0x1;
inline constexpr uint32_t kFullScreenHideTaskBar = 0x2;
inline constexpr uint32_t kFullScreenShowSipButton = 0x4;
inline constexpr uint32_t kFullScreenHideSipButton = 0x8;
inline constexpr uint32_t kFullScreenShowStartIcon = 0x10;
inline constexpr uint32_t kFullScreenHideStartIcon = 0x20;

// InitDialog flags.
inline constexpr uint32_t kInitDialogDoneButton = 0x1;
inline constexpr uint32_t kInitDialogSizeFullScreen = 0x4;

using MenuHandle = uint32_t;

struct MenuItem {
  uint32_t command = 0;
  std::u16string text;
  bool separator = false;
  bool checked = false;
  bool grayed = false;
  // A sub-menu instead of a command (0 for none).
  MenuHandle submenu = 0;
};

// TrackPopupMenu flags.
inline constexpr uint32_t kTrackRightAlign = 0x0008;
inline constexpr uint32_t kTrackBottomAlign = 0x0020;
inline constexpr uint32_t kTrackVertical = 0x0040;
inline constexpr uint32_t kTrackReturnCommand = 0x0100;

// A soft key shows a text and either sends a command or opens a pop-up.
// A disabled key is drawn greyed and does nothing.
struct SoftKey {
  std::u16string text;
  uint32_t command = 0;
  MenuHandle popup = 0;
  bool enabled = true;
};

// Message box buttons and answers.
inline constexpr uint32_t kMessageBoxOk = 0x0;
inline constexpr uint32_t kMessageBoxOkCancel = 0x1;
inline constexpr uint32_t kMessageBoxYesNo = 0x4;
// Symbols, or'ed into the buttons.
inline constexpr uint32_t kMessageBoxIconStop = 0x10;
inline constexpr uint32_t kMessageBoxIconQuestion = 0x20;
inline constexpr uint32_t kMessageBoxIconWarning = 0x30;
inline constexpr uint32_t kMessageBoxIconInformation = 0x40;
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

class ShellUi {
 public:
  virtual ~ShellUi() = default;

  // --- Tray icons on the task bar; a tap reaches the owner as its
  // callback message. Modify and Delete are false for an unknown (owner,
  // id).
  virtual bool AddTrayIcon(const TrayIcon& icon) = 0;
  virtual bool ModifyTrayIcon(const TrayIcon& icon) = 0;
  virtual bool DeleteTrayIcon(WindowHandle owner, uint32_t id) = 0;
  virtual std::vector<TrayIcon> TrayIcons() const = 0;

  // --- Full screen: hides or shows the task bar, the input-panel button
  // and the start icon for the window. Accepted (true) only while the
  // window is the foreground window and visible.
  virtual bool FullScreen(WindowHandle window, uint32_t flags) = 0;
  // Makes a dialog full-screen (the work area) and gives it a Done button
  // on the task bar, which sends wm::kCommand with wm::kIdOk.
  virtual bool InitDialog(WindowHandle window, uint32_t flags) = 0;

  // --- Menus. A menu is a list of items; UI thread only.
  virtual MenuHandle CreateMenu(std::vector<MenuItem> items) = 0;
  virtual bool DestroyMenu(MenuHandle menu) = 0;  // with its sub-menus
  virtual std::vector<MenuItem> MenuItems(MenuHandle menu) const = 0;
  virtual bool InsertMenuItem(MenuHandle menu, size_t position, MenuItem item) = 0;
  virtual bool RemoveMenuItem(MenuHandle menu, size_t position) = 0;
  // By command id, anywhere in the menu and its sub-menus. False when absent.
  virtual bool CheckMenuItem(MenuHandle menu, uint32_t command, bool checked) = 0;
  virtual bool EnableMenuItem(MenuHandle menu, uint32_t command, bool enabled) = 0;
  virtual bool SetMenuItemText(MenuHandle menu, uint32_t command, std::u16string_view text) = 0;
  // Sends wm::kInitMenuPopup (wParam: the menu) to the owner, shows the
  // pop-up at the point (screen pixels) and waits for the user's choice.
  // With kTrackReturnCommand the chosen command is returned; otherwise it
  // is posted to the owner as wm::kCommand and the result is non-zero
  // when something was chosen. 0 when dismissed.
  virtual uint32_t TrackPopupMenu(MenuHandle menu, uint32_t flags, Point at,
                                  WindowHandle owner) = 0;

  // --- The menu bar on the soft keys for a window: shown at the bottom of
  // the screen while the window is the foreground window. Returns the menu
  // bar's window (class kMenuBarClass).
  virtual WindowHandle CreateMenuBar(WindowHandle owner, const SoftKey& left,
                                     const SoftKey& right) = 0;
  // index 0 is the left soft key, 1 the right one.
  virtual bool SetSoftKey(WindowHandle menuBar, int index, const SoftKey& key) = 0;
  // Takes a key over from the menu bar (takeOver) or gives it back: while
  // the menu bar shows, the key reaches its owner as wm::kHotKey with
  // wParam = the key and lParam = wm::MakeLong(modifiers, key), where the
  // modifiers hold wm::kHotKeyReleased on release (the Back key 0x1B and the
  // Talk key are taken over this way). False for no menu bar.
  virtual bool OverrideMenuBarKey(WindowHandle menuBar, uint8_t virtualKey, bool takeOver) = 0;

  // --- A modal message box owned by the window; returns kAnswer... (0
  // when no box could be shown). From any thread: a caller on another
  // thread waits for the answer while the UI thread goes on.
  virtual int MessageBox(WindowHandle owner, std::u16string_view text, std::u16string_view caption,
                         uint32_t buttons) = 0;

  // --- Starts the program at a device path with the arguments, shown,
  // without waiting for it. False when there is no such program.
  virtual bool Execute(std::u16string_view path, std::u16string_view arguments) = 0;
};

}  // namespace orvane
