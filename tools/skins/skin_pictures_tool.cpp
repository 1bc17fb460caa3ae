// orvane-skin-pictures: draws the pictures of the skins the program
// installs. Reads each skin's file from the source folder (its rectangles
// place the photo frame, the bands and the buttons) and writes the skin
// file with its pictures into the output folder, each picture for the
// phone's two densities: NAME.EXT and NAME@2x.EXT.
//
//   orvane-skin-pictures SOURCE_DIR OUT_DIR
#include <QDir>
#include <QFile>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>
#include <functional>
#include <string>

#include "display/skin_art.h"
#include "display/skin_file.h"
#include "display/skin_values.h"
#include "tools/skins/gif_writer.h"

namespace {

using namespace orvane;

// The colour that stands for see-through pixels. It is passed to HardenEdges for Aurora and
// Portrait and to EncodeGif, which keeps it exact so that no other pixel of the GIF takes it.
const QColor kKey(255, 0, 255);

// Turns a layout Rect into Qt's left/top/width/height form. For example, left 10, top 20 and
// Width() 30 give a QRectF starting at (10, 20) that is 30 wide.
QRectF Box(const Rect& r) {
  return QRectF(r.left, r.top, r.Width(), r.Height());
}

// The rectangles of a skin file.
struct Layout {
  int width = 0;
  int height = 0;
  Rect photo, number, description, numberLabel;
  Rect buttons[3];
};

// Reads the whole skin file and picks out the rectangles the drawings need. A key that is missing
// or does not parse becomes 0 or an empty Rect instead of failing. Only an unopenable file or a
// dialog size that is not positive returns false.
bool ReadLayout(const QString& path, Layout* layout) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  const SkinFile skin =
      SkinFile::Parse({reinterpret_cast<const uint8_t*>(bytes.data()), size_t(bytes.size())});
  auto integer = [&](const char16_t* key) {
    const auto v = skin.Value(key);
    return v ? ParseSkinInteger(*v).value_or(0) : 0;
  };
  auto rect = [&](const char16_t* key) {
    const auto v = skin.Value(key);
    return v ? ParseSkinRect(*v).value_or(Rect{}) : Rect{};
  };
  layout->width = integer(u"DialogWidth");
  layout->height = integer(u"DialogHeight");
  layout->photo = rect(u"PhotoRect");
  layout->number = rect(u"NumTextRect");
  layout->description = rect(u"DesTextRect");
  layout->numberLabel = rect(u"NumLableRect");
  layout->buttons[0] = rect(u"ButtonPos1");
  layout->buttons[1] = rect(u"ButtonPos2");
  layout->buttons[2] = rect(u"ButtonPos3");
  return layout->width > 0 && layout->height > 0;
}

