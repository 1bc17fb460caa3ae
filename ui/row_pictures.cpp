/*
 * Draws the row pictures as vector shapes onto transparent pixmaps. Each public function starts
 * from Blank and scales the painter by the screen's factor, so every shape is given in the 16 x 16
 * layout grid. It then combines one or more shape helpers, with a colour for each kind of row.
 */
#include "ui/row_pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace orvane {
namespace {

// Each side is kRowPictureSide device pixels per layout pixel, e.g. 32 x 32 at scale 2; the
// transparent fill lets the row's background show around the shape.
QPixmap Blank(int scale) {
  QPixmap pixmap(kRowPictureSide * scale, kRowPictureSide * scale);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

// A handset lying across the picture.
void Handset(QPainter& p, const QColor& colour) {
  // A closed outline filled with the colour and drawn with no pen, so its edge is the antialiased
  // fill alone.
  QPainterPath path;
  path.moveTo(3, 5);
  path.cubicTo(3, 11, 5, 13, 11, 13);
  path.lineTo(12.5, 10.5);
  path.lineTo(10, 9);
  path.lineTo(8.5, 10.5);
  path.cubicTo(7, 10, 6, 9, 5.5, 7.5);
  path.lineTo(7, 6);
  path.lineTo(5.5, 3.5);
  path.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPath(path);
}

void Envelope(QPainter& p, const QColor& colour) {
  // The outline is a darker shade of the fill; the polyline from the two top corners down to the
  // middle draws the flap.
  p.setPen(QPen(colour.darker(160), 1));
  p.setBrush(colour);
  p.drawRect(QRectF(1.5, 4.5, 13, 8));
  p.drawPolyline(QPolygonF({QPointF(1.5, 4.5), QPointF(8, 9.5), QPointF(14.5, 4.5)}));
}

// An arrow from one corner towards the other: in (down-left) or out (up-right).
void Arrow(QPainter& p, bool in, const QColor& colour) {
  p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  const QPointF from = in ? QPointF(13, 3) : QPointF(3, 13);
  const QPointF to = in ? QPointF(4, 12) : QPointF(12, 4);
  p.drawLine(from, to);
  // The two ends of the head; the polyline through them and the tip draws both strokes of the head
  // as one line.
  const QPointF head1 = in ? QPointF(4, 7) : QPointF(7, 4);
  const QPointF head2 = in ? QPointF(9, 12) : QPointF(12, 9);
  p.drawPolyline(QPolygonF({head1, to, head2}));
}

}  // namespace

QPixmap DrawActionPicture(ActionPicture picture, int scale) {
  QPixmap pixmap = Blank(scale);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // From here on, coordinates are layout pixels: the Handset point (3, 5) lands on device pixel
  // (6, 10) at scale 2.
  p.scale(scale, scale);
  switch (picture) {
    case ActionPicture::Dial:
      Handset(p, QColor(0x1E, 0x9E, 0x3A));
      break;
    case ActionPicture::DialWithIp: {
      Handset(p, QColor(0x1E, 0x6E, 0xC8));
      QFont font;
      font.setPixelSize(6);
      font.setBold(true);
      p.setFont(font);
      p.setPen(QColor(0x1E, 0x6E, 0xC8));
      // The letters sit in the box from x 8 to 16 and y 0 to 7, the top right corner above the
      // handset.
      p.drawText(QRectF(8, 0, 8, 7), Qt::AlignCenter, QStringLiteral("IP"));
      break;
    }
    case ActionPicture::Sms:
      Envelope(p, QColor(0xF5, 0xC8, 0x42));
      break;
    case ActionPicture::SiblingSms:
      Envelope(p, QColor(0xB0, 0x7C, 0xE0));
      p.setPen(QPen(Qt::white, 1.5));
      p.drawLine(QPointF(11, 11.5), QPointF(14, 11.5));
      break;
  }
  return pixmap;
}

QPixmap DrawCallPicture(int index, int scale) {
  QPixmap pixmap = Blank(scale);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(scale, scale);
  switch (index) {
    case 0:  // missed: a red arrow in, crossed
      Arrow(p, true, QColor(0xD0, 0x22, 0x22));
      p.setPen(QPen(QColor(0xD0, 0x22, 0x22), 1.5));
      p.drawLine(QPointF(10, 9), QPointF(15, 14));
      p.drawLine(QPointF(15, 9), QPointF(10, 14));
      break;
    case 1:  // incoming
      Arrow(p, true, QColor(0x1E, 0x9E, 0x3A));
      break;
    case 2:  // outgoing, connected
      Arrow(p, false, QColor(0x1E, 0x6E, 0xC8));
      break;
    // Any other index, including a negative one, gets this picture.
    default:  // outgoing, not connected
      Arrow(p, false, QColor(0x99, 0x99, 0x99));
      break;
  }
  return pixmap;
}

}  // namespace orvane
