// The program's picture: a handset under a shield on a blue tile, drawn at
// any size (the about box, the program's icons).
#pragma once

#include <QImage>

class QPainter;
class QRectF;

namespace orvane {

void DrawAppLogo(QPainter& painter, const QRectF& box);
QImage AppLogo(int size);

}  // namespace orvane
