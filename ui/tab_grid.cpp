/*
 * A keypad-driven grid of up to nine tiles under a title band, drawn over a vertical gradient.
 * TabGridModel holds the items, pages and selection. Key presses and taps become model calls, and
 * Apply handles each returned Outcome in one place: it repaints and reports an activated item
 * through activated_. A tap selects its tile at once but activates it only after a delay, and any
 * key or new tap cancels a pending activation. After each change, the visible labels and the
 * selection are republished as widget properties.
 */
#include "ui/tab_grid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "platform/control_ids.h"
#include "resources/string_table.h"
#include "ui/qt_text.h"

namespace orvane {
namespace {

constexpr uint32_t kTextCurrent = 40466;
constexpr uint32_t kTextMore = 40462;
constexpr uint32_t kTextNewVersion = 40574;
constexpr uint32_t kTextProfile = 40428;
constexpr int kTapDelayMs = 300;
constexpr int kIconBox = 43;
constexpr int kSmallIconBox = 38;

// The phone's virtual key of a Qt key the grid takes (0 for none).
int VirtualKeyOf(int key) {
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_NumberSign:
      return 120;
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return 38;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return 40;
    default:
      return 0;
  }
}

QRect ToQRect(const Rect& r) {
  return QRect(r.left, r.top, r.Width(), r.Height());
}

}  // namespace

TabGrid::TabGrid(int scale, QWidget* parent) : QWidget(parent), scale_(scale) {
  setFocusPolicy(Qt::StrongFocus);
  // paintEvent fills every pixel with the gradient bands, so Qt need not clear the background
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  titleLabel_ = QText(LoadString(kTextCurrent));
  tapTimer_.setSingleShot(true);
  // Fires once, kTapDelayMs after a tap, and sends tile 0 to the model as the digit '1', so tile 8
  // becomes '9'; the pending tile is cleared before the call.
  connect(&tapTimer_, &QTimer::timeout, this, [this] {
    const int tile = tappedTile_;
    tappedTile_ = -1;
    if (tile >= 0) Apply(model_.Key('1' + tile));
  });
  UpdateInspection();
}

void TabGrid::AddItem(uint32_t code, std::u16string label, int32_t image, int32_t value) {
  model_.AddItem({code, std::move(label), image, value});
  UpdateInspection();
  if (isVisible()) update();
}

bool TabGrid::LoadIcons(const QImage& strip, int iconWidth) {
  // A null strip or a width of 0 or less drops any earlier icons; tiles then draw their labels
  // without pictures.
  if (strip.isNull() || iconWidth <= 0) {
    icons_ = QImage();
    update();
    return false;
  }
  // RGB(192, 192, 192) is the strip's transparent colour.
  QImage icons = strip.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < icons.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(icons.scanLine(y));
    for (int x = 0; x < icons.width(); ++x) {
      // Only the colour bits are compared, whatever the alpha; a matching pixel becomes fully
      // transparent.
      if ((line[x] & 0xFFFFFF) == 0xC0C0C0) line[x] = 0;
    }
  }
  icons_ = icons;
  iconWidth_ = iconWidth;
  update();
  return true;
}

void TabGrid::SetTitleText(const QString& text) {
  titleText_ = text;
  update(TileRect(-2));
}

void TabGrid::SetNewVersion(bool shown) {
  newVersion_ = shown;
  update(TileRect(-2));
}

void TabGrid::SetGradient(QColor top, QColor bottom) {
  top_ = top;
  bottom_ = bottom;
  update();
}

bool TabGrid::PreviousPage() {
  const bool changed = model_.PreviousPage();
  if (changed) {
    UpdateInspection();
    update();
  }
  return changed;
}

QRect TabGrid::TileRect(int tile) const {
  // -2 stands for the title band; any other value, including -1, goes to the layout as a tile
  // index.
  if (tile == -2) return ToQRect(layout_.Title(width()));
  return ToQRect(layout_.Tile(tile));
}

