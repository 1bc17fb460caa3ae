// The widget of a caller window: it only paints, through a function its
// window gives it. Taps, keys and timers reach the window's procedure
// through the window system, not through this widget.
#pragma once

#include <QWidget>
#include <functional>

namespace orvane {

class CallerView : public QWidget {
 public:
  using PaintFunction = std::function<void(QPainter&, const QRect& dirty)>;
  explicit CallerView(PaintFunction paint);
  // Stops painting through the window (which is going away).
  void Detach() { paint_ = nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PaintFunction paint_;
};

}  // namespace orvane
