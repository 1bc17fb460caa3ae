// The widgets of the phone's windows, made to mirror the window table: each
// window is a widget inside the screen widget (or inside its parent
// window's widget) with the window's place, size, visibility, enabled
// state, region and stacking order. UI thread only.
#pragma once

#include <QPointF>
#include <QPointer>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/imaging.h"
#include "platform/window_system.h"

class QObject;
class QWidget;

namespace orvane::device {

// What the widgets need to know of one window.
struct MirroredWindow {
  WindowHandle handle = kNoWindow;
  WindowHandle parent = kNoWindow;  // kNoWindow: on the screen
  Rect rect;                        // in the parent's (or the screen's) pixels
  bool shown = false;
  bool enabled = true;
  std::optional<Region> region;
  std::vector<WindowHandle> children;  // top first
};

struct MirroredTable {
  std::vector<MirroredWindow> windows;
  std::vector<WindowHandle> topLevel;  // top first
  std::vector<WindowHandle> repaint;
};

class WidgetMirror {
 public:
  explicit WidgetMirror(QWidget* screen);
  // Deletes the widgets of the windows still there.
  ~WidgetMirror();
  WidgetMirror(const WidgetMirror&) = delete;
  WidgetMirror& operator=(const WidgetMirror&) = delete;

  QWidget* screen() const { return screen_; }
  // Takes the widget for the window; it stays hidden until Apply() shows
  // it. onGone runs when something else deletes the widget.
  void Adopt(WindowHandle window, QWidget* widget, std::function<void()> onGone);
  // Hides the window's widget and deletes it once control returns to the
  // event loop (the window may be destroyed from inside its own handlers).
  void Release(WindowHandle window);
  QWidget* Widget(WindowHandle window) const;
  // The window whose widget is the widget or holds it; kNoWindow for a
  // widget outside every window.
  WindowHandle WindowOf(const QWidget* widget) const;
  bool IsWindowWidget(const QWidget* widget) const;

  void Apply(const MirroredTable& table);

  // What the screen shows in the rectangle (screen pixels), clipped.
  Bitmap Grab(const Rect& rect) const;
  // A tap of the user at a point of the screen: the widget under it gets a
  // press and a release. False when the point lies outside the screen.
  bool Tap(Point at) const;
  // The two halves of a tap, for a tap whose press may open a nested event
  // loop (a menu, a modal window) before its release is delivered.
  struct PressedPoint {
    QPointer<QWidget> target;
    QPointF local;
  };
  PressedPoint Press(Point at) const;
  static void Release(const PressedPoint& pressed);

 private:
  void Restack(const std::vector<WindowHandle>& level);

  QWidget* screen_;
  std::unordered_map<WindowHandle, QPointer<QWidget>> widgets_;
  std::unordered_map<const QObject*, WindowHandle> windowOf_;
  std::unordered_map<WindowHandle, QMetaObject::Connection> watches_;
};

}  // namespace orvane::device
