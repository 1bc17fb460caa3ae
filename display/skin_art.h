// Drawing pieces of the program's own skin pictures: the built-in skins'
// backgrounds and the skins the program installs (tools/skins). Everything
// is drawn in layout pixels on a painter scaled to the target density.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>

namespace orvane {

// A transparent image of size x scale device pixels with a painter set up
// to draw in layout pixels, antialiased.
struct ArtCanvas {
  ArtCanvas(int width, int height, int scale);
  QImage image;
  QPainter painter;
};

// The drawn image made opaque, for a window shaped by its picture: pixels
// at least half covered become opaque (their colour kept), the rest take
// the key colour, so that the shape has hard edges without a fringe.
QImage HardenEdges(const QImage& drawn, QColor key);

// A rounded card with a vertical gradient and a one-pixel border.
void DrawCard(QPainter& painter, const QRectF& rect, qreal radius, QColor top, QColor bottom,
              QColor border);
// A soft white sheen over the upper part of a rounded rectangle.
void DrawSheen(QPainter& painter, const QRectF& rect, qreal radius, int strength);
// A framed photo place with a person's outline, shown while no photo is loaded.
void DrawPhotoPlace(QPainter& painter, const QRectF& rect, QColor background, QColor figure,
                    QColor frame);
// A telephone handset filling the box; hangUp turns it to the ended-call pose.
void DrawHandset(QPainter& painter, const QRectF& box, QColor colour, bool hangUp);
// Concentric arcs of a ringing phone, opening to the right from the point.
void DrawRingWaves(QPainter& painter, QPointF from, qreal size, QColor colour);
// A map pin.
void DrawPin(QPainter& painter, const QRectF& box, QColor colour);
// A round glossy button with a glyph drawn by the caller afterwards.
void DrawRoundButton(QPainter& painter, const QRectF& rect, QColor light, QColor dark);

}  // namespace orvane
