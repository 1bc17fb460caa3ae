/*
 * Wraps Qt's image readers behind the program's imaging interface. Decode turns encoded bytes into
 * a QtDecodedImage that keeps the QImage. Render scales that image to the asked size and lays its
 * alpha over a solid background colour, giving opaque pixels in rows, top row first.
 */
#include "imaging/qt_imaging.h"

#include <QByteArray>
#include <QImage>
#include <limits>

namespace orvane::device {
namespace {

uint32_t Blend(QRgb pixel, uint32_t background) {
  const uint32_t a = static_cast<uint32_t>(qAlpha(pixel));
  // Each channel is mixed by alpha with rounding: alpha 128, source 255 over background 0 gives
  // (255*128 + 0 + 127) / 255 = 128. The result's alpha byte is always 0xFF.
  auto channel = [a](uint32_t src, uint32_t bg) { return (src * a + bg * (255 - a) + 127) / 255; };
  const uint32_t r = channel(static_cast<uint32_t>(qRed(pixel)), (background >> 16) & 0xFF);
  const uint32_t g = channel(static_cast<uint32_t>(qGreen(pixel)), (background >> 8) & 0xFF);
  const uint32_t b = channel(static_cast<uint32_t>(qBlue(pixel)), background & 0xFF);
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

class QtDecodedImage : public DecodedImage {
 public:
  explicit QtDecodedImage(QImage image) : image_(std::move(image)) {}
  int Width() const override { return image_.width(); }
  int Height() const override { return image_.height(); }

  Bitmap Render(int width, int height, uint32_t background) const override {
    Bitmap out;
    // A zero or negative size gives an empty bitmap, not an error.
    if (width <= 0 || height <= 0) return out;
    // Scaling is skipped when the size already matches. Converting to ARGB32 lets each scan line
    // be read as QRgb values.
    const QImage scaled =
        (width == image_.width() && height == image_.height()
             ? image_
             : image_.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))
            .convertToFormat(QImage::Format_ARGB32);
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(scaled.constScanLine(y));
      for (int x = 0; x < width; ++x) {
        out.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
            Blend(line[x], background);
      }
    }
    return out;
  }

 private:
  QImage image_;
};

}  // namespace

std::unique_ptr<DecodedImage> QtImaging::Decode(std::span<const uint8_t> bytes) {
  // Qt's loader takes an int length, so empty input and input longer than INT_MAX bytes are
  // refused before the cast.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    return nullptr;
  }
  QImage image;
  if (!image.loadFromData(bytes.data(), static_cast<int>(bytes.size()))) return nullptr;
  return std::make_unique<QtDecodedImage>(std::move(image));
}

}  // namespace orvane::device
