// What the display benchmarks share: a portrait photo, noting the paint that
// puts a caller's photo on the screen, and percentiles of the times taken.
#pragma once

#include <QApplication>
#include <QBuffer>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "display/caller_view.h"
#include "display/caller_window.h"

namespace orvane::bench {

// A camera-sized portrait as a JPEG file's bytes.
inline std::vector<uint8_t> PortraitJpeg() {
  QImage image(480, 640, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(image.rect(), QColor(0xD8, 0x8A, 0x4A));
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x2E, 0x3A, 0x5C));
  painter.drawEllipse(QPointF(240, 672), 216, 243);
  painter.setBrush(QColor(0xF1, 0xCF, 0xB0));
  painter.drawEllipse(QPointF(240, 269), 106, 166);
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 90);
  return {bytes.begin(), bytes.end()};
}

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
