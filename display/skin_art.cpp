/*
 * Drawing helpers for the program's own skin pictures. ArtCanvas provides a transparent
 * premultiplied image with a painter already begun and scaled on it, so each Draw function can
 * work in layout coordinates. Each Draw function saves and restores the painter, so pens, brushes,
 * clips and transforms do not carry over into the next call. HardenEdges then turns the
 * antialiased result into an opaque image in which uncovered pixels hold a key colour.
 */
#include "display/skin_art.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

namespace orvane {

ArtCanvas::ArtCanvas(int width, int height, int scale)
    : image(width * scale, height * scale, QImage::Format_ARGB32_Premultiplied) {
  // Starting transparent gives antialiased edges a partial alpha, which HardenEdges later reads as
  // coverage.
  image.fill(Qt::transparent);
  painter.begin(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // The scale is set after begin() because begin() resets the painter's settings to their
  // defaults.
  painter.scale(scale, scale);
}

QImage HardenEdges(const QImage& drawn, QColor key) {
  // Leaving the premultiplied form makes the colour of a half-covered pixel its real colour rather
  // than one darkened by its alpha.
  QImage argb = drawn.convertToFormat(QImage::Format_ARGB32);
  QImage out(argb.size(), QImage::Format_RGB32);
  const QRgb keyPixel = key.rgb();
  for (int y = 0; y < argb.height(); ++y) {
    const auto* source = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < argb.width(); ++x) {
      const QRgb p = source[x];
      // An alpha of 128 or more counts as covered. For example, a 60% covered edge pixel becomes
      // fully opaque in its own colour, while a 40% covered one becomes the key colour.
      QRgb opaque = qAlpha(p) >= 128 ? (p | 0xFF000000u) : keyPixel;
      // A colour of the picture that happens to equal the key would be cut
      // out; move it by one step of blue.
      if (qAlpha(p) >= 128 && (opaque & 0xFFFFFF) == (keyPixel & 0xFFFFFF)) opaque ^= 0x1;
      line[x] = opaque;
    }
  }
  return out;
}

void DrawCard(QPainter& painter, const QRectF& rect, qreal radius, QColor top, QColor bottom,
              QColor border) {
  // The gradient runs from the top edge to the bottom edge, so the fill colour depends only on y.
  QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
  fill.setColorAt(0, top);
  fill.setColorAt(1, bottom);
  painter.save();
  painter.setPen(QPen(border, 1));
  painter.setBrush(fill);
  // The half-pixel inset puts the one-pixel border's centre inside rect, so the stroke is not
  // clipped on its outer side.
  painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  painter.restore();
}

void DrawSheen(QPainter& painter, const QRectF& rect, qreal radius, int strength) {
  // The sheen fades out at 55% of the height, the same line where the upper rectangle below cuts
  // the card.
  QLinearGradient sheen(rect.topLeft(), QPointF(rect.left(), rect.top() + rect.height() * 0.55));
  sheen.setColorAt(0, QColor(255, 255, 255, strength));
  sheen.setColorAt(1, QColor(255, 255, 255, 0));
  QPainterPath card;
  card.addRoundedRect(rect.adjusted(1, 1, -1, -1), radius, radius);
  QPainterPath upper;
  upper.addRect(QRectF(rect.left(), rect.top(), rect.width(), rect.height() * 0.55));
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(sheen);
  // Intersecting the inset rounded card with the upper rectangle keeps the rounded top corners and
  // gives the sheen a straight lower edge.
  painter.drawPath(card.intersected(upper));
  painter.restore();
}

void DrawPhotoPlace(QPainter& painter, const QRectF& rect, QColor background, QColor figure,
                    QColor frame) {
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(background);
  painter.drawRect(rect);
  // A head and shoulders, clipped to the frame.
  painter.setClipRect(rect);
  painter.setBrush(figure);
  const qreal w = rect.width();
  const qreal h = rect.height();
  const QPointF head(rect.center().x(), rect.top() + h * 0.40);
  // For a 60 x 60 frame the head is centred 24 below the top, with radii of 11.4 and 12.6.
  painter.drawEllipse(head, w * 0.19, h * 0.21);
  // The shoulders' ellipse is centred 12% of the height below the frame, so the clip shows only
  // its upper part.
  painter.drawEllipse(QPointF(rect.center().x(), rect.bottom() + h * 0.12), w * 0.40, h * 0.40);
  // Clipping is turned off before the frame is drawn so that the outline is not cut.
  painter.setClipping(false);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(frame, 1));
  painter.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
  painter.restore();
}

