#include "display/builtin_pictures.h"

#include <QLinearGradient>
#include <QPainterPath>

#include "display/qt_bitmap.h"
#include "display/skin_art.h"

namespace orvane {
namespace {

const QColor kDefaultKey(252, 24, 0);

// The default skin: a light card with a blue band across the top, the
// photo's place on the left and the caller's texts on the right in black.
QImage DrawDefaultCard(int scale) {
  ArtCanvas canvas(170, 130, scale);
  QPainter& p = canvas.painter;
  const QRectF card(0, 0, 170, 130);
  DrawCard(p, card, 11, QColor(0xFB, 0xFD, 0xFF), QColor(0xD9, 0xE6, 0xF3),
           QColor(0x6F, 0x8F, 0xB5));

  // The band: clipped to the card's rounded top.
  QPainterPath cardPath;
  cardPath.addRoundedRect(card.adjusted(1, 1, -1, -1), 10, 10);
  QPainterPath band;
  band.addRect(QRectF(0, 0, 170, 22));
  QLinearGradient bandFill(0, 0, 0, 22);
  bandFill.setColorAt(0, QColor(0x4A, 0x8B, 0xD6));
  bandFill.setColorAt(1, QColor(0x1F, 0x55, 0x9B));
  p.setPen(Qt::NoPen);
  p.setBrush(bandFill);
  p.drawPath(cardPath.intersected(band));
  p.setPen(QPen(QColor(0x17, 0x40, 0x78), 1));
  p.drawLine(QPointF(1, 22.5), QPointF(169, 22.5));
  DrawSheen(p, QRectF(0, 0, 170, 22), 10, 90);

  DrawHandset(p, QRectF(8, 4, 14, 14), QColor(255, 255, 255), false);
  DrawRingWaves(p, QPointF(20, 8), 9, QColor(255, 255, 255, 220));
  // Three dots at the right of the band, as a ringing indicator.
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 3; ++i) {
    p.setBrush(QColor(255, 255, 255, 230 - i * 60));
    p.drawEllipse(QPointF(150 - i * 9, 11), 2.2, 2.2);
  }

  // The photo's place.
  DrawPhotoPlace(p, QRectF(8, 43, 60, 60), QColor(0xE9, 0xEF, 0xF6), QColor(0xB7, 0xC6, 0xD8),
                 QColor(0x8A, 0xA2, 0xC0));
  p.end();
  return HardenEdges(canvas.image, kDefaultKey);
}

// The compact skin: a white strip with a pale band for the label, the
// number under it and the place's pin before the description.
QImage DrawCompactStrip(int scale) {
  ArtCanvas canvas(240, 105, scale);
  QPainter& p = canvas.painter;
  QLinearGradient fill(0, 0, 0, 105);
  fill.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
  fill.setColorAt(1, QColor(0xE8, 0xEF, 0xF8));
  p.fillRect(QRectF(0, 0, 240, 105), fill);
  QLinearGradient band(0, 0, 0, 26);
  band.setColorAt(0, QColor(0xEC, 0xF3, 0xFC));
  band.setColorAt(1, QColor(0xD3, 0xE2, 0xF5));
  p.fillRect(QRectF(0, 0, 240, 26), band);
  p.setPen(QPen(QColor(0x8F, 0xAC, 0xD3), 1));
  p.drawLine(QPointF(0, 26.5), QPointF(240, 26.5));
  p.setPen(QPen(QColor(0xC4, 0xD3, 0xE6), 1));
  p.drawLine(QPointF(3, 51.5), QPointF(237, 51.5));
  DrawPin(p, QRectF(5, 58, 10, 14), QColor(0x00, 0x00, 0xC0));
  p.setPen(QPen(QColor(0x8F, 0xAC, 0xD3), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(0.5, 0.5, 239, 104));
  p.end();
  return canvas.image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

std::optional<Bitmap> DrawBuiltInPicture(int id, int scale) {
  if (scale < 1) return std::nullopt;
  if (id == kDefaultSkinPicture) return ToBitmap(DrawDefaultCard(scale));
  if (id == kCompactSkinPicture) return ToBitmap(DrawCompactStrip(scale));
  return std::nullopt;
}

BuiltInPictures DrawnBuiltInPictures() {
  return [](int id, int scale) { return DrawBuiltInPicture(id, scale); };
}

}  // namespace orvane
