// Message boxes: a modal window of class "Dialog" (the class of the
// phone's dialogs) titled with the caption, owned by the asking window and
// modal to that window's program, with its buttons on the soft keys. The
// answer returns to the caller; a caller on another thread waits while the
// UI thread goes on.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "device/screen/menu_bars.h"
#include "device/screen/phone_theme.h"
#include "device/screen/screen_window_system.h"

namespace orvane::device {

// The window class of a message box.
inline constexpr char16_t kMessageBoxClass[] = u"Dialog";

class MessageBoxes {
 public:
  MessageBoxes(ScreenWindowSystem& shellWindows, MenuBars& menuBars, const PhoneTheme& theme);
  // Answers the boxes still open (as their cancelling button) and releases
  // the threads waiting for them.
  ~MessageBoxes();
  MessageBoxes(const MessageBoxes&) = delete;
  MessageBoxes& operator=(const MessageBoxes&) = delete;

  // As ShellUi::MessageBox; 0 when no box could be shown.
  int Show(WindowHandle owner, std::u16string_view text, std::u16string_view caption,
           uint32_t style);

 private:
  struct Waiter;
  // Opens the box on the UI thread; done gets the answer once.
  bool Open(WindowHandle owner, const std::u16string& text, const std::u16string& caption,
            uint32_t style, std::function<void(int)> done);

  ScreenWindowSystem& windows_;
  MenuBars& menuBars_;
  const PhoneTheme& theme_;
  std::mutex mutex_;
  std::set<std::shared_ptr<Waiter>> waiting_;
  std::set<WindowHandle> open_;  // UI thread
};

}  // namespace orvane::device
