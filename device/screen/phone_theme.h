// The look of the phone's screen: the theme colours of the phone (HKLM
// "Software\Microsoft\Color" "SHColor") and the screen's fonts, scaled for
// the screen's resolution.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

#include "platform/device_info.h"

namespace orvane {
class Registry;
}

namespace orvane::device {

// The screen's font: its CJK glyphs cover the Chinese names and areas.
inline constexpr char kScreenFontFamily[] = "WenQuanYi Micro Hei";

struct PhoneTheme {
  // Device pixels per layout pixel: 1 at 96 pixels per inch (240 x 320),
  // 2 at 192 (480 x 640), as the phone doubles everything at double
  // resolution.
  int scale = 1;
  QColor window{0xFF, 0xFF, 0xFF};      // SHColor 0: backgrounds
  QColor windowText{0x00, 0x00, 0x00};  // SHColor 1
  QColor accent{0x31, 0x6A, 0xC5};      // SHColor 2: bars, captions, selection
  QColor accentText{0xFF, 0xFF, 0xFF};  // SHColor 3
  QColor face{0xE8, 0xE8, 0xE8};        // SHColor 4: buttons, separators
  QColor light{0xB8, 0xD8, 0xF0};       // SHColor 6: highlights on the accent
  QColor grey{0x80, 0x80, 0x80};        // SHColor 10: greyed text

  int Px(int layoutPixels) const { return layoutPixels * scale; }
  qreal Px(qreal layoutPixels) const { return layoutPixels * scale; }
  // The screen font at a size in layout pixels.
  QFont Font(int layoutPixels, bool bold = false) const;
  // The bars' gradient, from the accent colour.
  QColor BarTop() const;
  QColor BarBottom() const;
  // The palette the phone's windows inherit.
  QPalette Palette() const;
};

// The theme of a phone with that screen; colours the registry lacks keep
// their defaults.
PhoneTheme LoadPhoneTheme(Registry* registry, ScreenSize screen);

}  // namespace orvane::device
