/*
 * Sets up a skin's scale and first fonts from its environment, maps layout rectangles to device
 * pixels by multiplying every edge by the scale, and turns a font size in points into a clamped
 * pixel height with a weight and style flags.
 */
#include "display/skin.h"

#include <algorithm>
#include <cstdlib>

namespace orvane {

Skin::Skin(SkinEnvironment environment, const std::vector<std::u16string>* list,
           WindowHandle handle)
    : skinList(list), window(handle), environment_(std::move(environment)) {
  // The scale is fixed here, once; WindowRect, ToDevice and ScreenWidth all use this stored value.
  scale_ = environment_.Scale();
  font1 = MakeSkinFont(fontSize1, fontStyle1, environment_.pixelsPerInch);
  font2 = font1;
}

int32_t Skin::ScreenWidth() const {
  // Integer division: at scale 2, a screen 480 device pixels wide is 240 layout pixels wide.
  return environment_.screen.width / scale_;
}

Rect Skin::WindowRect() const {
  return ToDevice(Rect::FromSize(dialogLeft, dialogTop, dialogWidth, dialogHeight));
}

Rect Skin::ToDevice(const Rect& layout) const {
  return {layout.left * scale_, layout.top * scale_, layout.right * scale_, layout.bottom * scale_};
}

SkinFont MakeSkinFont(int32_t size, int32_t style, int pixelsPerInch) {
  SkinFont font;
  // The character height: size x pixels per inch / 72, cut toward zero. A
  // height of 0 asks for the screen's ordinary size (9 points).
  int64_t height = std::llabs(static_cast<int64_t>(size) * pixelsPerInch / 72);
  if (height == 0) height = 9 * pixelsPerInch / 72;
  // The lower bound of 1 matters when pixelsPerInch is below 8, because then 9 x pixelsPerInch /
  // 72 is still 0. For example, size 9 at 96 pixels per inch gives 12, and size -9 gives 12 too,
  // because of llabs.
  font.pixelHeight = static_cast<int>(std::clamp<int64_t>(height, 1, kSkinFontMaxPixels));
  font.weight = (style & kFontBold) ? 700 : 400;
  font.italic = (style & kFontItalic) != 0;
  font.underline = (style & kFontUnderline) != 0;
  return font;
}

}  // namespace orvane
