/*
 * Draws the phone's top bar and tells which part a tap touched. Arrange computes every part's
 * rectangle from the current flags, tray count and bar size, and both paintEvent and HitTest call
 * it, so taps are tested against the layout that is drawn at that size. The setters store state
 * and repaint, skipping unchanged titles and flags. A timer repaints every kClockRefreshMs, and
 * each paint reads the clock and the network status again.
 */
#include "device/screen/task_bar.h"

#include <QLinearGradient>
#include <QPainter>

#include "device/screen/shell_icons.h"

namespace orvane::device {
namespace {

// Returns a null image when a dimension is not positive or there are fewer pixels than width times
// height; paintEvent skips null images, so such an icon leaves an empty slot.
QImage ToImage(const Bitmap& bitmap) {
  if (bitmap.width <= 0 || bitmap.height <= 0 ||
      bitmap.pixels.size() < static_cast<size_t>(bitmap.width) * bitmap.height) {
    return {};
  }
  QImage image(bitmap.width, bitmap.height, QImage::Format_ARGB32);
  bool anyAlpha = false;
  // One pass decides for the whole picture: if no pixel has a nonzero top byte, 0x00123456 is
  // drawn as 0xFF123456; if any pixel has alpha, every pixel keeps its own, fully transparent ones
  // included.
  for (uint32_t p : bitmap.pixels) anyAlpha = anyAlpha || (p >> 24) != 0;
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) {
      const uint32_t p = bitmap.At(x, y);
      // Pictures without any alpha are opaque pictures.
      image.setPixel(x, y, anyAlpha ? p : (p | 0xFF000000u));
    }
  }
  return image;
}

}  // namespace

TaskBar::TaskBar(const PhoneTheme& theme, const Clock& clock, const TaskBarStatusSource& status)
    : theme_(theme), clock_(clock), status_(status) {
  refresh_.setInterval(kClockRefreshMs);
  QObject::connect(&refresh_, &QTimer::timeout, this, [this] { update(); });
  refresh_.start();
}

void TaskBar::SetTitle(const QString& title) {
  if (title == title_) return;
  title_ = title;
  update();
}

void TaskBar::SetTrayIcons(const std::vector<TrayIcon>& icons) {
  tray_.clear();
  // The tray's left-to-right order follows the vector, and HitTest's trayIndex indexes into it.
  for (const TrayIcon& icon : icons) tray_.push_back(ToImage(icon.image));
  update();
}

void TaskBar::SetDoneVisible(bool visible) {
  if (visible == doneVisible_) return;
  doneVisible_ = visible;
  update();
}

void TaskBar::SetStartVisible(bool visible) {
  if (visible == startVisible_) return;
  startVisible_ = visible;
  update();
}

QString TaskBar::ClockText() const {
  const SystemTime now = clock_.LocalTime();
  // Zero-padded to two digits, so 9:05 reads "09:05", the same shape as the "00:00" that Arrange
  // measures for the clock's width.
  return QStringLiteral("%1:%2")
      .arg(now.hour, 2, 10, QLatin1Char('0'))
      .arg(now.minute, 2, 10, QLatin1Char('0'));
}

// Lays parts out from both ends inward: start from the left, then Done, clock, status and tray
// from the right; the title takes what remains, never less than zero wide. With two tray icons,
// trayLeft = right − 2 × (icon + gap), so each icon is followed by one gap.
TaskBar::Layout TaskBar::Arrange() const {
  Layout layout;
  const qreal h = height();
  const qreal gap = theme_.Px(4);
  qreal left = theme_.Px(3);
  if (startVisible_) {
    layout.start = QRectF(left, (h - theme_.Px(18)) / 2, theme_.Px(18), theme_.Px(18));
    left = layout.start.right() + theme_.Px(6);
  }
  qreal right = width() - theme_.Px(3);
  if (doneVisible_) {
    layout.done =
        QRectF(right - theme_.Px(26), (h - theme_.Px(18)) / 2, theme_.Px(26), theme_.Px(18));
    right = layout.done.left() - theme_.Px(6);
  }
  const QFontMetricsF clockMetrics(theme_.Font(12, true));
  const qreal clockWidth = clockMetrics.horizontalAdvance(QStringLiteral("00:00"));
  layout.clock = QRectF(right - clockWidth, 0, clockWidth, h);
  right = layout.clock.left() - theme_.Px(6);
  layout.status =
      QRectF(right - theme_.Px(16), (h - theme_.Px(13)) / 2, theme_.Px(16), theme_.Px(13));
  right = layout.status.left() - gap;
  const qreal icon = theme_.Px(16);
  const qreal trayLeft = right - static_cast<qreal>(tray_.size()) * (icon + gap);
  for (size_t i = 0; i < tray_.size(); ++i) {
    layout.tray.emplace_back(trayLeft + static_cast<qreal>(i) * (icon + gap), (h - icon) / 2, icon,
                             icon);
  }
  layout.title = QRectF(left, 0, std::max<qreal>(0, trayLeft - left), h);
  return layout;
}

