/*
 * Draws the shell's icons with QPainter: signal bars, a mirrored outline, a start ring, a
 * keyboard, a handset and the message-box symbols. Each routine sizes its shape from the given
 * rectangle and wraps its drawing in save() and restore(), so the caller's pen, brush, font and
 * transform come back unchanged. UnitSquare maps points in [-1, 1] onto the rectangle's largest
 * centred square, which keeps those icons square in a wide or tall rectangle. MessageSymbolOf()
 * turns style bits into a symbol that DrawMessageSymbol() draws.
 */
#include "device/screen/shell_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>

namespace orvane::device {
namespace {

// Maps a point of the unit square [-1, 1] onto the rectangle's largest
// centred square.
class UnitSquare {
 public:
  // For example, a 40×20 rectangle at the origin gives a centre of (20, 10) and a half of 10, so
  // (-1, -1) maps to (10, 0) and (1, 1) maps to (30, 20).
  explicit UnitSquare(const QRectF& rect)
      : centre_(rect.center()), half_(std::min(rect.width(), rect.height()) / 2) {}
  QPointF operator()(qreal x, qreal y) const { return centre_ + QPointF(x * half_, y * half_); }
  qreal Size(qreal units) const { return units * half_; }

 private:
  QPointF centre_;
  qreal half_;
};

}  // namespace

void DrawSignalBars(QPainter& painter, const QRectF& rect, int bars, bool registered,
                    const QColor& colour) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  // Each gap is a third of one bar slot, and the bar width is whatever makes N bars and N−1 gaps
  // fill the width exactly. For example, if kMaxSignalBars were 4 and the width 24, the gap would
  // be 2 and each bar 4.5 wide.
  const qreal gap = rect.width() / (kMaxSignalBars * 3.0);
  const qreal width = (rect.width() - gap * (kMaxSignalBars - 1)) / kMaxSignalBars;
  QColor dim = colour;
  dim.setAlphaF(0.35);
  for (int i = 0; i < kMaxSignalBars; ++i) {
    // Bar i is (i+1)/N of the height and stands on the bottom edge, so the bars rise in steps and
    // the last one is full height.
    const qreal height = rect.height() * (i + 1) / kMaxSignalBars;
    const QRectF bar(rect.left() + i * (width + gap), rect.bottom() - height, width, height);
    // A bar is lit only when registered and below the bars count. A count of zero or less lights
    // none, and a count above the maximum lights all.
    painter.setBrush(registered && i < bars ? colour : dim);
    painter.drawRoundedRect(bar, width / 4, width / 4);
  }
  if (!registered) {
    QPen pen(colour, std::max<qreal>(1.2, rect.height() / 9), Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    // The cross covers the top-left 45% of the rectangle, where the short bars leave empty space.
    const QRectF cross(rect.left(), rect.top(), rect.width() * 0.45, rect.height() * 0.45);
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
  }
  painter.restore();
}

void DrawPlane(QPainter& painter, const QRectF& rect, const QColor& colour) {
  const UnitSquare u(rect);
  // The points run down the right half of the outline, from the top point on the axis to the
  // bottom point on the axis.
  static constexpr qreal kRight[][2] = {
      {0.00, -0.95}, {0.11, -0.82}, {0.11, -0.22}, {0.92, 0.22}, {0.92, 0.38},
      {0.11, 0.12},  {0.10, 0.60},  {0.38, 0.80},  {0.38, 0.93}, {0.00, 0.82},
  };
  QPolygonF plane;
  for (const auto& p : kRight) plane << u(p[0], p[1]);
  // Walks back from the second-to-last point to index 1 and negates x, so the left half mirrors
  // the right without repeating the two points that lie on the axis. With 10 points, i goes from 8
  // down to 1.
  for (int i = static_cast<int>(std::size(kRight)) - 2; i > 0; --i) {
    plane << u(-kRight[i][0], kRight[i][1]);
  }
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawPolygon(plane);
  painter.restore();
}

void DrawStartButton(QPainter& painter, const QRectF& rect, const QColor& colour) {
  const UnitSquare u(rect);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // The ring's stroke is never thinner than 1.5 pixels, so it stays visible in a small rectangle.
  painter.setPen(QPen(colour, std::max<qreal>(1.5, u.Size(0.16))));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(u(0, 0), u.Size(0.78), u.Size(0.78));
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawEllipse(u(0, 0), u.Size(0.34), u.Size(0.34));
  painter.restore();
}

void DrawKeyboard(QPainter& painter, const QRectF& rect, const QColor& colour) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal line = std::max<qreal>(1.0, rect.height() / 10);
  const QRectF body =
      rect.adjusted(line / 2, rect.height() * 0.15, -line / 2, -rect.height() * 0.1);
  painter.setPen(QPen(colour, line));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(body, line * 1.5, line * 1.5);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  // The body is nine key-widths across. The keys start at 1, 3, 5 and 7 key-widths, so there are
  // four keys with a one-key gap between them and a one-key margin on each side.
  const qreal key = body.width() / 9;
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 4; ++col) {
      painter.drawRect(QRectF(body.left() + key * (1 + col * 2),
                              body.top() + body.height() * (0.22 + row * 0.25), key, key * 0.8));
    }
  }
  // The wide bar runs from 2.5 to 6.5 key-widths, which centres it in the nine-wide body.
  painter.drawRect(
      QRectF(body.left() + key * 2.5, body.top() + body.height() * 0.74, key * 4, key * 0.7));
  painter.restore();
}

