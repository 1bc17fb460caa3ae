/*
 * Computes where a photo lies in a box, centred and shrunk proportionally with 64-bit products
 * when either side is too large.
 */
#include "display/photo_fit.h"

#include <algorithm>
#include <cstdint>

namespace orvane {

Rect FitPhoto(int width, int height, const Rect& box) {
  const int64_t W = std::max(box.Width(), 0);
  const int64_t H = std::max(box.Height(), 0);
  int64_t w = std::max(width, 1);
  int64_t h = std::max(height, 1);
  if (w > W || h > H) {
    // The side that meets the rectangle first fills it.
    if (w * H >= h * W) {
      // For 400x200 into 100x100, 400*100 >= 200*100, so the photo becomes 100x50 and its top
      // offset is (100-50)/2 = 25.
      h = std::max<int64_t>(h * W / w, W > 0 ? 1 : 0);
      w = W;
    } else {
      w = std::max<int64_t>(w * H / h, H > 0 ? 1 : 0);
      h = H;
    }
  }
  const int32_t left = box.left + static_cast<int32_t>((W - w) / 2);
  const int32_t top = box.top + static_cast<int32_t>((H - h) / 2);
  return Rect::FromSize(left, top, static_cast<int32_t>(w), static_cast<int32_t>(h));
}

}  // namespace orvane