void DrawHandset(QPainter& painter, const QRectF& box, QColor colour, bool hangUp) {
  // A handset in a 24 x 24 box: two ear and mouth pieces joined by a curved grip.
  QPainterPath path;
  path.moveTo(4.5, 2.5);
  path.cubicTo(6.5, 1.5, 8.5, 2.0, 9.2, 3.4);
  path.lineTo(10.6, 7.2);
  path.cubicTo(11.0, 8.4, 10.4, 9.5, 9.3, 10.0);
  path.lineTo(7.9, 10.7);
  path.cubicTo(8.9, 13.3, 10.7, 15.1, 13.3, 16.1);
  path.lineTo(14.0, 14.7);
  path.cubicTo(14.5, 13.6, 15.6, 13.0, 16.8, 13.4);
  path.lineTo(20.6, 14.8);
  path.cubicTo(22.0, 15.5, 22.5, 17.5, 21.5, 19.5);
  path.cubicTo(20.5, 21.5, 18.0, 22.5, 15.5, 21.8);
  path.cubicTo(9.0, 19.8, 4.2, 15.0, 2.2, 8.5);
  path.cubicTo(1.5, 6.0, 2.5, 3.5, 4.5, 2.5);
  path.closeSubpath();
  painter.save();
  // Order of the transforms: move to the box centre, scale the 24-unit design to the box (a 48 x
  // 48 box gives a factor of 2), optionally rotate about that centre, then shift the design's
  // centre (12, 12) to the origin.
  painter.translate(box.center());
  painter.scale(box.width() / 24.0, box.height() / 24.0);
  // Positive angles turn clockwise on screen in Qt's y-down coordinates.
  if (hangUp) painter.rotate(135);
  painter.translate(-12, -12);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawPath(path);
  painter.restore();
}

void DrawRingWaves(QPainter& painter, QPointF from, qreal size, QColor colour) {
  painter.save();
  painter.setBrush(Qt::NoBrush);
  for (int i = 1; i <= 3; ++i) {
    // The radii are a third, two thirds and all of size; for a size of 12 they are 4, 8 and 12.
    const qreal r = size * i / 3.0;
    QColor c = colour;
    // Each outer arc is fainter, with alpha factors of 1, 0.78 and 0.56.
    c.setAlphaF(colour.alphaF() * (1.0 - 0.22 * (i - 1)));
    painter.setPen(QPen(c, size / 8.0, Qt::SolidLine, Qt::RoundCap));
    // Arc angles are in sixteenths of a degree, counted from 3 o'clock, so this draws from -40 to
    // +40 degrees: an 80-degree arc facing right.
    painter.drawArc(QRectF(from.x() - r, from.y() - r, 2 * r, 2 * r), -40 * 16, 80 * 16);
  }
  painter.restore();
}

void DrawPin(QPainter& painter, const QRectF& box, QColor colour) {
  const qreal w = box.width();
  const qreal h = box.height();
  QPainterPath pin;
  const QPointF tip(box.center().x(), box.bottom());
  const qreal r = w / 2;
  // The round head has a radius of half the width and is centred one radius below the top, so it
  // touches the top and both sides of the box.
  const QPointF centre(box.center().x(), box.top() + r);
  pin.moveTo(tip);
  pin.cubicTo(QPointF(centre.x() - r * 0.4, tip.y() - h * 0.25),
              QPointF(centre.x() - r, centre.y() + r * 0.6), QPointF(centre.x() - r, centre.y()));
  // Starting at the left point (180 degrees), a sweep of -180 degrees passes over the top to the
  // right point.
  pin.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 180, -180);
  pin.cubicTo(QPointF(centre.x() + r, centre.y() + r * 0.6),
              QPointF(centre.x() + r * 0.4, tip.y() - h * 0.25), tip);
  pin.addEllipse(centre, r * 0.4, r * 0.4);
  // The inner circle, added to the same path under the odd-even rule, becomes a hole.
  pin.setFillRule(Qt::OddEvenFill);
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawPath(pin);
  painter.restore();
}

void DrawRoundButton(QPainter& painter, const QRectF& rect, QColor light, QColor dark) {
  // The light centre sits high, at 30% of the height, with a radius of 75% of the width, so the
  // lower part reaches the dark colour.
  QRadialGradient fill(QPointF(rect.center().x(), rect.top() + rect.height() * 0.3),
                       rect.width() * 0.75);
  fill.setColorAt(0, light);
  fill.setColorAt(1, dark);
  painter.save();
  painter.setPen(QPen(dark.darker(130), 1));
  painter.setBrush(fill);
  painter.drawEllipse(rect.adjusted(0.5, 0.5, -0.5, -0.5));
  QLinearGradient sheen(rect.topLeft(), QPointF(rect.left(), rect.center().y()));
  sheen.setColorAt(0, QColor(255, 255, 255, 150));
  sheen.setColorAt(1, QColor(255, 255, 255, 0));
  painter.setPen(Qt::NoPen);
  painter.setBrush(sheen);
  // The highlight spans the middle 70% of the width and starts 1.5 below the top, so it stays
  // inside the outline.
  painter.drawEllipse(QRectF(rect.left() + rect.width() * 0.15, rect.top() + 1.5,
                             rect.width() * 0.7, rect.height() * 0.48));
  painter.restore();
}

}  // namespace orvane