// Gives -2 for the title band, 0 to 8 for the tile under the point, or -1 for neither; the title
// is tested first.
int TabGrid::TileAt(QPoint point) const {
  if (TileRect(-2).contains(point)) return -2;
  for (int tile = 0; tile < 9; ++tile) {
    if (TileRect(tile).contains(point)) return tile;
  }
  return -1;
}

void TabGrid::resizeEvent(QResizeEvent*) {
  layout_ = LayOutTabGrid(width(), height(), scale_);
  // The height has 52 layout pixels added back before the test, e.g. a 480 x 536 widget at scale 2
  // is judged as 240 x 320.
  small_ = IsSmallScreen(width() / scale_, (height() + 52 * scale_) / scale_);
  update();
}

void TabGrid::changeEvent(QEvent* event) {
  // A change of the platform's settings (a rotation, fonts): lay out again.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    layout_ = LayOutTabGrid(width(), height(), scale_);
    update();
  }
  QWidget::changeEvent(event);
}

void TabGrid::keyPressEvent(QKeyEvent* event) {
  const int vk = VirtualKeyOf(event->key());
  if (vk == 0) {
    event->ignore();
    return;
  }
  // A key cancels any pending tap, so no delayed activation can follow the key's own move.
  tapTimer_.stop();
  tappedTile_ = -1;
  const TabGridModel::Outcome outcome = model_.Key(vk);
  if (!outcome.handled) {
    event->ignore();
    return;
  }
  Apply(outcome);
}

void TabGrid::mouseReleaseEvent(QMouseEvent* event) {
  tapTimer_.stop();
  tappedTile_ = -1;
  const int tile = TileAt(event->position().toPoint());
  // A tap on the title band goes to the model at once as the key 0x23, without the delay.
  if (tile == -2) {
    Apply(model_.Key(0x23));
    return;
  }
  // A tap outside every tile, or on a tile the model refuses to select, stops here; the pending
  // tap is already cancelled.
  if (tile < 0 || !model_.SelectTile(tile)) return;
  UpdateInspection();
  update();
  // Activation waits for the timer; a second tap within kTapDelayMs restarts it on the new tile.
  tappedTile_ = tile;
  tapTimer_.start(kTapDelayMs);
}

void TabGrid::Apply(const TabGridModel::Outcome& outcome) {
  // A repaint is needed only when the selection or page changed; an activation is reported either
  // way, but only if a callback is set.
  if (outcome.moved || outcome.pageChanged) {
    UpdateInspection();
    update();
  }
  if (outcome.activated && activated_) activated_(*outcome.activated);
}

void TabGrid::UpdateInspection() {
  QStringList rows;
  // The last empty slot gets the "more" text when the model shows a more tile, matching DrawTile;
  // other empty slots are left out of the list.
  for (int tile = 0; tile < model_.TilesOnPage(); ++tile) {
    if (const TabGridItem* item = model_.ItemOfTile(tile)) {
      rows << QText(item->label);
    } else if (tile == 8 && model_.ShowsMoreTile()) {
      rows << QText(LoadString(kTextMore));
    }
  }
  setProperty(kControlRowsProperty, rows);
  // -1 while the title band holds the selection.
  setProperty(kControlCurrentProperty, model_.titleSelected() ? -1 : model_.selection());
  setProperty(kControlTextProperty, titleLabel_ + ' ' + titleText_);
}