// Aurora: a night-sky card with a speech-bubble tail and northern lights.
QImage DrawAurora(const Layout& l, int scale) {
  ArtCanvas canvas(l.width, l.height, scale);
  QPainter& p = canvas.painter;
  // The card's body stops 14 units above the bottom, and the tail's tip reaches into that gap. For
  // example, height 160 gives body 146, the tail's top edge at y 142 and its tip at y 159.5.
  const qreal body = l.height - 14;
  QPainterPath card;
  card.addRoundedRect(QRectF(0.5, 0.5, l.width - 1, body - 1), 14, 14);
  QPainterPath tail;
  tail.moveTo(26, body - 4);
  tail.lineTo(52, body - 4);
  tail.lineTo(20, l.height - 0.5);
  tail.closeSubpath();
  // Uniting the tail with the card makes one outline. The sky fill, the clip for the lights and
  // stars, and the final rim then all follow the bubble shape without a seam between body and
  // tail.
  card = card.united(tail);

  QLinearGradient sky(0, 0, l.width, body);
  sky.setColorAt(0, QColor(0x0A, 0x33, 0x52));
  sky.setColorAt(0.55, QColor(0x23, 0x1F, 0x5A));
  sky.setColorAt(1, QColor(0x4B, 0x1E, 0x63));
  p.setPen(Qt::NoPen);
  p.setBrush(sky);
  p.drawPath(card);

  p.save();
  // The clip keeps the bands and stars inside the card. restore() below lifts it again before the
  // frame and the rim are drawn.
  p.setClipPath(card);
  // Northern lights: soft bands of green and teal across the upper sky.
  auto band = [&](qreal y, qreal amplitude, QColor colour, qreal thickness) {
    // A ribbon whose top edge is a cubic wave and whose bottom edge is the same wave moved down by
    // thickness, traced back. It reaches 10 units past both sides, so the clip hides its ends.
    QPainterPath wave;
    wave.moveTo(-10, y);
    wave.cubicTo(l.width * 0.3, y - amplitude, l.width * 0.6, y + amplitude, l.width + 10,
                 y - amplitude * 0.5);
    wave.lineTo(l.width + 10, y - amplitude * 0.5 + thickness);
    wave.cubicTo(l.width * 0.6, y + amplitude + thickness, l.width * 0.3, y - amplitude + thickness,
                 -10, y + thickness);
    wave.closeSubpath();
    // The vertical fade is clear at both edges and full at the middle. For example, band(18, 14,
    // ..., 26) spans y 4 to 58 with full colour at y 31.
    QLinearGradient fade(0, y - amplitude, 0, y + amplitude + thickness);
    QColor clear = colour;
    clear.setAlpha(0);
    fade.setColorAt(0, clear);
    fade.setColorAt(0.5, colour);
    fade.setColorAt(1, clear);
    p.setBrush(fade);
    p.drawPath(wave);
  };
  // Later bands are painted over earlier ones, each at its own alpha: 90, then 70, then 50.
  band(18, 14, QColor(0x4C, 0xF0, 0xB4, 90), 26);
  band(36, 18, QColor(0x3A, 0xC8, 0xE8, 70), 30);
  band(10, 10, QColor(0xB0, 0x7C, 0xF0, 50), 18);
  // A few stars.
  const QPointF stars[] = {{150, 112}, {176, 96}, {204, 120}, {120, 128},
                           {190, 14},  {60, 20},  {206, 44},  {110, 8}};
  // The star positions are fixed, not taken from the layout. Any that fall outside the card are
  // hidden by the clip.
  for (const QPointF& s : stars) {
    p.setBrush(QColor(255, 255, 255, 180));
    p.drawEllipse(s, 0.9, 0.9);
  }
  p.restore();

  // The band under the label, the photo's frame and the card's rim.
  p.setPen(QPen(QColor(255, 255, 255, 70), 1));
  // The half-unit offset centres the 1-wide line on a pixel row. For example, a label bottom of 40
  // gives y 43.5.
  p.drawLine(QPointF(14, l.numberLabel.bottom + 3.5),
             QPointF(l.width - 14, l.numberLabel.bottom + 3.5));
  DrawHandset(p, QRectF(l.width - 34, 11, 16, 16), QColor(0xBE, 0xEC, 0xFF), false);
  DrawRingWaves(p, QPointF(l.width - 20, 15), 9, QColor(0xBE, 0xEC, 0xFF, 200));
  const QRectF photo = Box(l.photo);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 90));
  // A dark shadow is drawn first, larger towards the bottom right. A pale rim 3 units all round
  // then covers its upper part, and the photo place goes on top.
  p.drawRoundedRect(photo.adjusted(-3, -2, 4, 5), 6, 6);
  p.setBrush(QColor(255, 255, 255, 60));
  p.drawRoundedRect(photo.adjusted(-3, -3, 3, 3), 6, 6);
  DrawPhotoPlace(p, photo, QColor(0x1C, 0x2E, 0x52), QColor(0x4A, 0x63, 0x8E),
                 QColor(0x8F, 0xB4, 0xE0));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0xBE, 0xEC, 0xFF, 150), 1.2));
  // The rim is drawn last, over the lights, the band line and the frame, so that the outline stays
  // unbroken.
  p.drawPath(card);
  p.end();
  return HardenEdges(canvas.image, kKey);
}