TaskBar::Hit TaskBar::HitTest(QPoint point) const {
  const Layout layout = Arrange();
  // Generous targets: a finger is wider than an icon.
  const qreal slop = theme_.Px(2);
  auto hits = [&](const QRectF& r) {
    // Each target is widened by slop on both sides and stretched to the bar's full height, so a
    // tap above or below an icon still hits it.
    return !r.isEmpty() && r.adjusted(-slop, -r.top(), slop, height() - r.bottom()).contains(point);
  };
  // Done is tested first, then the tray, then start; where widened targets overlap, the earlier
  // test wins.
  if (doneVisible_ && hits(layout.done)) return {Hit::Part::Done, 0};
  for (size_t i = 0; i < layout.tray.size(); ++i) {
    if (hits(layout.tray[i])) return {Hit::Part::Tray, i};
  }
  if (startVisible_ && hits(layout.start)) return {Hit::Part::Start, 0};
  return {};
}

void TaskBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  QLinearGradient background(0, 0, 0, height());
  background.setColorAt(0, theme_.BarTop());
  background.setColorAt(1, theme_.BarBottom());
  painter.fillRect(rect(), background);
  painter.fillRect(QRectF(0, height() - theme_.Px(1), width(), theme_.Px(1)),
                   theme_.BarBottom().darker(140));

  const Layout layout = Arrange();
  const QColor ink = theme_.accentText;
  if (startVisible_) DrawStartButton(painter, layout.start, ink);

  const TaskBarStatus status = status_.Current();
  QString title = title_;
  // Without a title the network state is shown: flight mode when the radio is off, otherwise the
  // operator's name when registered, else "No service".
  if (title.isEmpty()) {
    title = !status.radioOn     ? QStringLiteral("Flight mode")
            : status.registered ? QString::fromStdU16String(status.operatorName)
                                : QStringLiteral("No service");
  }
  painter.setFont(theme_.Font(13, true));
  painter.setPen(ink);
  painter.drawText(layout.title, Qt::AlignVCenter | Qt::AlignLeft,
                   painter.fontMetrics().elidedText(title, Qt::ElideRight,
                                                    static_cast<int>(layout.title.width())));

  for (size_t i = 0; i < tray_.size(); ++i) {
    if (!tray_[i].isNull()) painter.drawImage(layout.tray[i], tray_[i]);
  }
  if (status.radioOn) {
    DrawSignalBars(painter, layout.status, status.signalBars, status.registered, ink);
  } else {
    // The plane's area is one Px narrower on each side and one Px taller above and below than the
    // signal bars' area.
    DrawPlane(painter,
              layout.status.adjusted(theme_.Px(1), -theme_.Px(1), -theme_.Px(1), theme_.Px(1)),
              ink);
  }
  painter.setFont(theme_.Font(12, true));
  painter.setPen(ink);
  painter.drawText(layout.clock, Qt::AlignVCenter | Qt::AlignRight, ClockText());

  if (doneVisible_) {
    painter.setPen(QPen(ink, theme_.Px(1.2)));
    painter.setBrush(theme_.BarTop());
    painter.drawRoundedRect(layout.done, theme_.Px(4), theme_.Px(4));
    painter.setFont(theme_.Font(12, true));
    painter.drawText(layout.done, Qt::AlignCenter, QStringLiteral("ok"));
  }
}

}  // namespace orvane::device
