/*
 * Paints and drives the handset's keys. Each PhoneKey is a Qt button that reports its virtual key
 * to the shared sink on press and release. It reads the sink through a pointer at that moment, so
 * an empty sink sends nothing. Its look depends on its kind: green or red with a handset icon for
 * Talk and End, a bar for the soft keys, the label and letters for the digits. DirectionPad maps a
 * mouse press through KeyAt to one of five keys. It keeps that key in down_, so the release
 * reports the same key wherever the pointer ends, and paint lights the pressed part.
 */
#include "device/screen/phone_keys.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include "device/screen/shell_icons.h"
#include "platform/window_messages.h"

namespace orvane::device {
namespace {

QFont KeyFont(qreal pixels, bool bold) {
  QFont font(QStringLiteral("DejaVu Sans"));
  // Clamped to at least 1, so a tiny key still gets a positive pixel size.
  font.setPixelSize(std::max(1, qRound(pixels)));
  font.setBold(bold);
  return font;
}

}  // namespace

PhoneKey::PhoneKey(Kind kind, uint8_t virtualKey, QString label, QString letters, KeySink* sink,
                   QWidget* parent)
    : QAbstractButton(parent), kind_(kind), virtualKey_(virtualKey), letters_(std::move(letters)) {
  setText(std::move(label));
  // A click on a key leaves Qt's keyboard focus where it was.
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
  connect(this, &QAbstractButton::pressed, this, [this, sink] {
    // The sink is dereferenced at each press, so the frame can set or clear it after the key is
    // built.
    if (*sink) (*sink)(virtualKey_, true);
  });
  connect(this, &QAbstractButton::released, this, [this, sink] {
    if (*sink) (*sink)(virtualKey_, false);
  });
}

void PhoneKey::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
  // The corner radius is 42% of the shorter side: a 30-high key has r 28 high and a radius near
  // 11.8, nearly a pill.
  const qreal radius = std::min(r.height(), r.width()) * 0.42;
  QColor top;
  QColor bottom;
  switch (kind_) {
    case Kind::Talk:
      top = QColor(0x5C, 0xC8, 0x5E);
      bottom = QColor(0x2C, 0x8A, 0x34);
      break;
    case Kind::End:
      top = QColor(0xEE, 0x5A, 0x52);
      bottom = QColor(0xB0, 0x24, 0x22);
      break;
    case Kind::Soft:
    case Kind::Digit:
      top = QColor(0x5A, 0x5F, 0x68);
      bottom = QColor(0x34, 0x38, 0x3F);
      break;
  }
  if (isDown()) {
    // A pressed key darkens both ends of its gradient.
    top = top.darker(125);
    bottom = bottom.darker(125);
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0, 70));
  painter.drawRoundedRect(r.translated(0, 1.5), radius, radius);
  QLinearGradient face(r.topLeft(), r.bottomLeft());
  face.setColorAt(0, top);
  face.setColorAt(1, bottom);
  painter.setBrush(face);
  painter.setPen(QPen(bottom.darker(140), 1));
  painter.drawRoundedRect(r, radius, radius);
  painter.setPen(QPen(QColor(255, 255, 255, 50), 1));
  painter.setBrush(Qt::NoBrush);
  // The highlight covers only the upper half of the face.
  painter.drawRoundedRect(r.adjusted(1, 1, -1, -r.height() / 2), radius * 0.8, radius * 0.8);

  const QColor ink(0xF4, 0xF5, 0xF7);
  switch (kind_) {
    case Kind::Talk:
    case Kind::End: {
      const qreal size = r.height() * 0.85;
      const QRectF icon(r.center().x() - size / 2, r.center().y() - size / 2, size, size);
      // Talk and End share one icon, passed different angles (-35 and 0).
      DrawHandset(painter, icon, kind_ == Kind::Talk ? -35 : 0, ink);
      break;
    }
    case Kind::Soft: {
      painter.setPen(QPen(ink, std::max<qreal>(2, r.height() / 9), Qt::SolidLine, Qt::RoundCap));
      const qreal half = r.width() * 0.18;
      painter.drawLine(QPointF(r.center().x() - half, r.center().y()),
                       QPointF(r.center().x() + half, r.center().y()));
      break;
    }
    case Kind::Digit: {
      painter.setPen(ink);
      painter.setFont(KeyFont(r.height() * 0.5, true));
      // With letters, the digit is right-aligned in the left 46% and the letters are left-aligned
      // from 52%; keys without letters ('1', '*', '#') centre their label.
      const QRectF digit =
          letters_.isEmpty() ? r : QRectF(r.left(), r.top(), r.width() * 0.46, r.height());
      painter.drawText(
          digit, letters_.isEmpty() ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter, text());
      if (!letters_.isEmpty()) {
        painter.setPen(QColor(0xC9, 0xCE, 0xD6));
        painter.setFont(KeyFont(r.height() * 0.3, false));
        painter.drawText(QRectF(r.left() + r.width() * 0.52, r.top(), r.width() * 0.46, r.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, letters_);
      }
      break;
    }
  }
}

