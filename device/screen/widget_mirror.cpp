/*
 * Keeps real Qt widgets in step with a table of the phone's windows and drives them with synthetic
 * mouse events. Adopt parents a window's widget under the screen, records it in two maps and
 * watches for its destruction. Apply then sets each widget's parent, geometry, enabled state,
 * mask, stacking and visibility from a MirroredTable and repaints the listed windows. Grab copies
 * screen pixels into a Bitmap, and Press, Release and Tap deliver a left-button tap to the deepest
 * widget under a point.
 */
#include "device/screen/widget_mirror.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QRegion>
#include <QWidget>
#include <algorithm>

namespace orvane::device {
namespace {

QRect ToQRect(const Rect& r) {
  // Negative widths or heights become zero, giving an empty QRect.
  return QRect(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
}

QRegion ToQRegion(const Region& region) {
  QRegion out;
  for (const Rect& r : region) {
    if (!r.IsEmpty()) out += ToQRect(r);
  }
  return out;
}

void SendMouse(QWidget* target, QEvent::Type type, QPointF local, Qt::MouseButtons buttons) {
  const QPointF scene = target->mapTo(target->window(), local.toPoint());
  const QPointF global = target->mapToGlobal(local.toPoint());
  // The changed button is always the left one; buttons tells whether it is still held: LeftButton
  // on press, NoButton on release.
  QMouseEvent event(type, local, scene, global, Qt::LeftButton, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &event);
}

}  // namespace

WidgetMirror::WidgetMirror(QWidget* screen) : screen_(screen) {}

WidgetMirror::~WidgetMirror() {
  // Disconnected first, so deleting the widgets below does not run the destroyed handlers, which
  // would edit the maps being iterated and call onGone.
  for (auto& [window, connection] : watches_) QObject::disconnect(connection);
  // Parents first would delete their children twice; children lie inside
  // their parents, so deleting only the outermost ones deletes them all.
  std::vector<QWidget*> outermost;
  for (auto& [window, widget] : widgets_) {
    if (widget && !windowOf_.count(widget->parentWidget())) outermost.push_back(widget);
  }
  for (QWidget* widget : outermost) delete widget;
}

void WidgetMirror::Adopt(WindowHandle window, QWidget* widget, std::function<void()> onGone) {
  widget->hide();
  widget->setParent(screen_);
  // A tap belongs to the window under it, never to the windows around it.
  widget->setAttribute(Qt::WA_NoMousePropagation);
  widgets_[window] = widget;
  windowOf_[widget] = window;
  // If the widget is deleted elsewhere, its entries leave all three maps before onGone runs.
  watches_[window] = QObject::connect(widget, &QObject::destroyed, [this, window, widget, onGone] {
    windowOf_.erase(widget);
    widgets_.erase(window);
    watches_.erase(window);
    onGone();
  });
}

void WidgetMirror::Release(WindowHandle window) {
  auto it = widgets_.find(window);
  if (it == widgets_.end()) return;
  QPointer<QWidget> widget = it->second;
  if (auto watch = watches_.find(window); watch != watches_.end()) {
    QObject::disconnect(watch->second);
    watches_.erase(watch);
  }
  widgets_.erase(it);
  if (!widget) return;
  windowOf_.erase(widget.data());
  widget->hide();
  // deleteLater defers deletion to the event loop, so the widget is not deleted while one of its
  // own handlers is still running.
  widget->deleteLater();
}

QWidget* WidgetMirror::Widget(WindowHandle window) const {
  auto it = widgets_.find(window);
  return it == widgets_.end() ? nullptr : it->second.data();
}

bool WidgetMirror::IsWindowWidget(const QWidget* widget) const {
  return windowOf_.count(widget) != 0;
}

WindowHandle WidgetMirror::WindowOf(const QWidget* widget) const {
  // Walks up to the nearest adopted ancestor, so a tap on a child inside a window maps to that
  // window; reaching the screen or a parentless widget gives kNoWindow.
  for (; widget && widget != screen_; widget = widget->parentWidget()) {
    if (auto it = windowOf_.find(widget); it != windowOf_.end()) return it->second;
  }
  return kNoWindow;
}

void WidgetMirror::Restack(const std::vector<WindowHandle>& level) {
  std::vector<QWidget*> bottomUp;
  // level lists windows topmost first; reading it backwards gives bottom-to-top order, skipping
  // windows without a widget.
  for (auto it = level.rbegin(); it != level.rend(); ++it) {
    if (QWidget* widget = Widget(*it)) bottomUp.push_back(widget);
  }
  if (bottomUp.size() < 2) return;
  const QObjectList& order = bottomUp.front()->parentWidget()->children();
  qsizetype last = -1;
  bool inOrder = true;
  for (QWidget* widget : bottomUp) {
    const qsizetype at = order.indexOf(widget);
    // Later children are drawn above earlier ones, so the order holds when the indices strictly
    // rise: 2, 5, 7 needs nothing, while 5, 2 raises every widget.
    if (at <= last) {
      inOrder = false;
      break;
    }
    last = at;
  }
  if (inOrder) return;
  // Raising each widget from the bottom up leaves the last one raised on top, reproducing the
  // table's order.
  for (QWidget* widget : bottomUp) widget->raise();
}

void WidgetMirror::Apply(const MirroredTable& table) {
  for (const MirroredWindow& window : table.windows) {
    QWidget* widget = Widget(window.handle);
    if (!widget) continue;
    QWidget* parent = window.parent != kNoWindow ? Widget(window.parent) : screen_;
    if (!parent) parent = screen_;
    if (widget->parentWidget() != parent) widget->setParent(parent);
    const QRect geometry = ToQRect(window.rect);
    if (widget->geometry() != geometry) widget->setGeometry(geometry);
    // WA_Disabled equal to enabled means the two disagree, so the state is set only then.
    if (widget->testAttribute(Qt::WA_Disabled) == window.enabled)
      widget->setEnabled(window.enabled);
    if (window.region) {
      const QRegion mask = ToQRegion(*window.region);
      // An empty mask is never set; the visibility pass below hides such a window instead.
      if (!mask.isEmpty() && widget->mask() != mask) widget->setMask(mask);
    } else if (!widget->mask().isEmpty()) {
      widget->clearMask();
    }
  }
  Restack(table.topLevel);
  for (const MirroredWindow& window : table.windows) Restack(window.children);
  for (const MirroredWindow& window : table.windows) {
    QWidget* widget = Widget(window.handle);
    if (!widget) continue;
    // An empty region shows nothing of the window.
    const bool show = window.shown && !(window.region && ToQRegion(*window.region).isEmpty());
    if (widget->isHidden() == show) widget->setVisible(show);
  }
  for (WindowHandle window : table.repaint) {
    if (QWidget* widget = Widget(window)) widget->update();
  }
}

Bitmap WidgetMirror::Grab(const Rect& rect) const {
  Bitmap out;
  const QRect area = ToQRect(rect).intersected(screen_->rect());
  if (area.isEmpty()) return out;
  QImage image = screen_->grab(area).toImage().convertToFormat(QImage::Format_ARGB32);
  // Scaling makes the bitmap exactly area-sized even when the grabbed image's size differs from
  // the area.
  if (image.size() != area.size()) {
    image = image.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  out.width = image.width();
  out.height = image.height();
  out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
  for (int y = 0; y < out.height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    std::copy(line, line + out.width,
              out.pixels.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
  }
  return out;
}

bool WidgetMirror::Tap(Point at) const {
  const PressedPoint pressed = Press(at);
  if (!pressed.target) return false;
  Release(pressed);
  return true;
}

WidgetMirror::PressedPoint WidgetMirror::Press(Point at) const {
  const QPoint point(at.x, at.y);
  // A point off the screen presses nothing and returns an empty PressedPoint, which Tap reports as
  // false.
  if (!screen_->rect().contains(point)) return {};
  QWidget* target = screen_->childAt(point);
  if (!target) target = screen_;
  PressedPoint pressed{target, target->mapFrom(screen_, point)};
  SendMouse(target, QEvent::MouseButtonPress, pressed.local, Qt::LeftButton);
  return pressed;
}

void WidgetMirror::Release(const PressedPoint& pressed) {
  if (pressed.target) {
    SendMouse(pressed.target, QEvent::MouseButtonRelease, pressed.local, Qt::NoButton);
  }
}

}  // namespace orvane::device
