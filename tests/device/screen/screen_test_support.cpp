/*
 * Helpers for the screen tests. EnsureApplication creates a single QApplication, using the
 * offscreen platform unless QT_QPA_PLATFORM is already set, and it must run before any widget is
 * made. WaitUntil keeps the UI thread's events running while a test waits for a condition.
 * MessageLog records, under its mutex, each message its procedures receive before they answer it.
 * The remaining functions build a coloured widget, write a bitmap as PNG, and choose the folder
 * for screenshots.
 */
#include "tests/device/screen/screen_test_support.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPalette>
#include <QThread>
#include <cstdlib>
#include <filesystem>

namespace orvane::test {

void EnsureApplication() {
  if (QCoreApplication::instance()) return;
  // These are static because QApplication keeps a reference to argc and uses argv. The application
  // object is never deleted, so it lasts for the whole process.
  static int argc = 1;
  static char name[] = "orvane_screen_tests";
  static char* argv[] = {name, nullptr};
  // An existing QT_QPA_PLATFORM is kept, so a run can still pick another platform.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  new QApplication(argc, argv);
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    // The time is only checked after done() fails, so a condition that already holds returns true
    // even with a zero limit.
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Deferred deletes are flushed on each round, so widgets queued with deleteLater are destroyed
    // while the test waits.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(1);
  }
  return true;
}

WindowProcedure MessageLog::Procedure(std::function<int64_t(const Message&)> answer) {
  // The procedure captures this, so the log must outlive every window that uses it.
  return [this, answer](const Message& message) -> int64_t {
    {
      std::lock_guard lock(mutex_);
      messages_.push_back(message);
    }
    return answer ? answer(message) : 0;
  };
}

std::vector<Message> MessageLog::All() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

std::vector<Message> MessageLog::Of(uint32_t message) const {
  std::vector<Message> out;
  // Filtering works on the copy returned by All(), so the lock is not held during the loop.
  for (const Message& m : All()) {
    if (m.message == message) out.push_back(m);
  }
  return out;
}

std::vector<Message> MessageLog::For(WindowHandle window, uint32_t message) const {
  std::vector<Message> out;
  for (const Message& m : All()) {
    if (m.window == window && m.message == message) out.push_back(m);
  }
  return out;
}

void MessageLog::Clear() {
  std::lock_guard lock(mutex_);
  messages_.clear();
}

QWidget* ColourWidget(uint32_t rgb) {
  auto* widget = new QWidget;
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, QColor::fromRgb(rgb));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
  return widget;
}

bool SaveBitmap(const Bitmap& bitmap, const std::string& path) {
  QImage image(bitmap.width, bitmap.height, QImage::Format_ARGB32);
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) image.setPixel(x, y, bitmap.At(x, y));
  }
  return image.save(QString::fromStdString(path), "PNG");
}

std::string ScreenshotPath(const std::string& name) {
  const char* dir = std::getenv("ORVANE_SCREENSHOT_DIR");
  std::filesystem::path folder =
      dir ? std::filesystem::path(dir)
          : std::filesystem::temp_directory_path() / "orvane-screen-tests";
  std::filesystem::create_directories(folder);
  return (folder / name).string();
}

}  // namespace orvane::test
