// Inner parts of the window manager shared by its source files.
#pragma once

#include <QMouseEvent>
#include <QObject>
#include <QTimerEvent>
#include <QWidget>

#include "device/screen/window_manager.h"

class QEventLoop;

namespace orvane::device {

// kActivate wParam.
inline constexpr uint64_t kActivated = 1;
inline constexpr uint64_t kActivatedByTap = 2;

struct WindowManager::Program {
  std::u16string name;
  std::vector<std::pair<uint32_t, std::shared_ptr<const MessageFilter>>> filters;
  std::vector<std::pair<uint32_t, std::shared_ptr<const IdleHandler>>> idle;
  std::vector<QEventLoop*> loops;  // running RunMessageLoop() calls, innermost last
  bool quitPending = false;
  int quitCode = 0;
};

struct WindowManager::Modal {
  WindowHandle window = kNoWindow;
  std::vector<WindowHandle> disabled;
  std::function<void(int64_t)> ended;
};

// The UI thread's helper object: turns the pointer on the phone's windows
// into messages and runs the windows' timers.
class WindowManager::UiHost : public QObject {
 public:
  explicit UiHost(WindowManager& manager) : manager_(manager) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only widgets get pointer events. The widget check comes first: events
    // that other threads post to the task queue's waker are not read here,
    // since their hand-over through Qt's own lock is invisible to the
    // thread checker.
    if (!watched->isWidgetType()) return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
        type == QEvent::MouseButtonDblClick) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) {
        manager_.OnPointer(static_cast<QWidget*>(watched), type, mouse->position());
      }
    }
    return false;
  }

 protected:
  void timerEvent(QTimerEvent* event) override { manager_.OnTimer(event->timerId()); }

 private:
  WindowManager& manager_;
};

}  // namespace orvane::device
