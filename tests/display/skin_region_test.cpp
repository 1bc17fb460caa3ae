// Window shapes: the picture region from colour runs and the region of an
// overlay skin's visible elements.
#include <gtest/gtest.h>

#include <random>

#include "display/skin_pictures.h"
#include "display/skin_region.h"

namespace orvane {
namespace {

constexpr uint32_t kKey = 0xFFFC1800;  // 252,24,0
constexpr uint32_t kInk = 0xFF102030;

// Whether each pixel is covered by the region exactly when it is not the
// key colour, counting every pixel's cover (rectangles must not overlap).
void ExpectRegionMatches(const Bitmap& picture, const Region& region) {
  std::vector<int> cover(picture.pixels.size(), 0);
  for (const Rect& r : region) {
    ASSERT_FALSE(r.IsEmpty());
    ASSERT_GE(r.left, 0);
    ASSERT_GE(r.top, 0);
    ASSERT_LE(r.right, picture.width);
    ASSERT_LE(r.bottom, picture.height);
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) ++cover[static_cast<size_t>(y) * picture.width + x];
    }
  }
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const int expected = (picture.At(x, y) & 0xFFFFFF) == (picture.At(0, 0) & 0xFFFFFF) ? 0 : 1;
      ASSERT_EQ(cover[static_cast<size_t>(y) * picture.width + x], expected) << x << "," << y;
    }
  }
}

TEST(PictureRegion, RunsOfTheOtherColours) {
  Bitmap picture = FilledBitmap(8, 4, kKey);
  for (int x = 2; x < 6; ++x) picture.pixels[1 * 8 + x] = kInk;  // row 1: 2..5
  for (int x = 2; x < 6; ++x) picture.pixels[2 * 8 + x] = kInk;  // row 2: the same run
  picture.pixels[2 * 8 + 7] = kInk;                              // row 2: a run of its own
  const Region region = PictureRegion(picture);
  EXPECT_EQ(region, (Region{{2, 1, 6, 3}, {7, 2, 8, 3}}));
  ExpectRegionMatches(picture, region);
}

TEST(PictureRegion, TopLeftColourIsLeftOutWhateverItIs) {
  Bitmap picture = FilledBitmap(5, 5, kInk);
  picture.pixels[0] = 0xFF00FF00;  // the corner decides
  const Region region = PictureRegion(picture);
  ExpectRegionMatches(picture, region);
  EXPECT_EQ(region.front(), (Rect{1, 0, 5, 1}));
  // One colour only: nothing is left.
  EXPECT_TRUE(PictureRegion(FilledBitmap(3, 3, kKey)).empty());
  EXPECT_TRUE(PictureRegion(Bitmap{}).empty());
}

TEST(PictureRegion, RandomPicturesOfAnySize) {
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    const int w = 1 + static_cast<int>(random() % 90);
    const int h = 1 + static_cast<int>(random() % 90);
    Bitmap picture = FilledBitmap(w, h, kKey);
    for (uint32_t& p : picture.pixels) {
      if (random() % 3) p = random() % 2 ? kInk : 0xFFFFFFFF;
    }
    ExpectRegionMatches(picture, PictureRegion(picture));
  }
}

TEST(PictureRegion, LargePictureKeepsFewRectanglesForAShape) {
  // A rounded card of 480 x 640 with key corners: one rectangle per changing row.
  Bitmap picture = FilledBitmap(480, 640, kInk);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20 - y; ++x) picture.pixels[static_cast<size_t>(y) * 480 + x] = kKey;
  }
  const Region region = PictureRegion(picture);
  ExpectRegionMatches(picture, region);
  EXPECT_LE(region.size(), 21u);
}

TEST(VisibleElementsRegion, ShownElementsInOrderWithinTheWindow) {
  SkinEnvironment environment;
  Skin skin(environment, nullptr);
  skin.dialogWidth = 230;
  skin.dialogHeight = 120;
  skin.showNumber = 0;
  skin.showDescription = 1;
  skin.showNumberLabel = 1;
  skin.showDescriptionLabel = 0;
  skin.showPhoto = 1;
  skin.desTextRect = {6, 87, 135, 120};
  skin.numLabelRect = {0, 0, 0, 0};  // shown but empty: adds nothing
  skin.photoRect = {137, 20, 260, 140};
  EXPECT_EQ(VisibleElementsRegion(skin), (Region{{6, 87, 135, 120}, {137, 20, 230, 120}}));

  environment.pixelsPerInch = 192;
  Skin doubled(environment, nullptr);
  doubled.dialogWidth = 230;
  doubled.dialogHeight = 120;
  doubled.showPhoto = 1;
  doubled.showNumber = doubled.showDescription = 0;
  doubled.photoRect = {137, 20, 217, 100};
  EXPECT_EQ(VisibleElementsRegion(doubled), (Region{{274, 40, 434, 200}}));
}

}  // namespace
}  // namespace orvane
