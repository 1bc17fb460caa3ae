// The live phone's screen, put together: the handset frame on the desktop
// with the screen inside, the window manager, the shell with its task bar,
// and the home screen. The phone that runs (the call manager's process, or
// a phone without it) builds one and connects its other parts through the
// hooks here.
#pragma once

#include <QImage>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "device/device.h"
#include "device/screen/home_screen.h"
#include "device/screen/home_shortcuts.h"
#include "device/screen/phone_frame.h"
#include "device/screen/phone_theme.h"
#include "device/screen/screen_shell.h"
#include "device/screen/screen_window_system.h"
#include "device/screen/task_bar_status.h"
#include "device/screen/window_manager.h"

namespace orvane::device {

class PhoneScreen {
 public:
  // Builds the phone's screen at the device's screen size, with the task
  // bar and the home screen; not shown yet. UI thread (a QApplication must
  // exist).
  explicit PhoneScreen(Device& device);
  ~PhoneScreen();
  PhoneScreen(const PhoneScreen&) = delete;
  PhoneScreen& operator=(const PhoneScreen&) = delete;

  PhoneFrame& frame() { return *frame_; }
  WindowManager& windowManager() { return *manager_; }
  ScreenShell& shell() { return *shell_; }
  // Feed it the network's state (signal, registration, operator, radio).
  TaskBarStatusSource& status() { return status_; }
  const PhoneTheme& theme() const { return theme_; }
  WindowHandle HomeWindow() const { return home_; }

  // The window system of one program of the phone, by its device path
  // ("\Program Files\Orvane\Orvane.exe", "\Windows\cprog.exe").
  std::unique_ptr<ScreenWindowSystem> WindowsFor(std::u16string_view program);

  // --- Hooks for the rest of the live phone

  // "Ring a test call" on the frame's menu.
  void SetRingHandler(PhoneFrame::RingHandler handler) {
    frame_->SetRingHandler(std::move(handler));
  }
  // Closing the handset's window (see PhoneFrame::SetCloseHandler).
  void SetCloseHandler(PhoneFrame::CloseHandler handler) {
    frame_->SetCloseHandler(std::move(handler));
  }
  // Starting programs by path (ShellUi::Execute).
  void SetLauncher(ProgramLauncher launcher) { shell_->SetLauncher(std::move(launcher)); }
  // Posting to window classes of other processes (WindowSystem::PostToClass).
  void SetPostToClassHook(PostToClassHook hook) { manager_->SetPostToClassHook(std::move(hook)); }
  // The display's power: off shows black. From any thread.
  void SetDisplayOn(bool on) { frame_->SetDisplayOn(on); }
  // A key handler that sees every key before the focus window (the phone
  // application's Talk and End); true consumes the key.
  uint32_t AddKeyHook(KeyHook hook, int priority = kKeyHookPrograms) {
    return manager_->AddKeyHook(std::move(hook), priority);
  }
  // Brings the home screen up (the start button, the End key of a phone
  // at rest).
  void ShowHome();
  // The Start menu's shortcuts the home screen shows, read again now.
  // UI thread.
  const std::vector<HomeShortcut>& RefreshShortcuts();
  // The windows of the home screen's shortcuts, in the order of RefreshShortcuts().
  const std::vector<WindowHandle>& ShortcutWindows() const { return shortcutWindows_; }

  // --- Pictures

  // What the screen shows now.
  QImage Screenshot();
  bool SaveScreenshot(const std::string& path);
  // The whole handset as the desktop shows it.
  QImage FrameImage();

 private:
  class CurrentClock;

  Device& device_;
  std::unique_ptr<CurrentClock> clock_;
  TaskBarStatusSource status_;
  const PhoneTheme theme_;
  std::unique_ptr<PhoneFrame> frame_;
  std::unique_ptr<WindowManager> manager_;
  std::unique_ptr<ScreenShell> shell_;
  HomeScreen* homeWidget_ = nullptr;
  WindowHandle home_ = kNoWindow;
  std::vector<HomeShortcut> shortcuts_;
  std::vector<WindowHandle> shortcutWindows_;
  // The Start menu is read again while the phone runs: programs add to it.
  QTimer shortcutsRefresh_;
  uint32_t statusListener_ = 0;
};

// Builds the phone's screen and shows it on the desktop.
std::unique_ptr<PhoneScreen> ShowPhoneFrame(Device& device);

}  // namespace orvane::device
