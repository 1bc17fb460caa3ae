/*
 * Draws the tray icon's 16 x 16 pictures with Qt and hands them back as a Bitmap. Each picture is
 * a rounded square in a colour chosen by image number, with a white handset arc on it, plus a
 * cross or a bar for some modes.
 */
#include "mainwindow/tray_pictures.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace orvane {
namespace {

// Fill colours by image; the profiles' symbols cycle through the last ones.
constexpr QRgb kColours[] = {0xFF2E7D32, 0xFF757575, 0xFFC62828, 0xFF1565C0,
                             0xFFEF6C00, 0xFF6A1B9A, 0xFF00838F, 0xFF4E342E};

}  // namespace

Bitmap TrayPicture(int image) {
  const int size = 16;
  QImage picture(size, size, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  const int count = static_cast<int>(std::size(kColours));
  // Negative images use the first colour, images below 8 their own, and higher ones cycle through
  // entries 5 to 7: image 9 gives 5 + 9 % 3 = 5, image 10 gives 6.
  const QRgb colour = kColours[image < 0 ? 0 : (image < count ? image : 5 + image % (count - 5))];
  p.setBrush(QColor::fromRgba(colour));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 4, 4);
  // A handset: two ear pieces joined by an arc.
  p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
  QPainterPath handset;
  handset.moveTo(4.5, 5);
  handset.cubicTo(4.5, 10, 6, 11.5, 11, 11.5);
  p.setBrush(Qt::NoBrush);
  p.drawPath(handset);
  // A cross in the top right marks reject all and a rejected call.
  if (image == kTrayRejectAll || image == kTrayRejected) {
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.5, 3.5), QPointF(13, 7));
    p.drawLine(QPointF(13, 3.5), QPointF(9.5, 7));
  } else if (image == kTrayAllSilent || image == kTrayFlight) {
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.5, 3.5), QPointF(13.5, 3.5));
  }
  // Ends painting before the pixels are read out of the image.
  p.end();
  Bitmap out;
  out.width = size;
  out.height = size;
  out.pixels.resize(static_cast<size_t>(size) * size);
  // Copies row by row; QImage::pixel gives each point as 0xAARRGGBB.
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x)
      out.pixels[static_cast<size_t>(y) * size + x] = picture.pixel(x, y);
  }
  return out;
}

}  // namespace orvane
