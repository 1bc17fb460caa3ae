// A skin: the look of one caller window. The size and place of the window,
// the rectangles of the caller's texts, labels, photo and buttons, two
// fonts, the text colours, the background and button pictures, and how the
// window is shaped or made see-through. Read from a skin file
// ("skins\NAME.cfg" with its pictures) or filled with a built-in skin.
//
// Coordinates are layout pixels: the pixels of a 240 x 320 screen at 96
// pixels per inch. On a screen of more pixels per inch the phone doubles
// everything, so a skin keeps its look: `scale` (device pixels per layout
// pixel) multiplies every rectangle when the window is placed, shaped and
// painted. Pictures are held in device pixels (see skin_pictures.h).
//
// A skin belongs to the thread that owns its window (the UI thread).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/skin_environment.h"
#include "platform/imaging.h"
#include "platform/window_system.h"

namespace orvane {

// A colour as the skin files write it: red + green * 256 + blue * 65536.
using Colour = uint32_t;
constexpr Colour Rgb(uint32_t red, uint32_t green, uint32_t blue) {
  return red | green << 8 | blue << 16;
}
constexpr uint32_t RedOf(Colour c) {
  return c & 0xFF;
}
constexpr uint32_t GreenOf(Colour c) {
  return (c >> 8) & 0xFF;
}
constexpr uint32_t BlueOf(Colour c) {
  return (c >> 16) & 0xFF;
}
// The same colour as a bitmap pixel (0xAARRGGBB, opaque).
constexpr uint32_t PixelOf(Colour c) {
  return 0xFF000000u | RedOf(c) << 16 | GreenOf(c) << 8 | BlueOf(c);
}

// Layout flags ("Permeate").
inline constexpr int32_t kSkinOverlay = 0x01;
inline constexpr int32_t kSkinFullScreen = 0x04;
inline constexpr int32_t kSkinHidePhoneWindows = 0x08;
inline constexpr int32_t kSkinSeeThroughPhoto = 0x10;
inline constexpr int kSkinButtons = 3;
// The flag of button 1, 2 or 3 (0x20, 0x40, 0x80).
constexpr int32_t SkinButtonFlag(int button) {
  return 0x20 << (button - 1);
}

// Font style bits ("FontStyle", "FontStyle2").
inline constexpr int32_t kFontBold = 1;
inline constexpr int32_t kFontItalic = 2;
inline constexpr int32_t kFontUnderline = 4;

// Larger letters than a quarter of a VGA screen's height are no caller text.
inline constexpr int kSkinFontMaxPixels = 160;

// A font made from a skin's size and style.
struct SkinFont {
  // Character height in device pixels: size x pixels per inch / 72.
  int pixelHeight = 12;
  int weight = 400;
  bool italic = false;
  bool underline = false;
  friend bool operator==(const SkinFont&, const SkinFont&) = default;
};

// The name a new skin starts with: it names no file, so the first choice loads.
inline constexpr char16_t kFreshSkinName[] = u"SPECIAL";

class Skin {
 public:
  Skin(SkinEnvironment environment, const std::vector<std::u16string>* skinList,
       WindowHandle window = kNoWindow);

  // Where the caller's name or number, the description, the two labels and
  // the photo are drawn ("NumTextRect", "DesTextRect", "NumLableRect",
  // "DesLabelRect", "PhotoRect"), in window layout pixels.
  Rect numTextRect{75, 24, 164, 41};
  Rect desTextRect{40, 42, 140, 72};
  Rect numLabelRect;
  Rect desLabelRect;
  Rect photoRect{8, 24, 68, 84};
  std::array<Rect, kSkinButtons> buttonRects{};
  int32_t fontSize1 = 9;
  int32_t fontSize2 = 9;
  int32_t fontStyle1 = 0;
  int32_t fontStyle2 = 0;
  Colour labelColor = 0;
  Colour numColor = 0;
  Colour desColor = 0;
  // 0 (black) stands for none.
  Colour transparentColor = 0;
  int32_t showNumberLabel = 0;
  int32_t showDescriptionLabel = 0;
  int32_t showNumber = 1;
  int32_t showDescription = 1;
  int32_t showPhoto = 0;
  int32_t permeate = 0;
  // The window in screen layout pixels; a new skin starts with the default
  // built-in skin's size.
  int32_t dialogLeft = 35;
  int32_t dialogTop = 27;
  int32_t dialogWidth = 170;
  int32_t dialogHeight = 130;
  std::array<std::optional<Bitmap>, kSkinButtons> buttonPictures;
  const std::vector<std::u16string>* skinList = nullptr;
  // Font 1 draws the number text and its label, font 2 the description and its label.
  SkinFont font1;
  SkinFont font2;
  // The skin file's full path, "*" (random), "|" (standard) or empty (default).
  std::u16string name = kFreshSkinName;
  // Compared on a repeated choice of the same name; never set, so that a
  // popup reloads its skin file at every choice.
  bool shapeApplied = false;
  WindowHandle window = kNoWindow;
  // In device pixels.
  std::optional<Bitmap> background;
  // The built-in picture an unnamed skin's background comes from.
  int builtInPicture = kDefaultSkinPicture;
  // The shape given to the window, in window device pixels.
  std::optional<Region> region;

  const SkinEnvironment& environment() const { return environment_; }
  // Device pixels per layout pixel.
  int scale() const { return scale_; }
  // The screen's width in layout pixels.
  int32_t ScreenWidth() const;
  // Counts every change of the skin's look, so that a painter can keep what
  // it made from the pictures until the next change.
  uint64_t revision() const { return revision_; }
  void Touch() { ++revision_; }

  bool HasFlag(int32_t flag) const { return (permeate & flag) != 0; }
  bool HasButton(int button) const { return HasFlag(SkinButtonFlag(button)); }
  // The window's place and size in screen device pixels.
  Rect WindowRect() const;
  // A layout rectangle in device pixels.
  Rect ToDevice(const Rect& layout) const;

 private:
  SkinEnvironment environment_;
  int scale_ = 1;
  uint64_t revision_ = 0;
};

// A font from a size in points and style bits, for the screen's pixels per
// inch; its height is kept between 1 and kSkinFontMaxPixels.
SkinFont MakeSkinFont(int32_t size, int32_t style, int pixelsPerInch);

}  // namespace orvane
