#include "device/live/call_screen_widget.h"

#include <QLinearGradient>
#include <QPainter>

namespace orvane::device {

CallScreenWidget::CallScreenWidget(const PhoneTheme& theme, TextSource texts)
    : theme_(theme), texts_(std::move(texts)) {}

void CallScreenWidget::paintEvent(QPaintEvent*) {
  const Texts texts = texts_();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  QLinearGradient background(0, 0, 0, height());
  background.setColorAt(0, theme_.accent.darker(150));
  background.setColorAt(1, theme_.accent.darker(110));
  painter.fillRect(rect(), background);

  const qreal margin = theme_.Px(10);
  const qreal width = this->width() - 2 * margin;
  painter.setPen(theme_.light);
  painter.setFont(theme_.Font(14, true));
  painter.drawText(QRectF(margin, theme_.Px(16), width, theme_.Px(22)),
                   Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdU16String(texts.state));

  // The handset mark: green while it rings in, the accent's light colour otherwise.
  const qreal mark = theme_.Px(56);
  const QRectF markRect((this->width() - mark) / 2, theme_.Px(56), mark, mark);
  painter.setPen(Qt::NoPen);
  painter.setBrush(texts.incoming ? QColor(0x2E, 0xA0, 0x43) : theme_.light.darker(120));
  painter.drawEllipse(markRect);
  // A handset: the handle's arch with the ear and mouth pieces at its ends.
  const QPointF centre = markRect.center();
  const qreal radius = mark * 0.26;
  painter.setPen(QPen(theme_.accentText, theme_.Px(5.0), Qt::SolidLine, Qt::RoundCap));
  painter.setBrush(Qt::NoBrush);
  const QRectF arch(centre.x() - radius, centre.y() - radius * 0.6, 2 * radius, 2 * radius);
  painter.drawArc(arch, 20 * 16, 140 * 16);
  painter.setPen(Qt::NoPen);
  painter.setBrush(theme_.accentText);
  const qreal pad = mark * 0.13;
  for (const qreal side : {-1.0, 1.0}) {
    const QPointF end(centre.x() + side * radius * 0.94, arch.center().y() - radius * 0.34);
    painter.drawRoundedRect(QRectF(end.x() - pad * 0.75, end.y(), pad * 1.5, pad * 1.1), pad * 0.4,
                            pad * 0.4);
  }

  painter.setPen(theme_.accentText);
  // A program may have written several lines there (a caller's details):
  // smaller letters keep them inside the box.
  const bool lines = texts.caller.find(u'\n') != std::u16string::npos;
  painter.setFont(theme_.Font(lines ? 12 : 18, true));
  painter.drawText(QRectF(margin, theme_.Px(128), width, theme_.Px(lines ? 54 : 50)),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                   QString::fromStdU16String(texts.caller));
  if (!texts.timer.empty()) {
    painter.setFont(theme_.Font(16));
    painter.setPen(theme_.light);
    painter.drawText(QRectF(margin, theme_.Px(184), width, theme_.Px(24)), Qt::AlignHCenter,
                     QString::fromStdU16String(texts.timer));
  }
  painter.setFont(theme_.Font(11));
  painter.setPen(theme_.light);
  const QString hint = texts.incoming ? QStringLiteral("Talk: answer    End: reject")
                                      : QStringLiteral("End: hang up");
  painter.drawText(QRectF(margin, height() - theme_.Px(26), width, theme_.Px(20)),
                   Qt::AlignHCenter | Qt::AlignVCenter, hint);
}

}  // namespace orvane::device