// Portrait: a dark card with a round, gold-ringed window the photo shows through.
QImage DrawPortrait(const Layout& l, int scale) {
  ArtCanvas canvas(l.width, l.height, scale);
  QPainter& p = canvas.painter;
  const QRectF card(0, 0, l.width, l.height);
  DrawCard(p, card, 16, QColor(0x34, 0x33, 0x3A), QColor(0x14, 0x14, 0x18),
           QColor(0x5E, 0x55, 0x44));
  // Fine diagonal lines, as of brushed metal.
  p.save();
  QPainterPath clip;
  clip.addRoundedRect(card.adjusted(1, 1, -1, -1), 15, 15);
  p.setClipPath(clip);
  p.setPen(QPen(QColor(255, 255, 255, 9), 1));
  // Lines run at 45 degrees from (x, height) up to (x + height, 0), every 5 units. Starting x at
  // -height lets lines that begin left of the card still cross its lower-left corner.
  for (int x = -l.height; x < l.width; x += 5)
    p.drawLine(QPointF(x, l.height), QPointF(x + l.height, 0));
  p.restore();
  DrawSheen(p, card, 16, 40);

  const QRectF photo = Box(l.photo);
  const QPointF centre = photo.center();
  // The window's radius is half the photo rectangle's smaller side, so it fits inside that
  // rectangle.
  const qreal radius = std::min(photo.width(), photo.height()) / 2;
  // Gold ring, then the window cut through it.
  QLinearGradient gold(centre.x() - radius, centre.y() - radius, centre.x() + radius,
                       centre.y() + radius);
  gold.setColorAt(0, QColor(0xF4, 0xDB, 0x96));
  gold.setColorAt(0.5, QColor(0xC4, 0x9A, 0x48));
  gold.setColorAt(1, QColor(0x8A, 0x68, 0x2A));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 120));
  p.drawEllipse(centre + QPointF(0, 2), radius + 4, radius + 4);
  p.setBrush(gold);
  p.drawEllipse(centre, radius + 3.5, radius + 3.5);
  // Clear mode sets every pixel inside the circle to fully transparent, card included. This leaves
  // a gold ring 4 units wide (radius - 0.5 to radius + 3.5) around a hole for the photo.
  p.setCompositionMode(QPainter::CompositionMode_Clear);
  p.drawEllipse(centre, radius - 0.5, radius - 0.5);
  // Drawing goes back to normal blending here; otherwise the rule below would also erase pixels.
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);

  // A gold rule between the name and the description.
  QLinearGradient rule(l.number.left, 0, l.number.right, 0);
  rule.setColorAt(0, QColor(0xC4, 0x9A, 0x48, 0));
  rule.setColorAt(0.5, QColor(0xE0, 0xC0, 0x70, 200));
  rule.setColorAt(1, QColor(0xC4, 0x9A, 0x48, 0));
  p.setPen(QPen(QBrush(rule), 1));
  p.drawLine(QPointF(l.number.left, l.number.bottom + 0.5),
             QPointF(l.number.right, l.number.bottom + 0.5));
  p.end();
  return HardenEdges(canvas.image, kKey);
}

