// Where a photo is drawn in the skin's photo rectangle.
#include <gtest/gtest.h>

#include "display/photo_fit.h"

namespace orvane {
namespace {

TEST(FitPhoto, KeepsSmallPhotosAndShrinksLargeOnesCentred) {
  const Rect box{8, 24, 68, 84};  // 60 x 60
  const struct {
    int w, h;
    Rect placed;
  } cases[] = {
      {120, 90, {8, 31, 68, 76}},   // 60 x 45, 7 pixels from the top
      {40, 30, {18, 39, 58, 69}},   // kept, at offset (10, 15)
      {90, 120, {15, 24, 60, 84}},  // 45 x 60
      {200, 200, {8, 24, 68, 84}},  // both the smaller side
      {60, 60, {8, 24, 68, 84}},    // fits exactly
      {61, 1, {8, 53, 68, 54}},     // a thin line stays one pixel high
      {3000, 10, {8, 53, 68, 54}},  // 60 x 0.2: one pixel
      {1, 1, {37, 53, 38, 54}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FitPhoto(c.w, c.h, box), c.placed) << c.w << "x" << c.h;
  }
  // A wide box: the height fills it.
  EXPECT_EQ(FitPhoto(100, 100, Rect{0, 0, 80, 40}), (Rect{20, 0, 60, 40}));
  EXPECT_EQ(FitPhoto(100, 100, Rect{0, 0, 0, 0}), (Rect{0, 0, 0, 0}));
}

}  // namespace
}  // namespace orvane
