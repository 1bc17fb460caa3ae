/*
 * Turns a skin, a call's texts and its photo into painted pixels. Paint first calls Refresh, which
 * rebuilds the cached Qt images and fonts only when the skin object or its revision differs from
 * the last one seen. It then lays down, in order, the background (or, for a see-through skin, the
 * photo under the keyed background), the button pictures and four text fields, so later layers
 * cover earlier ones. DrawSkinText lays each line out with QTextLayout to count its rows, lets
 * AllotTextRows share the rows that fit among the lines, and draws a cut text's last shown row
 * shortened with an ellipsis.
 */
#include "display/caller_painter.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <memory>
#include <vector>

#include "display/qt_bitmap.h"
#include "display/skin_art.h"
#include "display/text_fit.h"

namespace orvane {
namespace {

// QColor with three channels is fully opaque; only red, green and blue come from the colour.
QColor ToQColor(Colour c) {
  return QColor(static_cast<int>(RedOf(c)), static_cast<int>(GreenOf(c)),
                static_cast<int>(BlueOf(c)));
}

// The length is passed, so the units are taken as they are and no terminator is needed.
QString ToQString(const std::u16string& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The picture with the pixels of one colour made transparent.
QImage KeyedImage(const QImage& picture, QRgb key) {
  // Converted to a format with alpha first, so that writing 0 makes a pixel fully transparent.
  QImage keyed = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < keyed.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
    for (int x = 0; x < keyed.width(); ++x) {
      // Alpha is masked off on both sides, so a pixel matches when only its red, green and blue
      // equal the key's.
      if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF)) line[x] = 0;
    }
  }
  // A zeroed pixel stays transparent after the conversion, so the holes survive into the image
  // that is drawn.
  return keyed.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

// Every skin font uses the one family kSkinFontFamily; only the height, a two-step weight, italic
// and underline come from the skin. A weight of 700 or more draws bold, so 600 draws normal.
QFont SkinQFont(const SkinFont& font) {
  QFont q(QString::fromLatin1(kSkinFontFamily));
  q.setPixelSize(font.pixelHeight);
  q.setWeight(font.weight >= 700 ? QFont::Bold : QFont::Normal);
  q.setItalic(font.italic);
  q.setUnderline(font.underline);
  q.setStyleStrategy(QFont::PreferAntialias);
  return q;
}

namespace {

// One line of a text, laid out in rows of the rectangle's width.
struct LaidLine {
  QString text;
  // QTextLayout cannot be copied, so holding it by pointer lets a LaidLine be moved into a vector.
  std::unique_ptr<QTextLayout> layout;
  // After LayOut this is at least 1, even when no row was created.
  int rows = 0;
};

// Counts rows by creating QTextLines until the layout runs out of text, each row given the full
// width. Words wrap at their boundaries, and a word wider than the width breaks inside it.
LaidLine LayOut(const QString& text, const QFont& font, qreal width) {
  LaidLine laid{text, std::make_unique<QTextLayout>(text, font)};
  QTextOption option(Qt::AlignLeft);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  laid.layout->setTextOption(option);
  laid.layout->beginLayout();
  for (QTextLine row = laid.layout->createLine(); row.isValid(); row = laid.layout->createLine()) {
    row.setLineWidth(width);
    ++laid.rows;
  }
  laid.layout->endLayout();
  // A line that yields no row still takes one row of height, so a blank line between two texts
  // keeps its gap.
  laid.rows = std::max(laid.rows, 1);
  return laid;
}

}  // namespace

void DrawSkinText(QPainter& painter, const QString& text, const QRect& rect, const QFont& font,
                  const QColor& colour, bool centreVertically) {
  // Returns before touching the painter when there is no text or the rectangle has no area.
  if (text.isEmpty() || rect.width() <= 0 || rect.height() <= 0) return;
  QString normalised = text;
  // The pair is replaced before any lone carriage return, or "\r\n" would become two line feeds
  // and an empty line.
  normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // Trailing line feeds would add empty lines, so they are dropped; one part always stays, so at
  // least one line exists.
  QStringList parts = normalised.split(QLatin1Char('\n'));
  while (parts.size() > 1 && parts.back().isEmpty()) parts.pop_back();

  std::vector<LaidLine> lines;
  std::vector<int> wanted;
  for (const QString& part : parts) {
    // Each part is laid out on its own, so every line feed starts a new row.
    lines.push_back(LayOut(part, font, rect.width()));
    wanted.push_back(lines.back().rows);
  }
  const QFontMetricsF metrics(font);
  // Rows are spaced by the font's line height, at least 1, so the division below never divides by
  // zero.
  const qreal rowHeight = std::max<qreal>(metrics.height(), 1);
  // Half a pixel is added before truncating, and the result is at least 1. For example, a 40-pixel
  // rectangle with 16-pixel rows gives (40 + 0.5) / 16 = 2.53, so 2 rows.
  const int fit = std::max(1, static_cast<int>((rect.height() + 0.5) / rowHeight));
  const std::vector<int> given = AllotTextRows(wanted, fit);
  int shownRows = 0;
  bool cut = false;
  for (size_t i = 0; i < given.size(); ++i) {
    shownRows += given[i];
    // cut records whether any line got fewer rows than it wraps into.
    cut = cut || given[i] < wanted[i];
  }
  // Only text that fits is centred; cut text starts at the top. For example, a 100-pixel rectangle
  // showing 2 rows of 16 starts (100 - 32) / 2 = 34 pixels down.
  const qreal top =
      rect.top() + (!cut && centreVertically ? (rect.height() - shownRows * rowHeight) / 2 : 0);

  // The clip, pen and font set here are undone by restore, so they do not reach the caller's later
  // drawing; the clip also hides a row that sticks out below.
  painter.save();
  painter.setClipRect(rect, Qt::IntersectClip);
  painter.setPen(colour);
  painter.setFont(font);
  qreal y = top;
  // Stops at the first line that was given no row.
  for (size_t i = 0; i < lines.size() && given[i] > 0; ++i) {
    const LaidLine& line = lines[i];
    // The last row shown of this line carries what does not fit: the rest
    // of the line, and of the lines after it that get no row of their own.
    const bool last = i + 1 == lines.size() || given[i + 1] == 0;
    // A line needs an elided last row when it lost rows of its own, or when it is the last line
    // shown and lines after it get none.
    const bool rest = given[i] < line.rows || (last && i + 1 < lines.size());
    for (int r = 0; r < given[i]; ++r, y += rowHeight) {
      const QTextLine row = line.layout->lineAt(r);
      // A row past the laid-out ones is skipped, but its height is still added to y by the loop.
      if (!row.isValid()) continue;
      if (rest && r + 1 == given[i]) {
        // The text from where this row starts to the end of its line; on the last shown line the
        // lines without rows are added after spaces, then the whole is shortened to the width with
        // an ellipsis.
        QString remaining = line.text.mid(row.textStart());
        if (last) {
          for (size_t j = i + 1; j < lines.size(); ++j) remaining += u' ' + lines[j].text;
        }
        const QString elided = metrics.elidedText(remaining, Qt::ElideRight, rect.width());
        // drawText takes a baseline, hence the ascent added to the row's top.
        painter.drawText(QPointF(rect.left(), y + metrics.ascent()), elided);
      } else {
        // row.y() is the row's offset inside its own layout; subtracting it puts the row at y.
        row.draw(&painter, QPointF(rect.left(), y - row.y()));
      }
    }
  }
  painter.restore();
}

void CallerPainter::Refresh(const Skin& skin) {
  // The cache is kept while both the skin's address and its revision are unchanged, so a skin
  // changed in place is picked up only when its revision differs.
  if (skin_ == &skin && revision_ == skin.revision()) return;
  skin_ = &skin;
  revision_ = skin.revision();
  background_ = skin.background ? ToQImage(*skin.background) : QImage();
  // Cleared first, so that a skin that is not see-through, or has no background, keeps no keyed
  // picture from an earlier skin.
  keyed_ = QImage();
  if (skin.HasFlag(kSkinSeeThroughPhoto) && !background_.isNull()) {
    // Without a transparent colour of its own the skin's picture leaves
    // out the colour of its top-left pixel, as its window shape does.
    const QRgb key =
        skin.transparentColor != 0 ? PixelOf(skin.transparentColor) : background_.pixel(0, 0);
    keyed_ = KeyedImage(background_, key);
  }
  // A missing button picture becomes a null image, which Paint skips.
  for (int i = 0; i < kSkinButtons; ++i) {
    const auto& picture = skin.buttonPictures[static_cast<size_t>(i)];
    buttons_[static_cast<size_t>(i)] = picture ? ToQImage(*picture) : QImage();
  }
  font1_ = SkinQFont(skin.font1);
  font2_ = SkinQFont(skin.font2);
}

void CallerPainter::Paint(QPainter& painter, const Skin& skin, const CallerTexts& texts,
                          const CallerPhotoImage& photo, const QRect& dirty) {
  Refresh(skin);
  painter.save();
  painter.setClipRect(dirty);
  // The view paints opaquely, so the whole dirty area is first filled white; parts no picture
  // covers do not keep old content.
  painter.fillRect(dirty, Qt::white);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const bool drawPhoto = !photo.image.isNull() && skin.showPhoto;
  // For a see-through skin the photo is drawn first and the keyed background over it, so the photo
  // shows only through the background's transparent pixels.
  if (skin.HasFlag(kSkinSeeThroughPhoto) && !keyed_.isNull()) {
    if (drawPhoto) {
      painter.drawImage(photo.rect, photo.image);
    } else if (skin.showPhoto) {
      // Nothing to see through: a person's outline rather than a hole.
      const Rect box = skin.ToDevice(skin.photoRect);
      painter.setRenderHint(QPainter::Antialiasing);
      DrawPhotoPlace(painter, QRectF(box.left, box.top, box.Width(), box.Height()),
                     QColor(0xDD, 0xE2, 0xE8), QColor(0xAF, 0xB8, 0xC3), QColor(0xDD, 0xE2, 0xE8));
      painter.setRenderHint(QPainter::Antialiasing, false);
    }
    // The same rectangle of the picture is drawn at the dirty rectangle's corner, so the picture
    // is taken to be in window device pixels.
    painter.drawImage(dirty.topLeft(), keyed_, dirty);
  } else {
    if (!background_.isNull()) painter.drawImage(dirty.topLeft(), background_, dirty);
    // Here the photo lies over the background.
    if (drawPhoto) painter.drawImage(photo.rect, photo.image);
  }

  // Buttons are numbered from 1 for HasButton and from 0 in the arrays.
  for (int i = 1; i <= kSkinButtons; ++i) {
    const QImage& picture = buttons_[static_cast<size_t>(i - 1)];
    if (!skin.HasButton(i) || picture.isNull()) continue;
    const QRect rect = ToQRect(skin.ToDevice(skin.buttonRects[static_cast<size_t>(i - 1)]));
    // Only as much of the picture as the button's rectangle holds is drawn, from its top-left
    // corner, so a larger picture is cut off.
    painter.drawImage(rect.topLeft(), picture, QRect(QPoint(0, 0), rect.size()));
  }

  auto draw = [&](int32_t shown, const std::u16string& text, const Rect& rect, const QFont& font,
                  Colour colour, bool centre) {
    // shown is the skin's flag for the field; 0 skips it.
    if (shown) {
      DrawSkinText(painter, ToQString(text), ToQRect(skin.ToDevice(rect)), font, ToQColor(colour),
                   centre);
    }
  };
  // The number and its label use font1, the description and its label use font2; only the
  // description starts at the top of its rectangle, the others are centred when they fit.
  draw(skin.showNumber, texts.number, skin.numTextRect, font1_, skin.numColor, true);
  draw(skin.showDescription, texts.description, skin.desTextRect, font2_, skin.desColor, false);
  draw(skin.showNumberLabel, texts.numberLabel, skin.numLabelRect, font1_, skin.labelColor, true);
  draw(skin.showDescriptionLabel, texts.descriptionLabel, skin.desLabelRect, font2_,
       skin.labelColor, true);
  painter.restore();
}

}  // namespace orvane
