/*
 * Checks that device::QtImaging turns encoded picture bytes into an image that knows its size and
 * can render itself into a Bitmap of a requested size over a background colour. Encode uses Qt to
 * write a QImage as bytes in a named format, and Sample gives a known 4 x 2 picture. Each test
 * decodes those bytes and compares sizes or rendered pixels, read as 0xAARRGGBB words.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "imaging/qt_imaging.h"

namespace orvane {
namespace {

// Saves into an in-memory byte array through QBuffer. A failed save is recorded as a test failure
// naming the format, but the bytes are still returned, possibly empty.
std::vector<uint8_t> Encode(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format)) << format;
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// 4 x 2: red, green, blue, transparent / then grey.
QImage Sample() {
  QImage image(4, 2, QImage::Format_ARGB32);
  image.fill(qRgba(128, 128, 128, 255));
  image.setPixel(0, 0, qRgba(255, 0, 0, 255));
  image.setPixel(1, 0, qRgba(0, 255, 0, 255));
  image.setPixel(2, 0, qRgba(0, 0, 255, 255));
  image.setPixel(3, 0, qRgba(0, 0, 0, 0));
  return image;
}

TEST(QtImagingTest, PicturesDecodeAndRenderOverTheBackground) {
  device::QtImaging imaging;
  const auto png = imaging.Decode(Encode(Sample(), "PNG"));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->Width(), 4);
  EXPECT_EQ(png->Height(), 2);
  // Rendered at the picture's own size over white; opaque pixels keep their colour, so the red
  // pixel (255, 0, 0, 255) reads 0xFFFF0000.
  const Bitmap same = png->Render(4, 2, 0xFFFFFF);
  ASSERT_EQ(same.pixels.size(), 8u);
  EXPECT_EQ(same.At(0, 0), 0xFFFF0000u);
  EXPECT_EQ(same.At(1, 0), 0xFF00FF00u);
  EXPECT_EQ(same.At(2, 0), 0xFF0000FFu);
  EXPECT_EQ(same.At(3, 0), 0xFFFFFFFFu);  // transparent shows the white background
  EXPECT_EQ(same.At(0, 1), 0xFF808080u);

  // A smaller target gives a bitmap of exactly that size: 2 x 1 holds 2 pixels.
  const Bitmap small = png->Render(2, 1, 0xFFFFFF);
  EXPECT_EQ(small.width, 2);
  EXPECT_EQ(small.height, 1);
  EXPECT_EQ(small.pixels.size(), 2u);
  // A zero width gives no pixels, even with a height of 5.
  EXPECT_TRUE(png->Render(0, 5, 0xFFFFFF).pixels.empty());
}

TEST(QtImagingTest, TheFormatsOfContactPicturesAreRead) {
  device::QtImaging imaging;
  // Only the sizes are compared, because JPEG is lossy and may not give the colour back exactly.
  QImage opaque(3, 5, QImage::Format_RGB32);
  opaque.fill(qRgb(200, 10, 10));
  for (const char* format : {"JPEG", "BMP", "PNG"}) {
    const auto image = imaging.Decode(Encode(opaque, format));
    ASSERT_TRUE(image) << format;
    EXPECT_EQ(image->Width(), 3) << format;
    EXPECT_EQ(image->Height(), 5) << format;
  }
  // A one-pixel red GIF.
  const std::vector<uint8_t> gif = {'G', 'I',  'F', '8', '9', 'a', 1, 0,    1, 0, 0x80, 0,
                                    0,   0xFF, 0,   0,   0,   0,   0, 0x2C, 0, 0, 0,    0,
                                    1,   0,    1,   0,   0,   2,   2, 0x44, 1, 0, 0x3B};
  const auto red = imaging.Decode(gif);
  ASSERT_TRUE(red);
  EXPECT_EQ(red->Render(1, 1, 0xFFFFFF).At(0, 0), 0xFFFF0000u);
}

TEST(QtImagingTest, BytesThatAreNoPictureGiveNothing) {
  device::QtImaging imaging;
  std::vector<uint8_t> truncated = Encode(Sample(), "PNG");
  truncated.resize(20);
  // Empty input, plain text, a PNG cut short and a run of 0xFF bytes; Decode must give an empty
  // result for each.
  const std::vector<std::vector<uint8_t>> cases = {
      {}, {'h', 'e', 'l', 'l', 'o'}, truncated, std::vector<uint8_t>(1000, 0xFF)};
  // The size is streamed so that a failure names the case.
  for (const auto& bytes : cases) EXPECT_FALSE(imaging.Decode(bytes)) << bytes.size();
}

}  // namespace
}  // namespace orvane
