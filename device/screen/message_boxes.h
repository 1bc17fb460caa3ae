// Message boxes: a modal window of class "Dialog" (the class of the
// phone's dialogs) titled with the caption, owned by the asking window and
// modal to that window's program, with its buttons on the soft keys. The
// answer returns to the caller; a caller on another thread waits while the
// UI thread goes on.
#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "device/screen/menu_bars.h"
#include "device/screen/phone_theme.h"
#include "device/screen/screen_window_system.h"

namespace orvane::device {

// The window class of a message box.
inline constexpr char16_t kMessageBoxClass[] = u"Dialog";

// A message box on the screen, as the user sees it.
struct MessageBoxState {
  WindowHandle window = kNoWindow;
  std::u16string caption;
  std::u16string text;
  // Each button's answer (kAnswerOk, ...) and caption, left soft key first.
  std::vector<std::pair<int, std::u16string>> buttons;
};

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

  // The boxes open now, the latest first. UI thread.
  std::vector<MessageBoxState> Open() const;
  // Answers a box as its button would; false when it has no such button.
  // UI thread.
  bool Answer(WindowHandle box, int answer);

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
  // UI thread: the boxes open, in the order they opened.
  std::map<WindowHandle, MessageBoxState> open_;
  std::vector<WindowHandle> openOrder_;
};

}  // namespace orvane::device
