/*
 * Emulates a desktop window manager for tests on top of Qt widgets. Each handle maps to a Window
 * record in windows_, which holds its spec, procedure, widget, timers, children and any modal
 * loop, and all of it is guarded by mutex_. Window widgets live under one fixed-size screen_
 * widget. Top-level z-order is kept in topLevel_ with the front as the top, and Restack mirrors it
 * to Qt. Send runs a procedure at once on the UI thread through OnUi, while Post, timers and
 * clicks queue a Dispatch on host_. Tap, Screenshot and WaitFor let tests drive and observe the
 * screen.
 */
#include "tests/display/desktop_window_system.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QRegion>
#include <QThread>
#include <QTimer>
#include <algorithm>

#include "display/qt_bitmap.h"

namespace orvane::test {

// Turns the presses on a window's own widget into kLButtonDown.
class DesktopWindowSystem::PointerFilter : public QObject {
 public:
  explicit PointerFilter(DesktopWindowSystem& system) : system_(system) {}
  // Only mouse presses on widgets are considered. The owning handle is found by a linear scan for
  // the widget pointer. Returning true swallows the press, so the widget never sees it.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType()) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    WindowHandle target = kNoWindow;
    {
      // The lock is dropped before Parent, Activate and Post, since each of those locks mutex_
      // itself.
      std::lock_guard lock(system_.mutex_);
      for (const auto& [handle, window] : system_.windows_) {
        if (window.widget == watched) target = handle;
      }
    }
    // Presses on screen_ or on plain Qt children inside a window's widget are not converted and
    // reach Qt normally.
    if (target == kNoWindow) return false;
    const QPoint at = mouse->position().toPoint();
    // Only top-level windows are activated by a click; a child just receives the message.
    if (system_.Parent(target) == kNoWindow) system_.Activate(target);
    // The point is in widget-local coordinates, e.g. a press at (12, 40) posts lParam MakeLong(12,
    // 40). The procedure runs later, from the event loop.
    system_.Post(target, wm::kLButtonDown, 1, wm::MakeLong(at.x(), at.y()));
    return true;
  }

 private:
  DesktopWindowSystem& system_;
};

// screen_ stands in for the desktop and is shown at once so grabs have content. host_ is the
// target of queued invocations and the parent of timers, and filter_ is installed on every window
// widget.
DesktopWindowSystem::DesktopWindowSystem(int width, int height) : width_(width), height_(height) {
  screen_ = new QWidget();
  screen_->setFixedSize(width, height);
  screen_->setAutoFillBackground(true);
  QPalette palette = screen_->palette();
  palette.setColor(QPalette::Window, QColor(0x30, 0x3A, 0x48));
  screen_->setPalette(palette);
  screen_->show();
  host_ = new QObject();
  filter_ = new PointerFilter(*this);
}

// topLevel_ is copied because DestroyWindow erases from it. Destroying each top-level window also
// destroys its children.
DesktopWindowSystem::~DesktopWindowSystem() {
  std::vector<WindowHandle> left;
  {
    std::lock_guard lock(mutex_);
    left = topLevel_;
  }
  for (WindowHandle window : left) DestroyWindow(window);
  // Runs the deleteLater calls queued by DestroyWindow now, before screen_ and host_ are deleted.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  delete filter_;
  delete host_;
  delete screen_;
}

bool DesktopWindowSystem::OnUiThread() const {
  return QThread::currentThread() == qApp->thread();
}

// Off the UI thread, the caller blocks until host_'s thread has run the work. The caller must not
// hold mutex_ here, since the work usually locks it.
void DesktopWindowSystem::OnUi(const std::function<void()>& work) {
  if (OnUiThread()) {
    work();
  } else {
    QMetaObject::invokeMethod(host_, work, Qt::BlockingQueuedConnection);
  }
}

// The caller must hold mutex_. The pointer is valid only while the lock is held and the entry is
// not erased.
DesktopWindowSystem::Window* DesktopWindowSystem::FindLocked(WindowHandle window) {
  const auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : &it->second;
}