// Slate: the whole screen in dark slate, the photo framed at the top; the
// bottom strip is left for the buttons.
QImage DrawSlate(const Layout& l, int scale) {
  ArtCanvas canvas(l.width, l.height, scale);
  QPainter& p = canvas.painter;
  QLinearGradient fill(0, 0, 0, l.height);
  fill.setColorAt(0, QColor(0x24, 0x32, 0x40));
  fill.setColorAt(1, QColor(0x0C, 0x12, 0x18));
  // The gradient fills the whole picture, so the result is opaque and can be stored as JPG.
  p.fillRect(QRectF(0, 0, l.width, l.height), fill);
  p.setPen(QPen(QColor(255, 255, 255, 7), 1));
  // Faint scan lines every 4 units, each offset by half a unit to sit on a pixel row.
  for (int y = 0; y < l.height; y += 4) p.drawLine(QPointF(0, y + 0.5), QPointF(l.width, y + 0.5));
  const QRectF photo = Box(l.photo);
  // The glow's radius matches the ellipse drawn below, so it fades to nothing exactly at the
  // ellipse's edge.
  QRadialGradient glow(photo.center(), photo.width() * 0.95);
  glow.setColorAt(0, QColor(0x5C, 0x9C, 0xD8, 90));
  glow.setColorAt(1, QColor(0x5C, 0x9C, 0xD8, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(photo.center(), photo.width() * 0.95, photo.width() * 0.95);
  p.setBrush(QColor(0, 0, 0, 110));
  p.drawRoundedRect(photo.adjusted(-5, -3, 6, 8), 10, 10);
  p.setBrush(QColor(0x6A, 0x82, 0x9C));
  p.drawRoundedRect(photo.adjusted(-4, -4, 4, 4), 9, 9);
  DrawPhotoPlace(p, photo, QColor(0x2A, 0x3A, 0x4C), QColor(0x52, 0x68, 0x80),
                 QColor(0x40, 0x52, 0x66));
  p.setPen(QPen(QColor(255, 255, 255, 40), 1));
  p.drawLine(QPointF(16, l.numberLabel.bottom + 2.5),
             QPointF(l.width - 16, l.numberLabel.bottom + 2.5));
  // The button strip starts 8 units above the first button's top and is shaded down to the bottom,
  // with a light line marking its top edge.
  const qreal strip = l.buttons[0].top - 8;
  QLinearGradient shade(0, strip, 0, l.height);
  shade.setColorAt(0, QColor(0, 0, 0, 60));
  shade.setColorAt(1, QColor(0, 0, 0, 130));
  p.fillRect(QRectF(0, strip, l.width, l.height - strip), shade);
  p.setPen(QPen(QColor(255, 255, 255, 45), 1));
  p.drawLine(QPointF(0, strip + 0.5), QPointF(l.width, strip + 0.5));
  p.end();
  // JPG holds no alpha, and the buttons are cut from this image, so it is made opaque here.
  return canvas.image.convertToFormat(QImage::Format_RGB32);
}

// Draws a crossed-out bell designed in a 24 × 24 box and scaled to fill the given box. The filled
// bell and its clapper come first, then a round-capped slash from the top left to the bottom
// right.
void DrawBellOff(QPainter& p, const QRectF& box, QColor colour) {
  p.save();
  p.translate(box.topLeft());
  p.scale(box.width() / 24.0, box.height() / 24.0);
  QPainterPath bell;
  bell.moveTo(12, 3);
  bell.cubicTo(7.5, 3, 6, 6.5, 6, 10);
  bell.lineTo(6, 14.5);
  bell.lineTo(4, 17.5);
  bell.lineTo(20, 17.5);
  bell.lineTo(18, 14.5);
  bell.lineTo(18, 10);
  bell.cubicTo(18, 6.5, 16.5, 3, 12, 3);
  bell.addEllipse(QPointF(12, 19.5), 2.2, 2.2);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPath(bell);
  p.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(4, 3.5), QPointF(20.5, 21));
  p.restore();
}

// A button of Slate: the background under it with a round button on top.
QImage DrawSlateButton(const QImage& background, const Rect& where, int scale, int kind) {
  // The button's area is cut from the finished background in device pixels, so that the button
  // image matches the skin beneath it pixel for pixel at either scale.
  QImage image = background.copy(where.left * scale, where.top * scale, where.Width() * scale,
                                 where.Height() * scale);
  image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(scale, scale);
  // The round button takes the cell's smaller side less 4, leaving 2 units of margin, and is
  // centred in the cell.
  const qreal size = std::min(where.Width(), where.Height()) - 4;
  const QRectF round((where.Width() - size) / 2, (where.Height() - size) / 2, size, size);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 90));
  p.drawEllipse(round.adjusted(0, 2, 0, 2));
  // The glyph is inset by 24% of the button on each side. For example, size 40 gives an inset of
  // 9.6 and a glyph box 20.8 wide.
  const QRectF glyph = round.adjusted(size * 0.24, size * 0.24, -size * 0.24, -size * 0.24);
  // The kinds follow main's button names in order: 0 answer, 1 end (handset flag set) and any
  // other value silence.
  switch (kind) {
    case 0:
      DrawRoundButton(p, round, QColor(0x7C, 0xE0, 0x84), QColor(0x1C, 0x86, 0x2C));
      DrawHandset(p, glyph, Qt::white, false);
      break;
    case 1:
      DrawRoundButton(p, round, QColor(0xF6, 0x7C, 0x74), QColor(0xA4, 0x1C, 0x1C));
      DrawHandset(p, glyph, Qt::white, true);
      break;
    default:
      DrawRoundButton(p, round, QColor(0xB4, 0xC0, 0xCC), QColor(0x46, 0x52, 0x5E));
      DrawBellOff(p, glyph, Qt::white);
      break;
  }
  p.end();
  return image.convertToFormat(QImage::Format_RGB32);
}

