// The phone's shell on the screen (ShellUi): the task bar with the tray
// icons, full-screen requests and the Done button of dialogs, menus and
// menu bars, message boxes, and starting programs through the launcher the
// phone gives it.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "device/screen/menu_bars.h"
#include "device/screen/menu_store.h"
#include "device/screen/message_boxes.h"
#include "device/screen/phone_theme.h"
#include "device/screen/popup_menus.h"
#include "device/screen/screen_window_system.h"
#include "device/screen/task_bar_status.h"
#include "platform/clock.h"
#include "platform/shell_ui.h"

namespace orvane::device {

class TaskBar;

// Starts a program by its device path; false when there is no such program.
using ProgramLauncher =
    std::function<bool(std::u16string_view path, std::u16string_view arguments)>;

class ScreenShell : public ShellUi {
 public:
  // The shell's own program, which owns the task bar, menu bars and menus.
  static constexpr char16_t kProgram[] = u"\\Windows\\shell32.exe";

  // Puts the task bar on the screen. UI thread.
  ScreenShell(WindowManager& manager, const PhoneTheme& theme, const Clock& clock,
              TaskBarStatusSource& status);
  ~ScreenShell() override;
  ScreenShell(const ScreenShell&) = delete;
  ScreenShell& operator=(const ScreenShell&) = delete;

  bool AddTrayIcon(const TrayIcon& icon) override;
  bool ModifyTrayIcon(const TrayIcon& icon) override;
  bool DeleteTrayIcon(WindowHandle owner, uint32_t id) override;
  std::vector<TrayIcon> TrayIcons() const override;

  bool FullScreen(WindowHandle window, uint32_t flags) override;
  bool InitDialog(WindowHandle window, uint32_t flags) override;

  MenuHandle CreateMenu(std::vector<MenuItem> items) override;
  bool DestroyMenu(MenuHandle menu) override;
  std::vector<MenuItem> MenuItems(MenuHandle menu) const override;
  bool InsertMenuItem(MenuHandle menu, size_t position, MenuItem item) override;
  bool RemoveMenuItem(MenuHandle menu, size_t position) override;
  bool CheckMenuItem(MenuHandle menu, uint32_t command, bool checked) override;
  bool EnableMenuItem(MenuHandle menu, uint32_t command, bool enabled) override;
  bool SetMenuItemText(MenuHandle menu, uint32_t command, std::u16string_view text) override;
  uint32_t TrackPopupMenu(MenuHandle menu, uint32_t flags, Point at, WindowHandle owner) override;

  WindowHandle CreateMenuBar(WindowHandle owner, const SoftKey& left,
                             const SoftKey& right) override;
  bool SetSoftKey(WindowHandle menuBar, int index, const SoftKey& key) override;
  bool OverrideMenuBarKey(WindowHandle menuBar, uint8_t virtualKey, bool takeOver) override;

  int MessageBox(WindowHandle owner, std::u16string_view text, std::u16string_view caption,
                 uint32_t buttons) override;

  bool Execute(std::u16string_view path, std::u16string_view arguments) override;

  // --- For the phone that hosts the shell

  void SetLauncher(ProgramLauncher launcher);
  // What a tap on the start button does (the phone shows its home screen).
  void SetStartHandler(std::function<void()> handler);
  WindowHandle TaskBarWindow() const { return taskBar_; }
  // The task bar's height in screen pixels (26 at 96 pixels per inch).
  int32_t TaskBarHeight() const;
  int32_t MenuBarHeight() const;
  // UI thread.
  WindowHandle MenuBarOf(WindowHandle owner) const;
  // Presses a soft key of a menu bar as a tap on it would. UI thread.
  bool PressSoftKey(WindowHandle menuBar, int index);
  bool IsTrackingMenu() const { return popups_.Tracking(); }
  PopupMenus& popups() { return popups_; }
  MessageBoxes& messageBoxes() { return messageBoxes_; }
  ScreenWindowSystem& windows() { return windows_; }
  const PhoneTheme& theme() const { return theme_; }

 private:
  struct FullScreenState {
    bool hideTaskBar = false;
    bool hideSipButton = false;
    bool hideStartIcon = false;
  };
  struct LastTap {
    WindowHandle owner = kNoWindow;
    uint32_t id = 0;
    std::chrono::steady_clock::time_point at;
  };

  void UpdateBars();
  void UpdateBarsNow();
  void RefreshTray();
  void OnWindowEvent(WindowEvent event, WindowHandle window);
  int64_t OnTaskBarMessage(const Message& message);
  void OnTrayTap(size_t index);

  WindowManager& manager_;
  const PhoneTheme theme_;
  ScreenWindowSystem windows_;
  MenuStore menus_;
  PopupMenus popups_;
  MenuBars menuBars_;
  MessageBoxes messageBoxes_;
  TaskBarStatusSource& status_;
  TaskBar* taskBarWidget_ = nullptr;
  WindowHandle taskBar_ = kNoWindow;
  uint32_t listener_ = 0;
  uint32_t statusListener_ = 0;

  mutable std::mutex mutex_;
  std::vector<TrayIcon> tray_;
  std::map<WindowHandle, FullScreenState> fullScreen_;
  std::set<WindowHandle> doneButtons_;
  // Dialogs made full-screen, with whether they had a menu bar when last
  // sized (none before the first sizing).
  std::map<WindowHandle, std::optional<bool>> fullScreenDialogs_;
  ProgramLauncher launcher_;
  std::function<void()> startHandler_;

  // UI thread.
  bool taskBarHiddenByShell_ = false;
  bool updating_ = false;
  bool updateAgain_ = false;
  LastTap lastTap_;
};

}  // namespace orvane::device
