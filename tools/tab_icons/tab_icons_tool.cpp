// orvane-tab-icons: draws the main screen's icon strip, one icon per
// section of the program side by side (black list, rules, contacts,
// alerts, settings, calls, profile, schedule, description), on the strip's
// transparent colour RGB(192, 192, 192): "ringlyn.png" with icons of 48
// pixels and "ringlyn@2x.png" with icons of 96.
//
//   orvane-tab-icons OUT_DIR
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// The colour the strip treats as see-through. Every pixel of the strip is either this colour or a
// drawn colour, never a blend of the two.
const QColor kTransparent(192, 192, 192);
const QColor kGlyph(255, 255, 255);

struct Icon {
  QColor top, bottom;
  std::function<void(QPainter&)> glyph;  // drawn in a 48 x 48 box
};

// Round caps and joins keep the ends of the white strokes soft at both sizes.
QPen Stroke(qreal width) {
  return QPen(kGlyph, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Builds the handset around the origin, then moves it to centre and rotates it by angle degrees.
// The shape lies left of the origin (x from about -1.15s to -0.3s), and the extra shift of half s
// along the rotated x axis pulls it back towards the centre.
void Handset(QPainter& p, QPointF centre, qreal size, qreal angle) {
  p.save();
  p.translate(centre);
  p.rotate(angle);
  QPainterPath path;
  const qreal s = size / 2;
  path.moveTo(-s, -s * 0.55);
  path.quadTo(-s * 0.9, -s * 0.95, -s * 0.45, -s * 0.9);
  path.lineTo(-s * 0.3, -s * 0.45);
  path.quadTo(-s * 0.45, -s * 0.2, -s * 0.5, 0);
  path.quadTo(-s * 0.45, s * 0.2, -s * 0.3, s * 0.45);
  path.lineTo(-s * 0.45, s * 0.9);
  path.quadTo(-s * 0.9, s * 0.95, -s, s * 0.55);
  path.quadTo(-s * 1.15, 0, -s, -s * 0.55);
  p.setPen(Qt::NoPen);
  p.setBrush(kGlyph);
  p.translate(s * 0.5, 0);
  p.drawPath(path);
  p.restore();
}

void Blacklist(QPainter& p) {
  Handset(p, {22, 24}, 22, 0);
  // This is a plain pen with flat caps. The slash's ends lie on the circle at 45 degrees: 24 ±
  // 14·cos 45° ≈ 24 ± 9.9, giving 14.1 and 33.9.
  p.setPen(QPen(QColor(255, 255, 255), 3.2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(24, 24), 14, 14);
  p.drawLine(QPointF(14.1, 14.1), QPointF(33.9, 33.9));
}

void Rules(QPainter& p) {
  QPainterPath shield;
  shield.moveTo(24, 9);
  shield.lineTo(37, 14);
  shield.quadTo(37, 31, 24, 39);
  shield.quadTo(11, 31, 11, 14);
  shield.closeSubpath();
  p.setPen(Stroke(2.6));
  p.setBrush(Qt::NoBrush);
  p.drawPath(shield);
  p.setPen(Stroke(3));
  p.drawPolyline(QPolygonF({{17.5, 23.5}, {22.5, 28.5}, {31, 19}}));
}

void Contacts(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(kGlyph);
  p.drawEllipse(QPointF(24, 18), 7, 7.5);
  QPainterPath body;
  body.moveTo(11, 38);
  body.quadTo(11, 26, 24, 26);
  body.quadTo(37, 26, 37, 38);
  body.closeSubpath();
  p.drawPath(body);
}

void Alerts(QPainter& p) {
  QPainterPath bell;
  bell.moveTo(14, 32);
  bell.quadTo(17, 28, 17, 22);
  bell.quadTo(17, 13, 24, 13);
  bell.quadTo(31, 13, 31, 22);
  bell.quadTo(31, 28, 34, 32);
  bell.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(kGlyph);
  p.drawPath(bell);
  p.drawEllipse(QPointF(24, 35), 3, 3);
  p.drawEllipse(QPointF(24, 11.5), 2, 2);
  p.setPen(Stroke(2.2));
  p.setBrush(Qt::NoBrush);
  // Qt's arc angles are in sixteenths of a degree. The left ripple spans 110° to 250°, and the
  // right one spans -70° to 70°.
  p.drawArc(QRectF(7, 13, 10, 16), 110 * 16, 140 * 16);
  p.drawArc(QRectF(31, 13, 10, 16), -70 * 16, 140 * 16);
}

// Walks 16 steps around the centre, alternating an outer radius of 14.5 with an inner radius of
// 11. Each step is a chord a sixteenth of the turn wide, and the joins between steps form the
// tooth flanks. The odd-even fill turns the added circle of radius 5 into a hole.
void Settings(QPainter& p) {
  QPainterPath gear;
  const int teeth = 8;
  for (int i = 0; i < teeth * 2; ++i) {
    const qreal angle = i * M_PI / teeth;
    const qreal r = (i % 2 == 0) ? 14.5 : 11;
    const qreal a0 = angle - M_PI / teeth / 2, a1 = angle + M_PI / teeth / 2;
    const QPointF p0(24 + r * std::cos(a0), 24 + r * std::sin(a0));
    const QPointF p1(24 + r * std::cos(a1), 24 + r * std::sin(a1));
    if (i == 0)
      gear.moveTo(p0);
    else
      gear.lineTo(p0);
    gear.lineTo(p1);
  }
  gear.closeSubpath();
  gear.addEllipse(QPointF(24, 24), 5, 5);
  gear.setFillRule(Qt::OddEvenFill);
  p.setPen(Qt::NoPen);
  p.setBrush(kGlyph);
  p.drawPath(gear);
}

void Calls(QPainter& p) {
  Handset(p, {19, 26}, 20, -35);
  p.setPen(Stroke(2.6));
  p.drawLine(QPointF(28, 15), QPointF(38, 15));
  p.drawLine(QPointF(30, 22), QPointF(38, 22));
  p.drawLine(QPointF(32, 29), QPointF(38, 29));
}

void Profile(QPainter& p) {
  p.setPen(Stroke(2.6));
  const qreal rows[3] = {15, 24, 33};
  const qreal knobs[3] = {30, 18, 26};
  for (int i = 0; i < 3; ++i) {
    p.drawLine(QPointF(11, rows[i]), QPointF(37, rows[i]));
    // The pen is still the stroke, so each knob is filled and outlined over its line.
    p.setBrush(kGlyph);
    p.drawEllipse(QPointF(knobs[i], rows[i]), 3.2, 3.2);
  }
}

void Schedule(QPainter& p) {
  p.setPen(Stroke(2.6));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(11, 13, 26, 24), 3, 3);
  p.drawLine(QPointF(11, 20), QPointF(37, 20));
  p.drawLine(QPointF(18, 9.5), QPointF(18, 15));
  p.drawLine(QPointF(30, 9.5), QPointF(30, 15));
  p.setPen(Qt::NoPen);
  p.setBrush(kGlyph);
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 3; ++column) {
      // A 2 × 3 grid of day cells, each 4 × 3.5, set 6.5 apart across and 6 apart down.
      p.drawRect(QRectF(15.5 + column * 6.5, 24 + row * 6, 4, 3.5));
    }
  }
}

