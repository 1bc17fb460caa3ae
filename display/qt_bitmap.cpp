/*
 * Converts between the platform's Bitmap, a row-major array of 0xAARRGGBB words, and QImage by
 * copying pixels row by row. It also turns a Rect given by its edges into a QRect given by origin
 * and size. ToQImage forces every pixel opaque, while ToBitmap first converts to straight ARGB so
 * that each scan line can be copied as it is.
 */
#include "display/qt_bitmap.h"

#include <cstring>

namespace orvane {

QImage ToQImage(const Bitmap& bitmap) {
  if (bitmap.width <= 0 || bitmap.height <= 0) return {};
  QImage image(bitmap.width, bitmap.height, QImage::Format_RGB32);
  for (int y = 0; y < bitmap.height; ++y) {
    const uint32_t* source = bitmap.pixels.data() + static_cast<size_t>(y) * bitmap.width;
    auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
    // OR-ing in the top byte throws away the bitmap's alpha, because Format_RGB32 expects that
    // byte to be 0xFF.
    for (int x = 0; x < bitmap.width; ++x) line[x] = source[x] | 0xFF000000u;
  }
  return image;
}

Bitmap ToBitmap(const QImage& image) {
  Bitmap bitmap;
  if (image.isNull()) return bitmap;
  // After the conversion every scan line holds straight, non-premultiplied 0xAARRGGBB words,
  // whatever format the source image had.
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  bitmap.width = argb.width();
  bitmap.height = argb.height();
  bitmap.pixels.resize(static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height));
  for (int y = 0; y < bitmap.height; ++y) {
    std::memcpy(bitmap.pixels.data() + static_cast<size_t>(y) * bitmap.width, argb.constScanLine(y),
                static_cast<size_t>(bitmap.width) * sizeof(uint32_t));
  }
  return bitmap;
}

QRect ToQRect(const Rect& r) {
  return QRect(r.left, r.top, r.Width(), r.Height());
}

}  // namespace orvane
