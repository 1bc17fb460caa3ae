/*
 * Draws the logo on a 64-by-64 grid that the painter scales to any box: a blue gradient tile, a
 * white shield, then a handset over it. AppLogo renders this onto a square image.
 */
#include "ui/app_logo.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace orvane {

void DrawAppLogo(QPainter& painter, const QRectF& box) {
  // save and restore leave the caller's transform, pen and brush as they were.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(box.topLeft());
  painter.scale(box.width() / 64.0, box.height() / 64.0);
  QLinearGradient face(0, 2, 0, 62);
  face.setColorAt(0, QColor(0x4A, 0x90, 0xE8));
  face.setColorAt(1, QColor(0x1C, 0x4C, 0xA8));
  painter.setPen(QPen(QColor(0x16, 0x3C, 0x88), 1));
  painter.setBrush(face);
  // The 2.5 inset keeps the 1-unit outline, centred on the edge, inside the grid.
  painter.drawRoundedRect(QRectF(2.5, 2.5, 59, 59), 13, 13);
  // The shield.
  QPainterPath shield;
  shield.moveTo(32, 10);
  shield.lineTo(50, 17);
  shield.quadTo(50, 41, 32, 54);
  shield.quadTo(14, 41, 14, 17);
  shield.closeSubpath();
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 255, 255, 235));
  painter.drawPath(shield);
  // A handset inside it.
  QPainterPath handset;
  handset.moveTo(22, 24);
  handset.quadTo(22, 20, 26, 20);
  handset.lineTo(28, 26);
  handset.quadTo(26, 28, 28, 32);
  handset.quadTo(31, 37, 35, 38);
  handset.lineTo(40, 35.5);
  handset.lineTo(42, 40);
  handset.quadTo(40, 44, 35, 43);
  handset.quadTo(25, 40, 22, 24);
  painter.setBrush(QColor(0x1C, 0x4C, 0xA8));
  painter.drawPath(handset);
  painter.restore();
}

QImage AppLogo(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // A new image's pixels are unset, so it is cleared first; the corners outside the tile stay
  // transparent.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  DrawAppLogo(painter, QRectF(0, 0, size, size));
  return image;
}

}  // namespace orvane
