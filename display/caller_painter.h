// Paints a caller window from its skin: the background (or, for a
// see-through skin, the photo under the background with its transparent
// colour left out), the photo, the buttons, then the texts. Keeps the Qt
// forms of the skin's pictures and fonts until the skin changes.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <array>
#include <string>

#include "display/skin.h"

namespace orvane {

// The face the skins' "System" font is drawn with: its CJK glyphs cover
// Chinese names and places.
inline constexpr char kSkinFontFamily[] = "WenQuanYi Micro Hei";

struct CallerTexts {
  std::u16string number;
  std::u16string description;
  std::u16string numberLabel;
  std::u16string descriptionLabel;
};

struct CallerPhotoImage {
  QImage image;  // device pixels, empty for none
  QRect rect;    // window device pixels
};

QFont SkinQFont(const SkinFont& font);

// Draws text into a rectangle as the caller windows do: no prefix
// processing, wrapped at word boundaries (inside a word that is wider than
// the rectangle), line feeds kept. A text that fits is centred vertically
// when asked. One that does not keeps a row for each of its lines before
// any line wraps (see AllotTextRows), a shortened row ending in an
// ellipsis, so that a long company name leaves the area below it in sight.
void DrawSkinText(QPainter& painter, const QString& text, const QRect& rect, const QFont& font,
                  const QColor& colour, bool centreVertically);

class CallerPainter {
 public:
  // Paints the dirty part of the window; painter works in window device pixels.
  void Paint(QPainter& painter, const Skin& skin, const CallerTexts& texts,
             const CallerPhotoImage& photo, const QRect& dirty);

 private:
  void Refresh(const Skin& skin);

  const Skin* skin_ = nullptr;
  uint64_t revision_ = 0;
  QImage background_;
  // The background with its transparent colour left out, for see-through skins.
  QImage keyed_;
  std::array<QImage, kSkinButtons> buttons_;
  QFont font1_;
  QFont font2_;
};

}  // namespace orvane
