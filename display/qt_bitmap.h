// Bitmaps of the platform (0xAARRGGBB pixels) as Qt images and back, and
// its rectangles as Qt's.
#pragma once

#include <QImage>
#include <QRect>

#include "platform/imaging.h"

namespace orvane {

// A deep copy of the bitmap, opaque (Format_RGB32).
QImage ToQImage(const Bitmap& bitmap);
// The image's pixels as a bitmap, alpha kept (not premultiplied).
Bitmap ToBitmap(const QImage& image);

QRect ToQRect(const Rect& r);

}  // namespace orvane