void DrawHandset(QPainter& painter, const QRectF& rect, qreal angle, const QColor& colour) {
  const qreal size = std::min(rect.width(), rect.height());
  QPainterPath handset;
  // Lying along the x axis: a gently bowed handle with the two pieces
  // hanging below it.
  const qreal length = size * 0.86;
  const qreal thick = size * 0.2;
  QPainterPath handle;
  handle.moveTo(-length / 2, 0);
  handle.quadTo(0, -thick * 1.3, length / 2, 0);
  handle.lineTo(length / 2, thick);
  handle.quadTo(0, -thick * 0.3, -length / 2, thick);
  handle.closeSubpath();
  handset.addPath(handle);
  const QSizeF piece(thick * 1.55, thick * 1.45);
  handset.addRoundedRect(QRectF(QPointF(-length / 2, thick * 0.35), piece), thick * 0.45,
                         thick * 0.45);
  handset.addRoundedRect(QRectF(QPointF(length / 2 - piece.width(), thick * 0.35), piece),
                         thick * 0.45, thick * 0.45);
  // The handle and the two pieces overlap. Winding fill together with simplified() merges them
  // into one outline, so the antialiasing leaves no seams where they meet.
  handset.setFillRule(Qt::WindingFill);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // The path is built around the origin, then moved to the rectangle's centre, raised by 0.45 of
  // its thickness, and turned by angle degrees.
  painter.translate(rect.center() + QPointF(0, -thick * 0.45));
  painter.rotate(angle);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawPath(handset.simplified());
  painter.restore();
}

MessageSymbol MessageSymbolOf(uint32_t style) {
  // Only the bits under 0xF0 are read; any value other than the four listed gives None.
  switch (style & 0xF0) {
    case 0x10:
      return MessageSymbol::Stop;
    case 0x20:
      return MessageSymbol::Question;
    case 0x30:
      return MessageSymbol::Warning;
    case 0x40:
      return MessageSymbol::Information;
    default:
      return MessageSymbol::None;
  }
}

void DrawMessageSymbol(QPainter& painter, const QRectF& rect, MessageSymbol symbol) {
  // None draws nothing and leaves the painter untouched.
  if (symbol == MessageSymbol::None) return;
  const UnitSquare u(rect);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  QString mark;
  QColor fill;
  QColor ink = Qt::white;
  switch (symbol) {
    case MessageSymbol::Stop:
      fill = QColor(0xD6, 0x32, 0x2E);
      break;
    case MessageSymbol::Question:
      fill = QColor(0x2D, 0x6C, 0xC8);
      mark = QStringLiteral("?");
      break;
    case MessageSymbol::Warning:
      fill = QColor(0xF2, 0xB1, 0x1C);
      ink = QColor(0x30, 0x24, 0x00);
      mark = QStringLiteral("!");
      break;
    case MessageSymbol::Information:
      fill = QColor(0x2D, 0x6C, 0xC8);
      mark = QStringLiteral("i");
      break;
    case MessageSymbol::None:
      break;
  }
  painter.setBrush(fill);
  if (symbol == MessageSymbol::Warning) {
    QPainterPath triangle;
    triangle.moveTo(u(0, -0.92));
    triangle.lineTo(u(0.95, 0.82));
    triangle.lineTo(u(-0.95, 0.82));
    triangle.closeSubpath();
    // The stroke uses the fill colour with round joins, which rounds off the triangle's corners.
    painter.setPen(QPen(fill, u.Size(0.14), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(triangle);
  } else {
    painter.drawEllipse(u(0, 0), u.Size(0.95), u.Size(0.95));
  }
  // Stop draws a cross; each other symbol draws its mark as bold text.
  if (symbol == MessageSymbol::Stop) {
    painter.setPen(QPen(ink, u.Size(0.2), Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(u(-0.4, -0.4), u(0.4, 0.4));
    painter.drawLine(u(0.4, -0.4), u(-0.4, 0.4));
  } else {
    QFont font = painter.font();
    font.setBold(true);
    // The text size scales with the square: 1.3 half-widths, or 1.1 for Warning, which must fit
    // inside the triangle.
    font.setPixelSize(static_cast<int>(u.Size(symbol == MessageSymbol::Warning ? 1.1 : 1.3)));
    painter.setFont(font);
    painter.setPen(ink);
    // The Warning box starts lower, at -0.6, so its mark sits in the wider lower part of the
    // triangle.
    const QRectF box(u(-1, symbol == MessageSymbol::Warning ? -0.6 : -1), u(1, 1));
    painter.drawText(box, Qt::AlignCenter, mark);
  }
  painter.restore();
}

}  // namespace orvane::device
