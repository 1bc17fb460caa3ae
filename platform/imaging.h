// The phone's imaging service: decodes picture files (BMP, GIF, JPEG, PNG)
// held in memory and renders them at a chosen size.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace orvane {

// A bitmap in memory: rows top to bottom, pixels as 0xAARRGGBB.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

class DecodedImage {
 public:
  virtual ~DecodedImage() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Draws the image scaled to width x height onto a new bitmap filled with
  // the background colour (0xRRGGBB) first, so transparent parts show it.
  virtual Bitmap Render(int width, int height, uint32_t background) const = 0;
};

class Imaging {
 public:
  virtual ~Imaging() = default;
  // Null when the bytes hold no picture the phone can read.
  virtual std::unique_ptr<DecodedImage> Decode(std::span<const uint8_t> bytes) = 0;
};

}  // namespace orvane