void TabGrid::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Background: the theme's gradient in bands.
  const int bands = 16;
  for (int band = 0; band < bands; ++band) {
    const qreal t = band / qreal(bands - 1);
    const QColor colour = QColor::fromRgbF(top_.redF() + (bottom_.redF() - top_.redF()) * t,
                                           top_.greenF() + (bottom_.greenF() - top_.greenF()) * t,
                                           top_.blueF() + (bottom_.blueF() - top_.blueF()) * t);
    // Integer division makes the bands meet without gaps and end at height(), e.g. height 100
    // gives 0-6, 6-12 and so on up to 93-100.
    const int y0 = height() * band / bands;
    const int y1 = height() * (band + 1) / bands;
    painter.fillRect(0, y0, width(), y1 - y0, colour);
  }

  // The title band: "Current:" and the mode or profile in blue.
  const QRect title = TileRect(-2);
  if (model_.titleSelected()) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Highlight));
    painter.drawRect(title);
  }
  QFont font = this->font();
  font.setPixelSize(12 * scale_);
  painter.setFont(font);
  const QColor ink = model_.titleSelected() ? palette().color(QPalette::HighlightedText)
                                            : palette().color(QPalette::WindowText);
  const QRect text = title.adjusted(3 * scale_, 0, -3 * scale_, 0);
  painter.setPen(ink);
  painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, titleLabel_);
  // The value starts after the label and one space, measured with the plain font before
  // underlining is set.
  const int labelWidth = painter.fontMetrics().horizontalAdvance(titleLabel_ + ' ');
  QFont underlined = font;
  underlined.setUnderline(true);
  painter.setFont(underlined);
  painter.setPen(model_.titleSelected() ? ink : QColor(0x10, 0x3C, 0xC8));
  painter.drawText(text.adjusted(labelWidth, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   titleText_);
  if (newVersion_) {
    painter.setFont(font);
    painter.setPen(model_.titleSelected() ? ink : QColor(0xC8, 0x20, 0x20));
    painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, QText(LoadString(kTextNewVersion)));
  }

  for (int tile = 0; tile < model_.TilesOnPage(); ++tile) DrawTile(painter, tile);

  // On a small screen tiles draw no labels, so a 20-pixel line at the bottom shows the selected
  // item's label, or the profile text when the selection has no item.
  if (small_) {
    // The label of the selection on a status line at the bottom.
    QString status = QText(LoadString(kTextProfile));
    if (const TabGridItem* item = model_.ItemOfTile(model_.selection()))
      status = QText(item->label);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(0, height() - 20 * scale_, width(), 20 * scale_), Qt::AlignCenter,
                     status);
  }
}

void TabGrid::DrawTile(QPainter& painter, int tile) {
  const QRect r = TileRect(tile);
  const bool selected = !model_.titleSelected() && model_.selection() == tile;
  const TabGridItem* item = model_.ItemOfTile(tile);
  // An empty slot draws nothing, not even the selection frame, unless it is the last slot and the
  // model shows a more tile.
  const bool more = !item && tile == 8 && model_.ShowsMoreTile();
  if (!item && !more) return;
  if (selected) {
    const qreal radius = (small_ ? 2 : 4) * scale_;
    QColor fill = palette().color(QPalette::Highlight);
    fill.setAlpha(60);
    painter.setBrush(fill);
    painter.setPen(QPen(palette().color(QPalette::Highlight), scale_));
    painter.drawRoundedRect(QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5), radius, radius);
  }
  QFont font = this->font();
  font.setPixelSize(12 * scale_);
  painter.setFont(font);
  painter.setPen(palette().color(QPalette::WindowText));
  if (more) {
    painter.drawText(r, Qt::AlignCenter, QText(LoadString(kTextMore)));
    return;
  }
  const int box = (small_ ? kSmallIconBox : kIconBox) * scale_;
  // Small screens reserve no label height, so the icon is centred in the whole tile; otherwise it
  // is centred in the space above the label, never starting above the tile's top.
  const int labelHeight = small_ ? 0 : painter.fontMetrics().height();
  const QRect icon(r.left() + (r.width() - box) / 2,
                   r.top() + std::max(0, (r.height() - labelHeight - box) / 2), box, box);
  // Icons lie side by side in one strip: image i covers columns i * iconWidth_ up to (i + 1) *
  // iconWidth_. A negative index or one past the strip's end draws no icon.
  const int first = item->image * iconWidth_;
  if (!icons_.isNull() && item->image >= 0 && first + iconWidth_ <= icons_.width()) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(icon, icons_, QRect(first, 0, iconWidth_, icons_.height()));
  }
  if (!small_) {
    painter.drawText(r.adjusted(scale_, 0, -scale_, -scale_), Qt::AlignHCenter | Qt::AlignBottom,
                     QText(item->label));
  }
}

}  // namespace orvane
