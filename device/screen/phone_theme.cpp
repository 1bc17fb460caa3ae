/*
 * Builds the look of the phone's screen. LoadPhoneTheme sets the scale from the screen's shorter
 * side, then overwrites the default colours with entries of the registry's SHColor value. The
 * other methods derive fonts, the bars' gradient and a Qt palette from those fields, so every size
 * they produce is multiplied by the same scale.
 */
#include "device/screen/phone_theme.h"

#include <algorithm>
#include <cstring>

#include "platform/registry.h"

namespace orvane::device {
namespace {

// A COLORREF (0x00BBGGRR) as a colour.
QColor FromColorRef(uint32_t value) {
  // A COLORREF keeps red in the low byte, then green, then blue, and the top byte is dropped;
  // 0x00C56A31 gives red 0x31, green 0x6A, blue 0xC5.
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

}  // namespace

QFont PhoneTheme::Font(int layoutPixels, bool bold) const {
  QFont font(QString::fromLatin1(kScreenFontFamily));
  // The std::max keeps a positive pixel size, so a layout size of 0 or less still gets a one-pixel
  // font.
  font.setPixelSize(std::max(1, layoutPixels * scale));
  font.setBold(bold);
  font.setStyleStrategy(QFont::PreferAntialias);
  font.setHintingPreference(QFont::PreferVerticalHinting);
  return font;
}

QColor PhoneTheme::BarTop() const {
  // lighter(118) raises the brightness by 18 percent, and darker(150) in BarBottom divides it by
  // 1.5, so both ends of the gradient follow the accent.
  return accent.lighter(118);
}

QColor PhoneTheme::BarBottom() const {
  return accent.darker(150);
}

// Base shares the window colour so that text fields match the background, and all three disabled
// text roles use the grey.
QPalette PhoneTheme::Palette() const {
  QPalette palette;
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::Base, window);
  palette.setColor(QPalette::WindowText, windowText);
  palette.setColor(QPalette::Text, windowText);
  palette.setColor(QPalette::Button, face);
  palette.setColor(QPalette::ButtonText, windowText);
  palette.setColor(QPalette::Highlight, accent);
  palette.setColor(QPalette::HighlightedText, accentText);
  palette.setColor(QPalette::PlaceholderText, grey);
  palette.setColor(QPalette::Disabled, QPalette::Text, grey);
  palette.setColor(QPalette::Disabled, QPalette::WindowText, grey);
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, grey);
  return palette;
}

PhoneTheme LoadPhoneTheme(Registry* registry, ScreenSize screen) {
  PhoneTheme theme;
  // Integer division by 240: a 240 x 320 screen gives 1, 480 x 640 gives 2, and a side under 240
  // gives 0, which the max lifts to 1.
  theme.scale = std::max(1, std::min(screen.width, screen.height) / 240);
  // Without a registry, or without the value, the default colours stand.
  if (!registry) return theme;
  const std::optional<RegValue> value =
      ReadValue(*registry, Hive::LocalMachine, u"Software\\Microsoft\\Color", u"SHColor");
  if (!value) return theme;
  // Only whole four-byte entries count, so trailing bytes are ignored.
  const size_t count = value->data.size() / 4;
  auto entry = [&](size_t index, QColor& colour) {
    // Indices past the data leave that colour at its default.
    if (index >= count) return;
    uint32_t raw = 0;
    std::memcpy(&raw, value->data.data() + index * 4, 4);
    colour = FromColorRef(raw);
  };
  // Only entries 0 to 4, 6 and 10 are read; the others are skipped.
  entry(0, theme.window);
  entry(1, theme.windowText);
  entry(2, theme.accent);
  entry(3, theme.accentText);
  entry(4, theme.face);
  entry(6, theme.light);
  entry(10, theme.grey);
  return theme;
}

}  // namespace orvane::device
