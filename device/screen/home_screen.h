// The phone's home screen ("today"): the bottom-most window of class
// "DesktopExplorerWindow" with the time and date, the network and the
// count of missed calls from the phone's state in the registry.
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
  // The rows under the task bar start here (the window itself covers the
  // whole screen so that a hidden task bar leaves no gap).
  void SetTop(int top);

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
};

}  // namespace orvane::device
