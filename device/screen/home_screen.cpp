/*
 * Paints the phone's home screen: a gradient background, the clock and date from the clock, and
 * two status rows. The first row shows the network from the task bar status, the second the missed
 * calls from the registry. It also gives the geometry of the shortcut tiles below those rows,
 * built from the same layout constants. theme_.Px scales layout pixels, and a timer repaints the
 * screen so the clock keeps moving.
 */
#include "device/screen/home_screen.h"

#include <QDate>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include "device/screen/shell_icons.h"

namespace orvane::device {

// A missing registry value counts as no missed calls.
uint32_t MissedCallCount(Registry& registry) {
  return ReadDword(registry, Hive::CurrentUser, u"System\\State\\Phone", u"Missed Call Count")
      .value_or(0);
}

HomeScreen::HomeScreen(const PhoneTheme& theme, const Clock& clock, Registry& registry,
                       const TaskBarStatusSource& status)
    : theme_(theme), clock_(clock), registry_(registry), status_(status) {
  refresh_.setInterval(kRefreshMs);
  QObject::connect(&refresh_, &QTimer::timeout, this, [this] { update(); });
  refresh_.start();
}

void HomeScreen::SetLayout(int top, QSize screen) {
  // Every element is laid out below top_. A new layout repaints at once.
  top_ = top;
  screen_ = screen;
  update();
}

namespace {

// The home screen's rows, in layout pixels: the clock's top margin and
// height, the date's height, the gap before the rows, a row's height and
// the gap after it; four tiles to a line.
constexpr int kHomeClockTop = 14;
constexpr int kHomeClockHeight = 62;
constexpr int kHomeDateHeight = 20;
constexpr int kHomeRowsGap = 18;
constexpr int kHomeRowHeight = 50;
constexpr int kHomeRowGap = 10;
constexpr int kHomeMargin = 14;
constexpr int kHomeTilesPerLine = 4;
constexpr int kHomeTileHeight = 56;

}  // namespace

QRect HomeScreen::ShortcutArea() const {
  // The tiles start below the clock, date, gap and two rows: 14 + 62 + 20 + 18 = 114 layout
  // pixels, plus 2 * (50 + 10) = 120, so 234 below top_ at scale 1.
  const int top = top_ +
                  theme_.Px(kHomeClockTop + kHomeClockHeight + kHomeDateHeight + kHomeRowsGap) +
                  2 * theme_.Px(kHomeRowHeight + kHomeRowGap);
  // Half a margin on each side; the height is clamped at 0 when the screen ends above the rows.
  return QRect(theme_.Px(kHomeMargin) / 2, top, screen_.width() - theme_.Px(kHomeMargin),
               std::max(0, screen_.height() - top));
}

size_t HomeScreen::ShortcutTileCount() const {
  // Only whole tile lines count. An area 300 high with 56-pixel tiles holds 5 lines, so 20 tiles,
  // and the partial line is dropped.
  const int lines = ShortcutArea().height() / theme_.Px(kHomeTileHeight);
  return static_cast<size_t>(std::max(0, lines) * kHomeTilesPerLine);
}

QRect HomeScreen::ShortcutTileRect(size_t index) const {
  const QRect area = ShortcutArea();
  // Integer division, so any remainder of the area's width stays unused at the right.
  const int width = area.width() / kHomeTilesPerLine;
  const int column = static_cast<int>(index % kHomeTilesPerLine);
  const int line = static_cast<int>(index / kHomeTilesPerLine);
  return QRect(area.left() + column * width, area.top() + line * theme_.Px(kHomeTileHeight), width,
               theme_.Px(kHomeTileHeight));
}

void HomeScreen::DrawRow(QPainter& painter, const QRectF& row, const QString& title,
                         const QString& detail, const QColor& mark, bool handset,
                         const TaskBarStatus& status) const {
  const qreal radius = theme_.Px(8);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0, 22));
  // A faint copy offset 1.5 pixels down acts as a shadow under the row.
  painter.drawRoundedRect(row.translated(0, theme_.Px(1.5)), radius, radius);
  painter.setBrush(theme_.window);
  painter.drawRoundedRect(row, radius, radius);

  // The badge is a circle inset 8 pixels from the row's top, bottom and left.
  const qreal badge = row.height() - theme_.Px(16);
  const QRectF circle(row.left() + theme_.Px(8), row.top() + theme_.Px(8), badge, badge);
  painter.setBrush(mark);
  painter.drawEllipse(circle);
  const QRectF glyph = circle.adjusted(badge * 0.2, badge * 0.22, -badge * 0.2, -badge * 0.18);
  // A handset badge shows the handset. Otherwise the glyph follows the radio: signal bars while it
  // is on, a plane when it is off.
  if (handset) {
    DrawHandset(painter, glyph, -30, theme_.accentText);
  } else if (status.radioOn) {
    DrawSignalBars(painter, glyph.adjusted(0, badge * 0.05, 0, -badge * 0.05), status.signalBars,
                   status.registered, theme_.accentText);
  } else {
    DrawPlane(painter, glyph, theme_.accentText);
  }

  const qreal textLeft = circle.right() + theme_.Px(10);
  const QRectF text(textLeft, row.top(), row.right() - textLeft - theme_.Px(8), row.height());
  painter.setPen(theme_.windowText);
  painter.setFont(theme_.Font(14, true));
  // The title sits in the upper half in bold and the detail in the lower half in grey. Each is
  // elided to its width so long operator names end in an ellipsis.
  const QRectF upper(text.left(), text.top() + theme_.Px(6), text.width(), text.height() / 2);
  painter.drawText(
      upper, Qt::AlignLeft | Qt::AlignVCenter,
      painter.fontMetrics().elidedText(title, Qt::ElideRight, static_cast<int>(upper.width())));
  painter.setPen(theme_.grey);
  painter.setFont(theme_.Font(12));
  const QRectF lower(text.left(), text.center().y() - theme_.Px(1), text.width(),
                     text.height() / 2 - theme_.Px(6));
  painter.drawText(
      lower, Qt::AlignLeft | Qt::AlignVCenter,
      painter.fontMetrics().elidedText(detail, Qt::ElideRight, static_cast<int>(lower.width())));
}

