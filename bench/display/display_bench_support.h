// What the display benchmarks share: noting the paint that puts a caller's
// photo on the screen, and percentiles of the times taken.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <algorithm>
#include <vector>

#include "display/caller_view.h"
#include "display/caller_window.h"

namespace orvane::bench {

// Notes when a caller view paints while its window has its photo: when the
// event loop returns from that paint, the photo is on the screen.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(const CallerWindow& window) : window_(window) {
    qApp->installEventFilter(this);
  }
  ~PaintWatch() override { qApp->removeEventFilter(this); }
  bool painted = false;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Paint && dynamic_cast<CallerView*>(object) &&
        !window_.Photo().image.isNull()) {
      painted = true;
    }
    return false;
  }

 private:
  const CallerWindow& window_;
};

inline double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5)];
}

}  // namespace orvane::bench
