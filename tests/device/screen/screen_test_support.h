// Shared pieces of the screen tests: the application on the offscreen
// platform, waiting for conditions while the UI thread runs, and windows
// that record their messages.
#pragma once

#include <QWidget>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/imaging.h"
#include "platform/shell_ui.h"
#include "platform/window_system.h"

namespace orvane::test {

// The process's QApplication (made on first use).
void EnsureApplication();

// Runs the UI thread's events until done() holds or the time is up.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(5));

// Collects the messages of the windows it serves; safe from any thread.
class MessageLog {
 public:
  // A procedure that records, then answers with answer(message) (0 when
  // no answer function is given).
  WindowProcedure Procedure(std::function<int64_t(const Message&)> answer = {});
  std::vector<Message> All() const;
  // The messages of one number, in order.
  std::vector<Message> Of(uint32_t message) const;
  std::vector<Message> For(WindowHandle window, uint32_t message) const;
  size_t Count(uint32_t message) const { return Of(message).size(); }
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Message> messages_;
};

inline constexpr uint32_t kRed = 0xFF0000;

// A menu item that sends command when chosen.
inline MenuItem MenuEntry(uint32_t command, std::u16string text, bool grayed = false) {
  MenuItem item;
  item.command = command;
  item.text = std::move(text);
  item.grayed = grayed;
  return item;
}

// A widget filled with one colour.
QWidget* ColourWidget(uint32_t rgb);

// Writes a bitmap as PNG (for screenshots a person looks at).
bool SaveBitmap(const Bitmap& bitmap, const std::string& path);
// Where screenshots of the tests go: $ORVANE_SCREENSHOT_DIR, or a folder
// under the system's temporary folder.
std::string ScreenshotPath(const std::string& name);

}  // namespace orvane::test