bool Save(const QImage& image, const QString& path, const char* format) {
  // GIF goes through the project's encoder as a single frame, with the key colour kept exact. It
  // succeeds only if the file opens and every byte is written.
  if (QByteArray(format) == "GIF") {
    const auto bytes = tools::EncodeGif({{image, 0}}, kKey.rgb());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) ==
               qint64(bytes.size());
  }
  // Other formats go through Qt. JPG gets quality 92, and the others keep Qt's default (-1).
  return image.save(path, format, QByteArray(format) == "JPG" ? 92 : -1);
}

QString ScaledName(const QString& name, int scale) {
  if (scale == 1) return name;
  const int dot = name.lastIndexOf('.');
  return name.left(dot) + QString("@%1x").arg(scale) + name.mid(dot);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: orvane-skin-pictures SOURCE_DIR OUT_DIR\n");
    return 2;
  }
  const QString source = QString::fromLocal8Bit(argv[1]);
  const QString out = QString::fromLocal8Bit(argv[2]);
  if (!QDir().mkpath(out)) {
    std::fprintf(stderr, "cannot make %s\n", argv[2]);
    return 1;
  }
  struct Skin {
    const char* name;
    const char* picture;  // empty for a skin without a picture of its own
    const char* format;
    std::function<QImage(const Layout&, int)> draw;
  };
  // Glass has no drawing, so only its skin file is copied.
  const Skin skins[] = {
      {"Aurora", "Aurora.gif", "GIF", DrawAurora},
      {"Portrait", "Portrait.bmp", "BMP", DrawPortrait},
      {"Slate", "Slate.jpg", "JPG", DrawSlate},
      {"Glass", "", "", nullptr},
  };
  int failures = 0;
  for (const Skin& skin : skins) {
    const QString cfg = QString(skin.name) + ".cfg";
    Layout layout;
    // A skin file that cannot be read ends the run at once. Failed copies and saves are only
    // counted, and the run goes on.
    if (!ReadLayout(source + "/" + cfg, &layout)) {
      std::fprintf(stderr, "cannot read the skin file %s\n", qPrintable(cfg));
      return 1;
    }
    // QFile::copy does not overwrite an existing file, so the old copy is removed first.
    QFile::remove(out + "/" + cfg);
    if (!QFile::copy(source + "/" + cfg, out + "/" + cfg)) ++failures;
    if (!skin.draw) continue;
    for (int scale : {1, 2}) {
      const QImage picture = skin.draw(layout, scale);
      if (!Save(picture, out + "/" + ScaledName(skin.picture, scale), skin.format)) ++failures;
      if (QString(skin.name) == "Slate") {
        const char* buttons[] = {"answer.png", "end.png", "silence.png"};
        for (int i = 0; i < 3; ++i) {
          // Each button is cut from the Slate picture just drawn at the same scale, so both
          // densities stay consistent.
          const QImage button = DrawSlateButton(picture, layout.buttons[i], scale, i);
          if (!Save(button, out + "/" + ScaledName(buttons[i], scale), "PNG")) ++failures;
        }
      }
    }
  }
  if (failures) std::fprintf(stderr, "%d files could not be written\n", failures);
  return failures ? 1 : 0;
}