void HomeScreen::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);

  QLinearGradient sky(0, 0, 0, height());
  sky.setColorAt(0, theme_.accent.darker(115));
  sky.setColorAt(0.45, theme_.accent.lighter(135));
  sky.setColorAt(1, theme_.light.lighter(112));
  painter.fillRect(rect(), sky);
  // A soft arc for depth behind the clock.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 255, 255, 26));
  painter.drawEllipse(QPointF(width() * 0.85, top_ + theme_.Px(20)), theme_.Px(140.0),
                      theme_.Px(140.0));
  painter.setBrush(QColor(255, 255, 255, 18));
  painter.drawEllipse(QPointF(width() * 0.05, height() * 0.92), theme_.Px(120.0), theme_.Px(120.0));

  const SystemTime now = clock_.LocalTime();
  const QString time = QStringLiteral("%1:%2")
                           .arg(now.hour, 2, 10, QLatin1Char('0'))
                           .arg(now.minute, 2, 10, QLatin1Char('0'));
  const QDate date(now.year, now.month, now.day);
  // A fixed English locale keeps the date's wording the same whatever the host's locale.
  const QString dateText =
      QLocale(QLocale::English).toString(date, QStringLiteral("dddd, d MMMM yyyy"));

  const qreal margin = theme_.Px(kHomeMargin);
  painter.setPen(theme_.accentText);
  painter.setFont(theme_.Font(54, false));
  const QRectF timeRect(margin, top_ + theme_.Px(kHomeClockTop), width() - 2 * margin,
                        theme_.Px(kHomeClockHeight));
  painter.drawText(timeRect, Qt::AlignLeft | Qt::AlignVCenter, time);
  painter.setFont(theme_.Font(14));
  const QRectF dateRect(margin, timeRect.bottom(), width() - 2 * margin,
                        theme_.Px(kHomeDateHeight));
  painter.drawText(dateRect, Qt::AlignLeft | Qt::AlignVCenter, dateText);

  const TaskBarStatus status = status_.Current();
  // With the radio off the row reads flight mode. When registered it shows the operator name, else
  // no service.
  const QString network = !status.radioOn     ? QStringLiteral("Flight mode")
                          : status.registered ? QString::fromStdU16String(status.operatorName)
                                              : QStringLiteral("No service");
  const QString networkDetail = !status.radioOn     ? QStringLiteral("Phone is off")
                                : status.registered ? QStringLiteral("Phone is on")
                                                    : QStringLiteral("Searching for a network");
  const uint32_t missed = MissedCallCount(registry_);
  // A count of 1 gives "1 missed call", and 3 gives "3 missed calls".
  const QString missedTitle = missed == 0
                                  ? QStringLiteral("No missed calls")
                                  : (missed == 1 ? QStringLiteral("1 missed call")
                                                 : QStringLiteral("%1 missed calls").arg(missed));
  const QString missedDetail =
      missed == 0 ? QStringLiteral("Calls") : QStringLiteral("See the call log");

  const qreal rowHeight = theme_.Px(kHomeRowHeight);
  // The first row sits a gap below the date.
  QRectF row(margin, dateRect.bottom() + theme_.Px(kHomeRowsGap), width() - 2 * margin, rowHeight);
  DrawRow(painter, row, network, networkDetail, theme_.accent, false, status);
  row.translate(0, rowHeight + theme_.Px(kHomeRowGap));
  // The badge is red when any call was missed, green when none was.
  DrawRow(painter, row, missedTitle, missedDetail,
          missed ? QColor(0xD6, 0x32, 0x2E) : QColor(0x3C, 0x9A, 0x4A), true, status);
}

}  // namespace orvane::device
