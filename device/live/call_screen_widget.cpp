/*
 * Paints the call window from texts pulled through the TextSource at every paint, so the picture
 * shows whatever the child windows hold at that moment. LayoutFor gives the boxes for the state,
 * name, detail and timer texts; it takes only the theme and a width, so it works without a widget.
 * paintEvent draws the gradient background, the state line, a round handset mark, the elided name,
 * the detail lines, the timer and a key hint along the bottom.
 */
#include "device/live/call_screen_widget.h"

#include <QLinearGradient>
#include <QPainter>

namespace orvane::device {

// Each box spans the width less a 10-unit margin on both sides; the gap between state (16–38) and
// name (124–150) holds the handset mark at 56–112.
CallScreenWidget::Layout CallScreenWidget::LayoutFor(const PhoneTheme& theme, int width) {
  const qreal margin = theme.Px(10);
  const qreal inner = width - 2 * margin;
  Layout layout;
  layout.state = QRectF(margin, theme.Px(16), inner, theme.Px(22));
  layout.name = QRectF(margin, theme.Px(124), inner, theme.Px(26));
  layout.detail = QRectF(margin, theme.Px(150), inner, theme.Px(38));
  layout.timer = QRectF(margin, theme.Px(190), inner, theme.Px(24));
  return layout;
}

CallScreenWidget::CallScreenWidget(const PhoneTheme& theme, TextSource texts)
    : theme_(theme), texts_(std::move(texts)) {}

void CallScreenWidget::paintEvent(QPaintEvent*) {
  // Read once per paint, so every text in one frame comes from the same moment.
  const Texts texts = texts_();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // The top stop is darker than the bottom one, because darker(150) darkens more than darker(110).
  QLinearGradient background(0, 0, 0, height());
  background.setColorAt(0, theme_.accent.darker(150));
  background.setColorAt(1, theme_.accent.darker(110));
  painter.fillRect(rect(), background);

  const Layout layout = LayoutFor(theme_, this->width());
  painter.setPen(theme_.light);
  painter.setFont(theme_.Font(14, true));
  painter.drawText(layout.state, Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdU16String(texts.state));

  // The handset mark: green while it rings in, the accent's light colour otherwise.
  const qreal mark = theme_.Px(56);
  // Centred horizontally; at theme y 56 with side 56 it fills the gap between the state and name
  // boxes.
  const QRectF markRect((this->width() - mark) / 2, theme_.Px(56), mark, mark);
  painter.setPen(Qt::NoPen);
  painter.setBrush(texts.incoming ? QColor(0x2E, 0xA0, 0x43) : theme_.light.darker(120));
  painter.drawEllipse(markRect);
  // A handset: the handle's arch with the ear and mouth pieces at its ends.
  const QPointF centre = markRect.center();
  // The handle is an arc of a circle with this radius, with its box shifted up so the arc's centre
  // lies 0.4 radius below the mark's centre.
  const qreal radius = mark * 0.26;
  painter.setPen(QPen(theme_.accentText, theme_.Px(5.0), Qt::SolidLine, Qt::RoundCap));
  painter.setBrush(Qt::NoBrush);
  const QRectF arch(centre.x() - radius, centre.y() - radius * 0.6, 2 * radius, 2 * radius);
  // Qt angles are in sixteenths of a degree: the arc starts at 20° and spans 140°, so it is the
  // upper part from 20° to 160°.
  painter.drawArc(arch, 20 * 16, 140 * 16);
  painter.setPen(Qt::NoPen);
  painter.setBrush(theme_.accentText);
  const qreal pad = mark * 0.13;
  for (const qreal side : {-1.0, 1.0}) {
    // cos 20° ≈ 0.94 and sin 20° ≈ 0.34, so each piece's top edge sits on one end of the arc.
    const QPointF end(centre.x() + side * radius * 0.94, arch.center().y() - radius * 0.34);
    // Each piece is 1.5 pad wide, centred on the arc's end, and hangs 1.1 pad below it.
    painter.drawRoundedRect(QRectF(end.x() - pad * 0.75, end.y(), pad * 1.5, pad * 1.1), pad * 0.4,
                            pad * 0.4);
  }

  painter.setPen(theme_.accentText);
  painter.setFont(theme_.Font(18, true));
  const QString name = QString::fromStdU16String(texts.name);
  // A name wider than its box is cut with an ellipsis instead of overflowing.
  painter.drawText(layout.name, Qt::AlignHCenter | Qt::AlignVCenter,
                   painter.fontMetrics().elidedText(name, Qt::ElideRight,
                                                    static_cast<int>(layout.name.width())));
  // A program may have written several lines under the name (a caller's
  // details): smaller letters keep them inside their box.
  const bool lines = texts.detail.find(u'\n') != std::u16string::npos;
  painter.setPen(theme_.light);
  painter.setFont(theme_.Font(lines ? 11 : 13));
  painter.drawText(layout.detail, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                   QString::fromStdU16String(texts.detail));
  // The timer stays empty before the call connects, and then nothing is drawn.
  if (!texts.timer.empty()) {
    painter.setFont(theme_.Font(16));
    painter.drawText(layout.timer, Qt::AlignHCenter, QString::fromStdU16String(texts.timer));
  }
  // Same margin as LayoutFor; the hint's box sits 26 units above the bottom and is 20 units tall.
  const qreal margin = theme_.Px(10);
  const qreal width = this->width() - 2 * margin;
  painter.setFont(theme_.Font(11));
  const QString hint = texts.incoming ? QStringLiteral("Talk: answer    End: reject")
                                      : QStringLiteral("End: hang up");
  painter.drawText(QRectF(margin, height() - theme_.Px(26), width, theme_.Px(20)),
                   Qt::AlignHCenter | Qt::AlignVCenter, hint);
}

}  // namespace orvane::device
