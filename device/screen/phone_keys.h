// The handset's hardware keys on the desktop: soft keys, Talk, End, the
// digits and the direction pad. Each tells its key sink when it goes down
// and up.
#pragma once

#include <QAbstractButton>
#include <QWidget>
#include <cstdint>
#include <functional>

namespace orvane::device {

// Receives the phone's virtual key and whether it went down or up.
using KeySink = std::function<void(uint8_t virtualKey, bool down)>;

class PhoneKey : public QAbstractButton {
 public:
  enum class Kind { Soft, Talk, End, Digit };

  PhoneKey(Kind kind, uint8_t virtualKey, QString label, QString letters, KeySink* sink,
           QWidget* parent);
  uint8_t virtualKey() const { return virtualKey_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Kind kind_;
  uint8_t virtualKey_;
  QString letters_;
};

// The round direction pad with Enter in its middle.
class DirectionPad : public QWidget {
 public:
  DirectionPad(KeySink* sink, QWidget* parent);
  // The key of the part under a point (0 outside the pad).
  uint8_t KeyAt(QPointF point) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  KeySink* sink_;
  uint8_t down_ = 0;
};

}  // namespace orvane::device