DirectionPad::DirectionPad(KeySink* sink, QWidget* parent) : QWidget(parent), sink_(sink) {
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
}

// Worked example on a 70×70 pad: the radius is 35 and Return is within 14 of the centre. The point
// (35, 10) gives d = (0, -25), distance 25, |dx| < |dy| and dy < 0, so Up. Beyond 35 gives 0. A
// diagonal tie (|dx| == |dy|) goes to Up or Down.
uint8_t DirectionPad::KeyAt(QPointF point) const {
  const QPointF c = QRectF(rect()).center();
  const qreal radius = std::min(width(), height()) / 2.0;
  const QPointF d = point - c;
  const qreal distance = std::hypot(d.x(), d.y());
  if (distance > radius) return 0;
  if (distance < radius * 0.4) return wm::kVkReturn;
  if (std::abs(d.x()) > std::abs(d.y())) return d.x() > 0 ? wm::kVkRight : wm::kVkLeft;
  return d.y() > 0 ? wm::kVkDown : wm::kVkUp;
}

void DirectionPad::mousePressEvent(QMouseEvent* event) {
  down_ = KeyAt(event->position());
  // A press outside the circle stores 0, so neither the press nor the later release reaches the
  // sink.
  if (down_ && *sink_) (*sink_)(down_, true);
  update();
}

void DirectionPad::mouseReleaseEvent(QMouseEvent*) {
  // Reports the key stored at the press, not the key under the release point.
  if (down_ && *sink_) (*sink_)(down_, false);
  down_ = 0;
  update();
}

void DirectionPad::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
  const QPointF c = r.center();
  const qreal radius = std::min(r.width(), r.height()) / 2;

  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0, 70));
  painter.drawEllipse(c + QPointF(0, 1.5), radius, radius);
  QRadialGradient ring(c - QPointF(0, radius * 0.4), radius * 1.4);
  ring.setColorAt(0, QColor(0x70, 0x76, 0x80));
  ring.setColorAt(1, QColor(0x30, 0x34, 0x3A));
  painter.setBrush(ring);
  painter.setPen(QPen(QColor(0x22, 0x25, 0x2A), 1));
  painter.drawEllipse(c, radius, radius);

  // The pressed part lights up.
  if (down_ && down_ != wm::kVkReturn) {
    const qreal start = down_ == wm::kVkRight  ? -45
                        : down_ == wm::kVkUp   ? 45
                        : down_ == wm::kVkLeft ? 135
                                               : 225;
    QPainterPath slice;
    slice.moveTo(c);
    slice.arcTo(QRectF(c.x() - radius, c.y() - radius, radius * 2, radius * 2), start, 90);
    slice.closeSubpath();
    painter.fillPath(slice, QColor(255, 255, 255, 45));
  }

  const QColor ink(0xE8, 0xEA, 0xEE);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ink);
  const qreal arrow = radius * 0.13;
  const qreal reach = radius * 0.72;
  // One triangle is drawn pointing up, then rotated by 90° steps to make the four arrows.
  for (int i = 0; i < 4; ++i) {
    painter.save();
    painter.translate(c);
    painter.rotate(90.0 * i);
    QPainterPath tip;
    tip.moveTo(0, -reach - arrow);
    tip.lineTo(arrow * 1.2, -reach + arrow * 0.4);
    tip.lineTo(-arrow * 1.2, -reach + arrow * 0.4);
    tip.closeSubpath();
    painter.drawPath(tip);
    painter.restore();
  }

  // Drawn at 0.4 of the painted radius, in line with the Return zone KeyAt measures at 0.4 of the
  // widget's half-size.
  const qreal centre = radius * 0.4;
  QLinearGradient button(c - QPointF(0, centre), c + QPointF(0, centre));
  const bool pressed = down_ == wm::kVkReturn;
  button.setColorAt(0, pressed ? QColor(0x4A, 0x4F, 0x58) : QColor(0x80, 0x86, 0x90));
  button.setColorAt(1, pressed ? QColor(0x2A, 0x2E, 0x34) : QColor(0x4A, 0x4F, 0x58));
  painter.setBrush(button);
  painter.setPen(QPen(QColor(0x22, 0x25, 0x2A), 1));
  painter.drawEllipse(c, centre, centre);
}

}  // namespace orvane::device
