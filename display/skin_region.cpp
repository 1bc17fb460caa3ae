/*
 * Builds window regions as lists of device-pixel rectangles. VisibleElementsRegion clips each
 * shown element's rectangle to the window and converts it with ToDevice. PictureRegion scans a
 * picture row by row, collecting runs of non-key pixels and growing a rectangle downward while the
 * same columns continue.
 */
#include "display/skin_region.h"

#include <algorithm>

namespace orvane {
namespace {

// One row's run, with columns from left up to right exclusive, and the index of the region
// rectangle it belongs to.
struct Run {
  int32_t left;
  int32_t right;
  size_t rect;  // the region's rectangle the run extends
};

}  // namespace

Region VisibleElementsRegion(const Skin& skin) {
  // Clipping happens in the skin's own coordinates, before ToDevice converts the result; an
  // element wholly outside the window adds nothing.
  const Rect bounds{0, 0, skin.dialogWidth, skin.dialogHeight};
  const std::pair<int32_t, const Rect*> elements[] = {
      {skin.showNumber, &skin.numTextRect},       {skin.showDescription, &skin.desTextRect},
      {skin.showNumberLabel, &skin.numLabelRect}, {skin.showDescriptionLabel, &skin.desLabelRect},
      {skin.showPhoto, &skin.photoRect},
  };
  Region region;
  for (const auto& [shown, rect] : elements) {
    if (!shown) continue;
    const Rect clipped{std::max(rect->left, bounds.left), std::max(rect->top, bounds.top),
                       std::min(rect->right, bounds.right), std::min(rect->bottom, bounds.bottom)};
    if (!clipped.IsEmpty()) region.push_back(skin.ToDevice(clipped));
  }
  return region;
}

Region PictureRegion(const Bitmap& picture) {
  Region region;
  if (picture.width <= 0 || picture.height <= 0) return region;
  // The top-left pixel's colour, alpha ignored, is the transparent key for the whole picture.
  const uint32_t key = picture.At(0, 0) & 0xFFFFFF;
  std::vector<Run> previous;
  std::vector<Run> current;
  for (int32_t y = 0; y < picture.height; ++y) {
    current.clear();
    const uint32_t* line = picture.pixels.data() + static_cast<size_t>(y) * picture.width;
    // Runs are found left to right, and the row above's runs are ordered by left, so p only ever
    // moves forward; a rectangle grows only for a run with exactly the same left and right as the
    // run above.
    size_t p = 0;  // the first run of the row above not yet passed
    for (int32_t x = 0; x < picture.width;) {
      if ((line[x] & 0xFFFFFF) == key) {
        ++x;
        continue;
      }
      const int32_t left = x;
      while (x < picture.width && (line[x] & 0xFFFFFF) != key) ++x;
      while (p < previous.size() && previous[p].left < left) ++p;
      if (p < previous.size() && previous[p].left == left && previous[p].right == x) {
        // A run from column 3 to 7 on rows 0 and 1 gives the single rectangle {3, 0, 7, 2}.
        region[previous[p].rect].bottom = y + 1;
        current.push_back(previous[p]);
      } else {
        region.push_back({left, y, x, y + 1});
        current.push_back({left, x, region.size() - 1});
      }
    }
    std::swap(previous, current);
  }
  return region;
}

}  // namespace orvane
