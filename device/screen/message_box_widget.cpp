/*
 * Paints a message box card and tells its owner how tall the card must be. HeightFor and
 * paintEvent share TextRect, so the wrapped text is measured in the same column it is drawn in.
 * The widget has a translucent background and leaves a shadow strip along its right and bottom
 * edges.
 */
#include "device/screen/message_box_widget.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace orvane::device {
namespace {

// These sizes are in theme units and are turned into pixels with theme_.Px.
constexpr int kCaption = 24;
constexpr int kPadding = 10;
constexpr int kSymbol = 30;
constexpr int kRadius = 6;
constexpr int kShadow = 3;

}  // namespace

MessageBoxWidget::MessageBoxWidget(const PhoneTheme& theme, QString caption, QString text,
                                   MessageSymbol symbol)
    : theme_(theme), caption_(std::move(caption)), text_(std::move(text)), symbol_(symbol) {
  // The rounded corners and the shadow show what lies below.
  setAttribute(Qt::WA_TranslucentBackground);
}

QRectF MessageBoxWidget::TextRect(int width, int top) const {
  const qreal left =
      theme_.Px(kPadding) + (symbol_ == MessageSymbol::None ? 0 : theme_.Px(kSymbol + kPadding));
  // The text column starts after the padding, plus the symbol and a gap when there is one, and
  // stops before the padding and the shadow. A height of 10000 leaves boundingRect free to wrap
  // without clipping.
  return QRectF(left, top, width - left - theme_.Px(kPadding + kShadow), 10000);
}

int MessageBoxWidget::HeightFor(int width) const {
  const QFontMetricsF metrics(theme_.Font(13));
  const QRectF area = TextRect(width, 0);
  const QRectF used = metrics.boundingRect(area, Qt::TextWordWrap | Qt::AlignLeft, text_);
  // The body is at least the symbol's height, so a single line of text beside a symbol still
  // leaves room for the symbol.
  const qreal body =
      std::max<qreal>(used.height(), symbol_ == MessageSymbol::None ? 0 : theme_.Px(kSymbol));
  // At scale 1, a symbol plus two lines of text 32 px high gives 24 + 20 + 32 + 3 + 1 = 80.
  return static_cast<int>(theme_.Px(kCaption) + theme_.Px(kPadding) * 2 + body +
                          theme_.Px(kShadow) + 1);
}

void MessageBoxWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const qreal shadow = theme_.Px(kShadow);
  const qreal radius = theme_.Px(kRadius);
  // The card leaves the shadow strip free, and the shadow is the card shifted by that amount.
  const QRectF card = QRectF(rect()).adjusted(0, 0, -shadow, -shadow);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0, 60));
  painter.drawRoundedRect(card.translated(shadow, shadow), radius, radius);

  QPainterPath shape;
  shape.addRoundedRect(card, radius, radius);
  painter.fillPath(shape, theme_.window);
  painter.save();
  // Clipping to the rounded shape keeps the square caption band inside the card's top corners.
  painter.setClipPath(shape);
  const QRectF band(card.left(), card.top(), card.width(), theme_.Px(kCaption));
  QLinearGradient gradient(band.topLeft(), band.bottomLeft());
  gradient.setColorAt(0, theme_.BarTop());
  gradient.setColorAt(1, theme_.accent);
  painter.fillRect(band, gradient);
  painter.restore();
  // The outline is drawn after the band so it lies over the band's edge.
  painter.setPen(QPen(theme_.accent.darker(130), theme_.Px(1)));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(shape);

  painter.setPen(theme_.accentText);
  painter.setFont(theme_.Font(13, true));
  const QRectF captionText = band.adjusted(theme_.Px(kPadding), 0, -theme_.Px(kPadding), 0);
  painter.drawText(captionText, Qt::AlignVCenter | Qt::AlignLeft,
                   painter.fontMetrics().elidedText(caption_, Qt::ElideRight,
                                                    static_cast<int>(captionText.width())));

  // The body starts one padding below the caption band, matching what HeightFor adds.
  const int top = static_cast<int>(band.bottom() + theme_.Px(kPadding));
  if (symbol_ != MessageSymbol::None) {
    DrawMessageSymbol(
        painter, QRectF(theme_.Px(kPadding), top, theme_.Px(kSymbol), theme_.Px(kSymbol)), symbol_);
  }
  painter.setPen(theme_.windowText);
  painter.setFont(theme_.Font(13));
  QRectF text = TextRect(width(), top);
  // The bottom is moved up to half a padding above the card's edge, so any text past the measured
  // height is cut there.
  text.setBottom(card.bottom() - theme_.Px(kPadding) / 2.0);
  painter.drawText(text, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text_);
}

}  // namespace orvane::device
