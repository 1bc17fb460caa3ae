/*
 * Paints the bottom bar with two soft-key labels and an input-panel button in the middle, and maps
 * taps to keys. The owner sets the keys, the middle button's visibility and the pressed key, and
 * each change repaints. KeyRect and SipRect derive all geometry from the current width, so
 * painting and hit testing agree.
 */
#include "device/screen/menu_bar_widget.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "device/screen/shell_icons.h"

namespace orvane::device {

MenuBarWidget::MenuBarWidget(const PhoneTheme& theme) : theme_(theme) {}

void MenuBarWidget::SetKey(int index, const SoftKey& key) {
  // Any index other than 1 writes the left key, so a bad index never goes past the two-entry
  // array.
  keys_[index == 1 ? 1 : 0] = key;
  update();
}

void MenuBarWidget::SetSipVisible(bool visible) {
  // An unchanged value returns early and causes no repaint.
  if (visible == sipVisible_) return;
  sipVisible_ = visible;
  update();
}

void MenuBarWidget::SetPressed(int index) {
  if (index == pressed_) return;
  pressed_ = index;
  update();
}

QRectF MenuBarWidget::SipRect() const {
  const qreal w = theme_.Px(30);
  return QRectF((width() - w) / 2, 0, w, height());
}

QRectF MenuBarWidget::KeyRect(int index) const {
  const qreal middle = sipVisible_ ? SipRect().width() : 0;
  // With a width of 240 and the button shown at 30 px, each key gets 105: the left key covers 0 to
  // 105 and the right key 135 to 240. With the button hidden, each key gets 120.
  const qreal w = (width() - middle) / 2;
  return index == 0 ? QRectF(0, 0, w, height()) : QRectF(width() - w, 0, w, height());
}

int MenuBarWidget::KeyAt(QPoint point) const {
  for (int i = 0; i < 2; ++i) {
    // A tap on the middle button lies between the two rects and also yields -1.
    if (KeyRect(i).contains(point)) return i;
  }
  return -1;
}

void MenuBarWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  QLinearGradient background(0, 0, 0, height());
  background.setColorAt(0, theme_.BarTop());
  background.setColorAt(1, theme_.BarBottom());
  painter.fillRect(rect(), background);
  painter.fillRect(QRectF(0, 0, width(), theme_.Px(1)), theme_.light);

  const QColor ink = theme_.accentText;
  for (int i = 0; i < 2; ++i) {
    const SoftKey& key = keys_[i];
    const QRectF area = KeyRect(i);
    // A key without text is not lit, even while pressed.
    if (pressed_ == i && !key.text.empty()) {
      QColor lit = theme_.light;
      lit.setAlphaF(0.45);
      painter.fillRect(area.adjusted(theme_.Px(1), theme_.Px(2), -theme_.Px(1), -theme_.Px(1)),
                       lit);
    }
    QColor colour = ink;
    if (!key.enabled) colour.setAlphaF(0.45);
    painter.setPen(colour);
    painter.setFont(theme_.Font(13, true));
    const qreal pad = theme_.Px(8);
    QRectF text = area.adjusted(pad, 0, -pad, 0);
    // Room for the pop-up triangle is held back from the width before the label is elided.
    const qreal arrow = key.popup ? theme_.Px(8) : 0;
    const QFontMetricsF metrics(painter.font());
    const QString label = metrics.elidedText(QString::fromStdU16String(key.text), Qt::ElideRight,
                                             text.width() - arrow);
    const qreal labelWidth = metrics.horizontalAdvance(label);
    // The left label sits flush at the left padding. The right label, together with its triangle,
    // ends at the right padding.
    const qreal x = i == 0 ? text.left() : text.right() - labelWidth - arrow;
    painter.drawText(QRectF(x, 0, labelWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     label);
    if (key.popup && !label.isEmpty()) {
      // A small triangle tells that the key opens a menu.
      const qreal cx = x + labelWidth + arrow * 0.6;
      const qreal cy = height() / 2.0;
      const qreal r = theme_.Px(2.6);
      QPainterPath triangle;
      triangle.moveTo(cx - r, cy + r * 0.6);
      triangle.lineTo(cx + r, cy + r * 0.6);
      triangle.lineTo(cx, cy - r * 0.8);
      triangle.closeSubpath();
      painter.fillPath(triangle, colour);
    }
  }
  if (sipVisible_) {
    const QRectF sip = SipRect();
    DrawKeyboard(painter, sip.adjusted(theme_.Px(6), theme_.Px(6), -theme_.Px(6), -theme_.Px(5)),
                 ink);
  }
}

}  // namespace orvane::device
