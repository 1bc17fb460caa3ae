/*
 * Lays out and paints one level of a pop-up menu. Each item's rectangle is found by adding up the
 * heights of the items above it: separators are short and the other items are full height, and
 * both are layout sizes multiplied by the theme's scale. PreferredSize sizes the widget from the
 * widest text and those heights. The menu's owner uses ItemRect, ItemAt and Step for hit tests and
 * arrow-key movement, and SetSelected repaints only when the lit item changes.
 */
#include "device/screen/popup_menu_widget.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace orvane::device {
namespace {

// Sizes in layout pixels, always passed through theme_.Px.
constexpr int kBorder = 1;
constexpr int kItemHeight = 21;
constexpr int kSeparatorHeight = 7;
constexpr int kCheckColumn = 18;
constexpr int kArrowColumn = 16;
constexpr int kMinimumWidth = 90;

}  // namespace

// The theme is held by value, so the widget keeps its colours whatever happens to the caller's
// theme.
PopupMenuWidget::PopupMenuWidget(const PhoneTheme& theme, std::vector<MenuItem> items)
    : theme_(theme), items_(std::move(items)) {}

int PopupMenuWidget::ItemHeight(const MenuItem& item) const {
  return theme_.Px(item.separator ? kSeparatorHeight : kItemHeight);
}

// Height is two borders, one pixel of padding above the first item and one below the last, plus
// every item's height. At scale 1, items, separator, item gives 2 + 2 + 21 + 7 + 21 = 53. Width
// adds 40 for the columns and borders to the widest text, with 90 as the minimum.
QSize PopupMenuWidget::PreferredSize() const {
  const QFontMetrics metrics(theme_.Font(13));
  int textWidth = 0;
  int height = theme_.Px(kBorder) * 2 + theme_.Px(2);
  for (const MenuItem& item : items_) {
    textWidth =
        std::max(textWidth, metrics.horizontalAdvance(QString::fromStdU16String(item.text)));
    height += ItemHeight(item);
  }
  const int width = std::max(theme_.Px(kMinimumWidth),
                             textWidth + theme_.Px(kCheckColumn + kArrowColumn + 2 * kBorder + 4));
  return QSize(width, height);
}

// Reads the widget's current width, so the rectangles are right only after the widget has its
// size. An index out of range gives an empty QRect. At scale 1, index 2 after heights 21 and 7
// starts at 1 + 1 + 21 + 7 = 30.
QRect PopupMenuWidget::ItemRect(int index) const {
  int top = theme_.Px(kBorder) + theme_.Px(1);
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    const int h = ItemHeight(items_[static_cast<size_t>(i)]);
    if (i == index) {
      return QRect(theme_.Px(kBorder), top, width() - 2 * theme_.Px(kBorder), h);
    }
    top += h;
  }
  return {};
}

int PopupMenuWidget::ItemAt(QPoint point) const {
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    // A separator under the point counts as no item, so a tap can never select one.
    if (ItemRect(i).contains(point)) return items_[static_cast<size_t>(i)].separator ? -1 : i;
  }
  return -1;
}

void PopupMenuWidget::SetSelected(int index) {
  // Repaints only on a change.
  if (index == selected_) return;
  selected_ = index;
  update();
}

int PopupMenuWidget::Step(int from, int step) const {
  const int n = static_cast<int>(items_.size());
  if (n == 0) return -1;
  // With no selection (from below 0), the start sits just outside the list, so a step down lands
  // on item 0 and a step up on the last item. Adding n keeps the modulo positive: with n = 3, from
  // 0 step -1 gives 2.
  int at = from < 0 ? (step > 0 ? -1 : n) : from;
  // At most n tries, so a menu made only of separators gives -1 instead of looping forever.
  for (int tries = 0; tries < n; ++tries) {
    at = (at + step + n) % n;
    if (!items_[static_cast<size_t>(at)].separator) return at;
  }
  return -1;
}

void PopupMenuWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.fillRect(rect(), theme_.window);
  painter.setPen(QPen(theme_.grey, theme_.Px(kBorder)));
  painter.setBrush(Qt::NoBrush);
  // The pen is centred on its path, so insetting by half its width keeps the whole border inside
  // the widget.
  const qreal half = theme_.Px(kBorder) / 2.0;
  painter.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));

  painter.setFont(theme_.Font(13));
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    const MenuItem& item = items_[static_cast<size_t>(i)];
    const QRect r = ItemRect(i);
    if (item.separator) {
      // A separator is a one-pixel line across its row's middle, inset 4 layout pixels at each
      // end.
      painter.fillRect(
          QRectF(r.left() + theme_.Px(4), r.center().y(), r.width() - theme_.Px(8), theme_.Px(1)),
          theme_.face.darker(115));
      continue;
    }
    const bool lit = i == selected_;
    if (lit) painter.fillRect(r, theme_.accent);
    QColor ink = lit ? theme_.accentText : theme_.windowText;
    // A greyed item that is lit takes the light colour, so it stays visible on the accent.
    if (item.grayed) ink = lit ? theme_.light : theme_.grey;
    if (item.checked) {
      // The tick fits a box 12 layout pixels wide in the check column, and its three points are
      // fractions of that width.
      const QRectF box(r.left() + theme_.Px(4), r.top(), theme_.Px(kCheckColumn - 6), r.height());
      QPainterPath tick;
      tick.moveTo(box.left() + box.width() * 0.1, box.center().y());
      tick.lineTo(box.left() + box.width() * 0.4, box.center().y() + box.width() * 0.3);
      tick.lineTo(box.right(), box.center().y() - box.width() * 0.4);
      painter.setPen(QPen(ink, theme_.Px(1.8), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      painter.drawPath(tick);
    }
    painter.setPen(ink);
    // Text sits between the check and arrow columns and is cut with an ellipsis when it is too
    // wide.
    const QRect text = r.adjusted(theme_.Px(kCheckColumn), 0, -theme_.Px(kArrowColumn), 0);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(QString::fromStdU16String(item.text),
                                                      Qt::ElideRight, text.width()));
    if (item.submenu) {
      // A right-pointing triangle centred in the arrow column.
      const qreal cx = r.right() - theme_.Px(kArrowColumn) / 2.0;
      const qreal cy = r.center().y() + 0.5;
      const qreal s = theme_.Px(3.5);
      QPainterPath arrow;
      arrow.moveTo(cx - s * 0.5, cy - s);
      arrow.lineTo(cx + s * 0.6, cy);
      arrow.lineTo(cx - s * 0.5, cy + s);
      arrow.closeSubpath();
      painter.fillPath(arrow, ink);
    }
  }
}

}  // namespace orvane::device
