// The task bar "HHTaskBar" across the top of the screen: the start button,
// the foreground window's title (or the operator), the programs' tray
// icons, signal or flight mode, the phone's clock and the Done button.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "device/screen/phone_theme.h"
#include "device/screen/task_bar_status.h"
#include "platform/clock.h"
#include "platform/shell_ui.h"

namespace orvane::device {

class TaskBar : public QWidget {
 public:
  // How often the clock is read again.
  static constexpr int kClockRefreshMs = 2000;

  TaskBar(const PhoneTheme& theme, const Clock& clock, const TaskBarStatusSource& status);

  void SetTitle(const QString& title);
  void SetTrayIcons(const std::vector<TrayIcon>& icons);
  void SetDoneVisible(bool visible);
  void SetStartVisible(bool visible);

  struct Hit {
    enum class Part { None, Start, Tray, Done } part = Part::None;
    size_t trayIndex = 0;
  };
  // What lies under a point of the bar (bar pixels).
  Hit HitTest(QPoint point) const;
  // "HH:MM" of the phone's local time.
  QString ClockText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Layout {
    QRectF start;
    QRectF title;
    std::vector<QRectF> tray;
    QRectF status;
    QRectF clock;
    QRectF done;
  };
  Layout Arrange() const;

  const PhoneTheme theme_;
  const Clock& clock_;
  const TaskBarStatusSource& status_;
  QTimer refresh_;
  QString title_;
  std::vector<QImage> tray_;
  bool doneVisible_ = false;
  bool startVisible_ = true;
};

}  // namespace orvane::device
