// The phone's home screen ("today"): the bottom-most window of class
// "DesktopExplorerWindow" with the time and date, the network and the
// count of missed calls from the phone's state in the registry, and under
// them the Start menu's shortcuts (phone_screen.h places them).
#pragma once

#include <QTimer>
#include <QWidget>

#include "device/screen/phone_theme.h"
#include "device/screen/task_bar_status.h"
#include "platform/clock.h"
#include "platform/registry.h"

namespace orvane::device {

inline constexpr char16_t kHomeScreenClass[] = u"DesktopExplorerWindow";

// HKCU "System\State\Phone" "Missed Call Count" (0 when absent).
uint32_t MissedCallCount(Registry& registry);

class HomeScreen : public QWidget {
 public:
  static constexpr int kRefreshMs = 2000;

  HomeScreen(const PhoneTheme& theme, const Clock& clock, Registry& registry,
             const TaskBarStatusSource& status);
  // The rows under the task bar start at top, on a screen of that size
  // (the window itself covers the whole screen so that a hidden task bar
  // leaves no gap).
  void SetLayout(int top, QSize screen);
  // Where the shortcut tiles lie (under the rows), and one tile's place.
  QRect ShortcutArea() const;
  QRect ShortcutTileRect(size_t index) const;
  // How many tiles fit.
  size_t ShortcutTileCount() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void DrawRow(QPainter& painter, const QRectF& row, const QString& title, const QString& detail,
               const QColor& mark, bool handset, const TaskBarStatus& status) const;

  const PhoneTheme theme_;
  const Clock& clock_;
  Registry& registry_;
  const TaskBarStatusSource& status_;
  QTimer refresh_;
  int top_ = 0;
  QSize screen_;
};

}  // namespace orvane::device