void Description(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(kGlyph);
  p.drawEllipse(QPointF(24, 14.5), 3, 3);
  p.drawRoundedRect(QRectF(21, 20, 6, 17), 2, 2);
  p.drawRect(QRectF(18, 34, 12, 3));
  p.drawRect(QRectF(18, 20, 5, 3));
}

void DrawIcon(QPainter& p, const Icon& icon) {
  QLinearGradient face(0, 3, 0, 45);
  face.setColorAt(0, icon.top);
  face.setColorAt(1, icon.bottom);
  // darker(125) divides the brightness by 1.25, giving the edge a shade of the face's bottom
  // colour.
  p.setPen(QPen(icon.bottom.darker(125), 1));
  p.setBrush(face);
  p.drawRoundedRect(QRectF(3.5, 3.5, 41, 41), 9, 9);
  // A gloss on the upper half.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 45));
  p.drawRoundedRect(QRectF(5, 5, 38, 18), 8, 8);
  // The glyph is drawn last, over the face and the gloss.
  icon.glyph(p);
}

bool Draw(int iconSize, const QString& path) {
  const Icon icons[] = {
      {QColor(0xF0, 0x5A, 0x4E), QColor(0xB8, 0x22, 0x1E), Blacklist},
      {QColor(0x4E, 0x8B, 0xF0), QColor(0x1E, 0x4E, 0xB8), Rules},
      {QColor(0x4C, 0xC2, 0x7A), QColor(0x1F, 0x8A, 0x48), Contacts},
      {QColor(0xF7, 0xB5, 0x3C), QColor(0xC9, 0x7A, 0x10), Alerts},
      {QColor(0x8C, 0x95, 0xA3), QColor(0x50, 0x58, 0x66), Settings},
      {QColor(0x3C, 0xC0, 0xD0), QColor(0x12, 0x86, 0x98), Calls},
      {QColor(0xA8, 0x72, 0xE8), QColor(0x6A, 0x36, 0xB0), Profile},
      {QColor(0xF2, 0x7E, 0xA8), QColor(0xBE, 0x3E, 0x6E), Schedule},
      {QColor(0x5C, 0x6B, 0xD8), QColor(0x2E, 0x3A, 0x9E), Description},
  };
  const int count = static_cast<int>(std::size(icons));
  // The strip has no alpha. The loop below sets every one of its pixels, so it needs no fill. For
  // example, 9 icons of 48 make it 432 wide.
  QImage strip(iconSize * count, iconSize, QImage::Format_RGB32);
  for (int i = 0; i < count; ++i) {
    // Each icon drawn on transparent pixels, then laid on the strip's
    // transparent colour with its edge pixels either kept or dropped, so
    // the colour key leaves no grey fringe.
    QImage one(iconSize, iconSize, QImage::Format_ARGB32_Premultiplied);
    one.fill(Qt::transparent);
    QPainter p(&one);
    p.setRenderHint(QPainter::Antialiasing);
    // Icons are designed at 48, so a size of 96 doubles every coordinate.
    p.scale(iconSize / 48.0, iconSize / 48.0);
    DrawIcon(p, icons[i]);
    p.end();
    // Un-premultiplied pixels give each edge pixel's true colour once it is made opaque.
    const QImage plain = one.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < iconSize; ++y) {
      for (int x = 0; x < iconSize; ++x) {
        const QRgb pixel = plain.pixel(x, y);
        const int alpha = qAlpha(pixel);
        QColor colour = kTransparent;
        // A pixel at least half covered keeps its colour at full opacity, and the rest become the
        // key. This leaves no half-blended grey at the edges.
        if (alpha >= 128) colour = QColor(qRed(pixel), qGreen(pixel), qBlue(pixel));
        // The key colour itself never stands for a drawn pixel.
        if (colour != kTransparent || alpha < 128) {
          strip.setPixelColor(i * iconSize + x, y, colour);
        } else {
          // One step off the key, so the drawn pixel still looks the same.
          strip.setPixelColor(i * iconSize + x, y, QColor(193, 193, 193));
        }
      }
    }
  }
  return strip.save(path, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: orvane-tab-icons OUT_DIR\n");
    return 2;
  }
  // Set before the application object exists, since Qt picks its platform when that object is
  // constructed. Drawing then needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString folder = QString::fromLocal8Bit(argv[1]);
  // If the 48-pixel strip fails, the 96-pixel one is not attempted.
  if (!Draw(48, folder + "/ringlyn.png") || !Draw(96, folder + "/ringlyn@2x.png")) {
    std::fprintf(stderr, "orvane-tab-icons: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