const DesktopWindowSystem::Window* DesktopWindowSystem::FindLocked(WindowHandle window) const {
  const auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : &it->second;
}

QImage DesktopWindowSystem::Screenshot() {
  return screen_->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// childAt gives the deepest widget under the point, and the press is sent synchronously in that
// widget's coordinates. Returns false when the point hits no child of screen_.
bool DesktopWindowSystem::Tap(Point at) {
  QWidget* widget = screen_->childAt(at.x, at.y);
  if (!widget) return false;
  const QPointF local = widget->mapFrom(screen_, QPointF(at.x, at.y));
  QMouseEvent press(QEvent::MouseButtonPress, local, screen_->mapToGlobal(QPointF(at.x, at.y)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
  return true;
}

// processEvents does not run deferred deletions, so they are flushed on every pass. Each pass
// pumps for at most 20 ms. After the timeout the condition gets one last check, so a late success
// still returns true.
bool DesktopWindowSystem::WaitFor(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > timeoutMs) return condition();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

// Returns a snapshot mapping each timer id to its interval in milliseconds.
std::map<uint32_t, uint32_t> DesktopWindowSystem::Timers(WindowHandle window) const {
  std::lock_guard lock(mutex_);
  std::map<uint32_t, uint32_t> timers;
  if (const Window* w = FindLocked(window)) {
    for (const auto& [id, timer] : w->timers) timers[id] = static_cast<uint32_t>(timer->interval());
  }
  return timers;
}

QWidget* DesktopWindowSystem::Widget(WindowHandle window) const {
  std::lock_guard lock(mutex_);
  const Window* w = FindLocked(window);
  // widget is a QPointer, so a widget that Qt has already deleted yields null.
  return w ? w->widget.data() : nullptr;
}

// Returns kNoWindow when called off the UI thread, and when a child style names a parent that does
// not exist. Handles come from next_++ and are not reused.
WindowHandle DesktopWindowSystem::CreateWindow(const WindowSpec& spec, QWidget* widget,
                                               WindowProcedure procedure) {
  if (!OnUiThread()) return kNoWindow;
  const bool child = (spec.style & wm::kStyleChild) != 0;
  WindowHandle handle = kNoWindow;
  {
    std::lock_guard lock(mutex_);
    Window* parent = child ? FindLocked(spec.parent) : nullptr;
    if (child && !parent) return kNoWindow;
    handle = next_++;
    Window& window = windows_[handle];
    window.spec = spec;
    window.procedure = std::move(procedure);
    // With no widget given, a blank QWidget is made. It stays hidden until Show, and is parented
    // to the parent window's widget or to screen_.
    window.widget = widget ? widget : new QWidget();
    window.widget->setParent(child ? parent->widget.data() : screen_);
    window.widget->hide();
    window.widget->installEventFilter(filter_);
    if (child) {
      // A new window starts at the top of its sibling list.
      parent->children.insert(parent->children.begin(), handle);
    } else {
      topLevel_.insert(topLevel_.begin(), handle);
    }
  }
  // ApplyGeometry and Restack lock mutex_ themselves, so they run after the scope above ends.
  ApplyGeometry(handle);
  Restack();
  // A procedure that returns -1 from kCreate cancels the window: it is destroyed, so kDestroy is
  // sent too.
  if (Send(handle, wm::kCreate, 0, 0) == -1) {
    DestroyWindow(handle);
    return kNoWindow;
  }
  // A visible style goes through Show, which also activates a top-level window.
  if (spec.style & wm::kStyleVisible) Show(handle, wm::kShow);
  return handle;
}

// Off the UI thread, the call is rerun there and its result is handed back.
bool DesktopWindowSystem::DestroyWindow(WindowHandle handle) {
  if (!OnUiThread()) {
    bool done = false;
    OnUi([&] { done = DestroyWindow(handle); });
    return done;
  }
  std::vector<WindowHandle> children;
  {
    std::lock_guard lock(mutex_);
    Window* window = FindLocked(handle);
    if (!window) return false;
    // The child list is copied because each recursive call erases itself from it. Children
    // therefore get kDestroy before their parent.
    children = window->children;
  }
  for (WindowHandle child : children) DestroyWindow(child);
  // kDestroy is sent without the lock, and the procedure may destroy the window again. That is why
  // the entry is looked up afresh below.
  Send(handle, wm::kDestroy, 0, 0);
  std::lock_guard lock(mutex_);
  Window* window = FindLocked(handle);
  if (!window) return true;
  for (auto& [id, timer] : window->timers) delete timer;
  // A running RunModal loop exits with 0; RunModal then finds the window gone and returns that 0.
  if (window->modal) window->modal->exit(0);
  if (window->widget) {
    window->widget->hide();
    window->widget->removeEventFilter(filter_);
    // Deletion is deferred, so the widget stays alive until the event loop, WaitFor or the
    // destructor runs deferred deletions.
    window->widget->deleteLater();
  }
  const WindowHandle parent = window->spec.style & wm::kStyleChild ? window->spec.parent : 0;
  windows_.erase(handle);
  if (Window* p = FindLocked(parent)) std::erase(p->children, handle);
  std::erase(topLevel_, handle);
  // Foreground and focus are cleared without choosing a replacement window.
  if (foreground_ == handle) foreground_ = kNoWindow;
  if (focus_ == handle) focus_ = kNoWindow;
  return true;
}

// Swaps in the new procedure and returns the old one, or nullptr for an unknown handle.
WindowProcedure DesktopWindowSystem::ReplaceProcedure(WindowHandle handle,
                                                      WindowProcedure procedure) {
  std::lock_guard lock(mutex_);
  Window* window = FindLocked(handle);
  if (!window) return nullptr;
  std::swap(window->procedure, procedure);
  return procedure;
}

// Send uses this only when a window has no procedure: kClose destroys the window, and every
// message returns 0.
int64_t DesktopWindowSystem::DefaultProcedure(const Message& message) {
  if (message.message == wm::kClose) DestroyWindow(message.window);
  return 0;
}

bool DesktopWindowSystem::IsWindow(WindowHandle window) const {
  std::lock_guard lock(mutex_);
  return FindLocked(window) != nullptr;
}

// Only top-level windows are searched, front to back, so the match nearest the top wins. A nullopt
// title matches any title.
WindowHandle DesktopWindowSystem::FindWindow(std::u16string_view className,
                                             std::optional<std::u16string_view> title) const {
  std::lock_guard lock(mutex_);
  for (WindowHandle handle : topLevel_) {
    const Window& w = windows_.at(handle);
    if (w.spec.className == className && (!title || w.spec.title == *title)) return handle;
  }
  return kNoWindow;
}

// Siblings are the parent's children for a child, otherwise topLevel_. For example, with level [5,
// 3, 9] and handle 3, Next gives 9, Previous gives 5 and First gives 5.
WindowHandle DesktopWindowSystem::GetWindow(WindowHandle handle, WindowRelation relation) const {
  std::lock_guard lock(mutex_);
  const Window* window = FindLocked(handle);
  if (!window) return kNoWindow;
  const bool child = window->spec.style & wm::kStyleChild;
  const std::vector<WindowHandle>& level =
      child ? windows_.at(window->spec.parent).children : topLevel_;
  const auto at = std::find(level.begin(), level.end(), handle);
  switch (relation) {
    case WindowRelation::First:
      return level.empty() ? kNoWindow : level.front();
    case WindowRelation::Last:
      return level.empty() ? kNoWindow : level.back();
    case WindowRelation::Next:
      return at + 1 < level.end() ? *(at + 1) : kNoWindow;
    case WindowRelation::Previous:
      return at > level.begin() ? *(at - 1) : kNoWindow;
    case WindowRelation::Owner:
      // For a top-level window, spec.parent is reported as the owner; children have no owner.
      return child ? kNoWindow : window->spec.parent;
    case WindowRelation::Child:
      return window->children.empty() ? kNoWindow : window->children.front();
  }
  return kNoWindow;
}

std::vector<WindowHandle> DesktopWindowSystem::TopLevelWindows() const {
  std::lock_guard lock(mutex_);
  return topLevel_;
}

// spec.parent counts as a parent only under the child style; for a top-level window it is the
// owner.
WindowHandle DesktopWindowSystem::Parent(WindowHandle handle) const {
  std::lock_guard lock(mutex_);
  const Window* window = FindLocked(handle);
  return window && (window->spec.style & wm::kStyleChild) ? window->spec.parent : kNoWindow;
}

std::vector<WindowInfo> DesktopWindowSystem::ListWindows() const {
  std::lock_guard lock(mutex_);
  std::vector<WindowInfo> list;
  // Walks depth first in pre-order, with top-level windows in z-order at depth 0.
  std::function<void(WindowHandle, int)> add = [&](WindowHandle handle, int depth) {
    const Window& w = windows_.at(handle);
    WindowInfo info;
    info.handle = handle;
    info.parent = (w.spec.style & wm::kStyleChild) ? w.spec.parent : kNoWindow;
    info.className = w.spec.className;
    info.text = w.spec.title;
    info.style = w.spec.style;
    info.exStyle = w.spec.exStyle;
    // WindowRect and IsVisible lock mutex_ again while it is held here, so mutex_ has to allow
    // re-entrant locking from one thread.
    info.screenRect = WindowRect(handle);
    info.visible = IsVisible(handle);
    info.depth = depth;
    list.push_back(info);
    for (WindowHandle child : w.children) add(child, depth + 1);
  };
  for (WindowHandle handle : topLevel_) add(handle, 0);
  return list;
}

std::u16string DesktopWindowSystem::ClassName(WindowHandle window) const {
  std::lock_guard lock(mutex_);
  const Window* w = FindLocked(window);
  return w ? w->spec.className : std::u16string();
}

std::u16string DesktopWindowSystem::Text(WindowHandle window) const {
  std::lock_guard lock(mutex_);
  const Window* w = FindLocked(window);
  return w ? w->spec.title : std::u16string();
}

bool DesktopWindowSystem::SetText(WindowHandle window, std::u16string_view text) {
  {
    std::lock_guard lock(mutex_);
    Window* w = FindLocked(window);
    if (!w) return false;
    w->spec.title = text;
  }
  // The title is stored first, so a procedure that reads Text when kSetText arrives sees the new
  // value.
  Post(window, wm::kSetText, 0, 0);
  return true;
}

uint32_t DesktopWindowSystem::Style(WindowHandle window) const {
  std::lock_guard lock(mutex_);
  const Window* w = FindLocked(window);
  // The visible bit is ORed in from the shown flag, so a shown window reports kStyleVisible even
  // if its spec lacks it.
  return w ? w->spec.style | (w->shown ? wm::kStyleVisible : 0) : 0;
}

uint32_t DesktopWindowSystem::ExStyle(WindowHandle window) const {
  std::lock_guard lock(mutex_);
  const Window* w = FindLocked(window);
  return w ? w->spec.exStyle : 0;
}

// The style is only stored; the widget's parent, stacking and geometry stay as they are.
bool DesktopWindowSystem::SetStyle(WindowHandle window, uint32_t style) {
  std::lock_guard lock(mutex_);
  Window* w = FindLocked(window);
  if (!w) return false;
  w->spec.style = style;
  return true;
}

bool DesktopWindowSystem::SetExStyle(WindowHandle window, uint32_t exStyle) {
  std::lock_guard lock(mutex_);
  Window* w = FindLocked(window);
  if (!w) return false;
  w->spec.exStyle = exStyle;
  return true;
}

// A child's rect is relative to its parent, so offsets are added up the chain. For example, a
// parent at (100, 50) and a child at (10, 20) sized 50x20 give a child at (110, 70) sized 50x20.
Rect DesktopWindowSystem::WindowRect(WindowHandle window) const {
  std::lock_guard lock(mutex_);
  const Window* w = FindLocked(window);
  if (!w) return {};
  Rect rect = w->spec.rect;
  if (w->spec.style & wm::kStyleChild) {
    const Rect parent = WindowRect(w->spec.parent);
    rect =
        Rect::FromSize(parent.left + rect.left, parent.top + rect.top, rect.Width(), rect.Height());
  }
  return rect;
}

// There is no frame, so the client area is the window's size at origin 0, 0.
Rect DesktopWindowSystem::ClientRect(WindowHandle window) const {
  const Rect rect = WindowRect(window);
  return {0, 0, rect.Width(), rect.Height()};
}

// Walks up through child-style parents; any hidden window on the way makes the result false. A
// top-level window's owner is not considered.
bool DesktopWindowSystem::IsVisible(WindowHandle window) const {
  std::lock_guard lock(mutex_);
  for (const Window* w = FindLocked(window); w;
       w = (w->spec.style & wm::kStyleChild) ? FindLocked(w->spec.parent) : nullptr) {
    if (!w->shown) return false;
  }
  // An unknown handle skips the loop and returns false here.
  return FindLocked(window) != nullptr;
}

// Enabled state is not tracked, so any existing window counts as enabled.
bool DesktopWindowSystem::IsEnabled(WindowHandle window) const {
  return IsWindow(window);
}

void DesktopWindowSystem::ApplyGeometry(WindowHandle handle) {
  OnUi([&] {
    std::lock_guard lock(mutex_);
    Window* w = FindLocked(handle);
    if (!w || !w->widget) return;
    const Rect& r = w->spec.rect;
    // For a child, the rect is relative to the parent widget, which matches WindowRect's offsets.
    // Negative sizes are clamped to 0.
    w->widget->setGeometry(r.left, r.top, std::max(r.Width(), 0), std::max(r.Height(), 0));
    if (w->region) {
      QRegion mask;
      // Region rects are in window-local coordinates and are joined into one mask.
      for (const Rect& part : *w->region)
        mask += QRect(part.left, part.top, part.Width(), part.Height());
      // An empty region hides the whole window; Qt reads an empty mask as none.
      w->widget->setMask(mask.isEmpty() ? QRegion(-1, -1, 1, 1) : mask);
    } else {
      w->widget->clearMask();
    }
    w->widget->setVisible(w->shown);
  });
}

// Example: with topLevel_ [A, B(top-most), C], the partition gives [B, A, C]; raising C, then A,
// then B leaves B on top.
void DesktopWindowSystem::Restack() {
  OnUi([&] {
    std::lock_guard lock(mutex_);
    // Top-most windows lie above the others, each band top first.
    std::stable_partition(topLevel_.begin(), topLevel_.end(), [&](WindowHandle h) {
      return windows_.at(h).spec.exStyle & wm::kExStyleTopMost;
    });
    for (auto it = topLevel_.rbegin(); it != topLevel_.rend(); ++it) {
      if (QWidget* widget = windows_.at(*it).widget) widget->raise();
    }
  });
}

// Nothing happens for unknown handles, no-activate windows or the current foreground. The window
// moves to the front and gets focus too. kActivate goes with wParam 0 to the old window, then with
// wParam 1 to the new one.
void DesktopWindowSystem::Activate(WindowHandle window) {
  WindowHandle previous = kNoWindow;
  {
    std::lock_guard lock(mutex_);
    const Window* w = FindLocked(window);
    if (!w || (w->spec.exStyle & wm::kExStyleNoActivate) || foreground_ == window) return;
    previous = foreground_;
    foreground_ = window;
    focus_ = window;
    std::erase(topLevel_, window);
    topLevel_.insert(topLevel_.begin(), window);
  }
  Restack();
  if (previous != kNoWindow) Send(previous, wm::kActivate, 0, 0);
  Send(window, wm::kActivate, 1, 0);
}

// kHide and kMinimize hide the window; every other command shows it. Returns the old visibility,
// and kShowWindow is sent only when it changes, with wParam 1 when the window becomes visible.
bool DesktopWindowSystem::Show(WindowHandle window, int command) {
  bool before = false;
  {
    std::lock_guard lock(mutex_);
    Window* w = FindLocked(window);
    if (!w) return false;
    before = w->shown;
    w->shown = command != wm::kHide && command != wm::kMinimize;
    // Hiding the foreground window clears foreground_ but leaves focus_ as it is.
    if (!w->shown && foreground_ == window) foreground_ = kNoWindow;
  }
  ApplyGeometry(window);
  const bool activate =
      command == wm::kShow || command == wm::kShowNormal || command == wm::kRestore;
  // Only kShow, kShowNormal and kRestore activate, and only for top-level windows.
  if (activate && Parent(window) == kNoWindow) Activate(window);
  if (before != (command != wm::kHide && command != wm::kMinimize)) {
    Send(window, wm::kShowWindow, before ? 0 : 1, 0);
  }
  return before;
}

// kNoMove keeps the origin and kNoSize keeps the size. Z-order changes apply only to top-level
// windows: Bottom goes to the back, any other value to the front. Restack then keeps non-top-most
// windows below top-most ones.
bool DesktopWindowSystem::SetPosition(WindowHandle window, InsertAfter after, const Rect& rect,
                                      uint32_t flags) {
  {
    std::lock_guard lock(mutex_);
    Window* w = FindLocked(window);
    if (!w) return false;
    Rect& r = w->spec.rect;
    if (!(flags & wm::kNoMove)) r = Rect::FromSize(rect.left, rect.top, r.Width(), r.Height());
    if (!(flags & wm::kNoSize)) r = Rect::FromSize(r.left, r.top, rect.Width(), rect.Height());
    if (!(flags & wm::kNoZOrder) && !(w->spec.style & wm::kStyleChild)) {
      if (after == InsertAfter::TopMost) w->spec.exStyle |= wm::kExStyleTopMost;
      if (after == InsertAfter::NoTopMost || after == InsertAfter::Bottom) {
        w->spec.exStyle &= ~wm::kExStyleTopMost;
      }
      std::erase(topLevel_, window);
      if (after == InsertAfter::Bottom) {
        topLevel_.push_back(window);
      } else {
        topLevel_.insert(topLevel_.begin(), window);
      }
    }
    // These flags set shown directly, with no kShowWindow message and no activation.
    if (flags & wm::kShowWindowFlag) w->shown = true;
    if (flags & wm::kHideWindowFlag) w->shown = false;
  }
  ApplyGeometry(window);
  Restack();
  return true;
}

// The window to insert after is ignored, and the call is treated as a move to the bottom.
bool DesktopWindowSystem::SetPositionBelow(WindowHandle window, WindowHandle, const Rect& rect,
                                           uint32_t flags) {
  return SetPosition(window, InsertAfter::Bottom, rect, flags);
}

// Replaces the whole rect. With repaint set, a queued update is added.
bool DesktopWindowSystem::Move(WindowHandle window, const Rect& rect, bool repaint) {
  {
    std::lock_guard lock(mutex_);
    Window* w = FindLocked(window);
    if (!w) return false;
    w->spec.rect = rect;
  }
  ApplyGeometry(window);
  if (repaint) Invalidate(window);
  return true;
}

bool DesktopWindowSystem::Enable(WindowHandle window, bool) {
  return IsWindow(window);
}

// A nullopt region removes the mask, and an empty region hides the whole window. The redraw flag
// is ignored.
bool DesktopWindowSystem::SetRegion(WindowHandle window, std::optional<Region> region, bool) {
  {
    std::lock_guard lock(mutex_);
    Window* w = FindLocked(window);
    if (!w) return false;
    w->region = std::move(region);
  }
  ApplyGeometry(window);
  return true;
}

std::optional<Region> DesktopWindowSystem::GetRegion(WindowHandle window) const {
  std::lock_guard lock(mutex_);
  const Window* w = FindLocked(window);
  return w ? w->region : std::nullopt;
}

// The update is always queued to host_. The widget is looked up when it runs, so a window
// destroyed in between is skipped.
void DesktopWindowSystem::Invalidate(WindowHandle window) {
  QMetaObject::invokeMethod(
      host_,
      [this, window] {
        if (QWidget* widget = Widget(window)) widget->update();
      },
      Qt::QueuedConnection);
}

bool DesktopWindowSystem::SetForeground(WindowHandle window) {
  if (!IsWindow(window)) return false;
  Activate(window);
  return true;
}

WindowHandle DesktopWindowSystem::Foreground() const {
  std::lock_guard lock(mutex_);
  return foreground_;
}

// The handle is not checked and no message is sent; the previous focus is returned.
WindowHandle DesktopWindowSystem::SetFocus(WindowHandle window) {
  std::lock_guard lock(mutex_);
  const WindowHandle before = focus_;
  focus_ = window;
  return before;
}

WindowHandle DesktopWindowSystem::Focus() const {
  std::lock_guard lock(mutex_);
  return focus_;
}

// Used by Post and by timers. The procedure is copied under the lock and called without it, so it
// may call back into this class. There is no DefaultProcedure fallback, so a queued kClose to a
// window with no procedure does nothing.
void DesktopWindowSystem::Dispatch(const Message& message) {
  WindowProcedure procedure;
  {
    std::lock_guard lock(mutex_);
    const Window* w = FindLocked(message.window);
    if (!w) return;
    procedure = w->procedure;
  }
  if (procedure) procedure(message);
}

// Runs synchronously on the UI thread and returns 0 if the window does not exist.
int64_t DesktopWindowSystem::Send(WindowHandle window, uint32_t message, uint64_t wParam,
                                  int64_t lParam) {
  int64_t result = 0;
  OnUi([&] {
    WindowProcedure procedure;
    {
      std::lock_guard lock(mutex_);
      const Window* w = FindLocked(window);
      if (!w) return;
      procedure = w->procedure;
    }
    const Message m{window, message, wParam, lParam};
    result = procedure ? procedure(m) : DefaultProcedure(m);
  });
  return result;
}

// The window is checked when posting and again by Dispatch on delivery, so messages to a window
// destroyed in between are dropped.
bool DesktopWindowSystem::Post(WindowHandle window, uint32_t message, uint64_t wParam,
                               int64_t lParam) {
  if (!IsWindow(window)) return false;
  QMetaObject::invokeMethod(
      host_, [this, m = Message{window, message, wParam, lParam}] { Dispatch(m); },
      Qt::QueuedConnection);
  return true;
}

// Only the first matching top-level window, front to back, receives the message.
bool DesktopWindowSystem::PostToClass(std::u16string_view className, uint32_t message,
                                      uint64_t wParam, int64_t lParam) {
  const WindowHandle window = FindWindow(className, std::nullopt);
  return window != kNoWindow && Post(window, message, wParam, lParam);
}

// Reusing an id keeps the same timer and restarts it with the new period. Each timeout dispatches
// kTimer with the id in wParam.
bool DesktopWindowSystem::SetTimer(WindowHandle window, uint32_t id, uint32_t periodMs) {
  std::lock_guard lock(mutex_);
  Window* w = FindLocked(window);
  if (!w) return false;
  QTimer*& timer = w->timers[id];
  if (!timer) {
    timer = new QTimer(host_);
    QObject::connect(timer, &QTimer::timeout, host_, [this, window, id] {
      Dispatch({window, wm::kTimer, id, 0});
    });
  }
  timer->start(static_cast<int>(periodMs));
  return true;
}

// deleteLater lets a timeout that is already running finish. Returns false for an unknown id.
bool DesktopWindowSystem::KillTimer(WindowHandle window, uint32_t id) {
  std::lock_guard lock(mutex_);
  Window* w = FindLocked(window);
  if (!w) return false;
  const auto it = w->timers.find(id);
  if (it == w->timers.end()) return false;
  it->second->deleteLater();
  w->timers.erase(it);
  return true;
}

// Runs a local nested event loop. PostQuit does not end it; QCoreApplication::exit, which stops
// all running loops, does.
int DesktopWindowSystem::RunMessageLoop() {
  QEventLoop loop;
  return loop.exec();
}

// Quit requests, message filters and idle handlers are accepted and ignored; the add calls return
// id 0.
void DesktopWindowSystem::PostQuit(int) {}
uint32_t DesktopWindowSystem::AddMessageFilter(MessageFilter) {
  return 0;
}
uint32_t DesktopWindowSystem::AddIdleHandler(IdleHandler) {
  return 0;
}
void DesktopWindowSystem::RemoveMessageFilter(uint32_t) {}
void DesktopWindowSystem::RemoveIdleHandler(uint32_t) {}

// The loop is recorded before Show, so EndModal or DestroyWindow can exit it. If the window still
// exists afterwards, the stored 64-bit modalResult is returned rather than the loop's int exit
// code.
int64_t DesktopWindowSystem::RunModal(WindowHandle window) {
  QEventLoop loop;
  {
    std::lock_guard lock(mutex_);
    Window* w = FindLocked(window);
    if (!w) return 0;
    w->modal = &loop;
  }
  Show(window, wm::kShow);
  const int64_t result = loop.exec();
  std::lock_guard lock(mutex_);
  if (Window* w = FindLocked(window)) {
    w->modal = nullptr;
    return w->modalResult;
  }
  return result;
}

// Returns false when no modal loop is running. The window is hidden first, and then the loop is
// exited with the result cut to int.
bool DesktopWindowSystem::EndModal(WindowHandle window, int64_t result) {
  QEventLoop* loop = nullptr;
  {
    std::lock_guard lock(mutex_);
    Window* w = FindLocked(window);
    if (!w || !w->modal) return false;
    w->modalResult = result;
    loop = w->modal;
  }
  Show(window, wm::kHide);
  loop->exit(static_cast<int>(result));
  return true;
}

// Keys go to the foreground window, not the focus window, with the virtual key in wParam.
void DesktopWindowSystem::KeyEvent(uint8_t virtualKey, uint32_t flags) {
  const WindowHandle target = Foreground();
  if (target == kNoWindow) return;
  const bool up = flags & wm::kKeyEventKeyUp;
  Post(target, up ? wm::kKeyUpMessage : wm::kKeyDownMessage, virtualKey, 0);
}

int32_t DesktopWindowSystem::ScreenWidth() const {
  return width_;
}
int32_t DesktopWindowSystem::ScreenHeight() const {
  return height_;
}
int32_t DesktopWindowSystem::PixelsPerInch() const {
  // The DPI scales with the smaller screen side; for example, 480x320 gives 96 * 320 / 240 = 128.
  return 96 * std::min(width_, height_) / 240;
}
// The whole screen counts as the work area.
Rect DesktopWindowSystem::WorkArea() const {
  return {0, 0, width_, height_};
}

// The rect is clipped to the screen. If nothing is left, the default Bitmap is returned.
Bitmap DesktopWindowSystem::GrabScreen(const Rect& rect) {
  Bitmap bitmap;
  OnUi([&] {
    const QRect area = QRect(rect.left, rect.top, rect.Width(), rect.Height()) & screen_->rect();
    if (!area.isEmpty()) bitmap = ToBitmap(screen_->grab(area).toImage());
  });
  return bitmap;
}

// Every request is recorded and the window is left unchanged. Success means the window is the
// foreground window and is visible.
bool DesktopShell::FullScreen(WindowHandle window, uint32_t flags) {
  requests.emplace_back(window, flags);
  return windows_.Foreground() == window && windows_.IsVisible(window);
}

}  // namespace orvane::test
