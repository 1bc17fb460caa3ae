/*
 * Implements the window manager's programs, window creation and destruction, queries, and the
 * changes to text, style, position, visibility, enabling, activation and focus. Each change takes
 * mutex_, edits the table, and collects its messages and listener events in an Effects value,
 * which Deliver receives only after the lock is released. ScheduleSyncLocked posts at most one
 * pending SyncWidgets pass; that pass copies the table into a MirroredTable and hands it to
 * WidgetMirror. Windows get their widgets adopted at creation and released after removal, and
 * OnWidgetGone removes a window whose widget was deleted elsewhere. foreground_ and focus_ hold
 * activation and focus, and ActivateLocked raises a top-level window and pulls focus into it.
 */
#include "device/screen/window_manager.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

#include "base/log.h"
#include "device/screen/qt_key_bridge.h"
#include "device/screen/screen_log.h"
#include "device/screen/window_manager_parts.h"

namespace orvane::device {

// The queue's callback runs the idle handlers. The host is installed as an event filter on the
// whole application, so it sees the events of every object, not only the screen's widgets.
WindowManager::WindowManager(QWidget* screen, ScreenSize size) : size_(size) {
  mirror_ = std::make_unique<WidgetMirror>(screen);
  host_ = std::make_unique<UiHost>(*this);
  queue_ = std::make_unique<UiTaskQueue>([this] { RunIdleHandlers(); });
  qApp->installEventFilter(host_.get());
}

// Members are reset in an explicit order: the queue first, then the host, then the mirror, which
// deletes the widgets of any windows left. Default member destruction would drop the mirror before
// the host.
WindowManager::~WindowManager() {
  queue_.reset();
  host_.reset();
  mirror_.reset();
}

// --- Programs

ProgramId WindowManager::RegisterProgram(std::u16string_view name) {
  // Names are matched by a linear search, so registering a name again returns its first id.
  std::lock_guard lock(mutex_);
  for (const auto& [id, program] : programs_) {
    if (program->name == name) return id;
  }
  // Ids count from 1, so with two programs registered a new name gets 3; 0 stays free for "no
  // program", as ProgramOf returns.
  const ProgramId id = static_cast<ProgramId>(programs_.size() + 1);
  ProgramLocked(id).name = std::u16string(name);
  return id;
}

std::u16string WindowManager::ProgramName(ProgramId program) const {
  std::lock_guard lock(mutex_);
  auto it = programs_.find(program);
  return it == programs_.end() ? std::u16string() : it->second->name;
}

ProgramId WindowManager::ProgramOf(WindowHandle window) const {
  std::lock_guard lock(mutex_);
  const WindowRecord* record = table_.Find(window);
  return record ? record->program : 0;
}

WindowManager::Program& WindowManager::ProgramLocked(ProgramId program) {
  // operator[] inserts an empty slot for an unknown id, and the Program is made on first use.
  std::unique_ptr<Program>& slot = programs_[program];
  if (!slot) slot = std::make_unique<Program>();
  return *slot;
}

// --- Creating and destroying

WindowHandle WindowManager::CreateWindow(ProgramId program, const WindowSpec& spec, QWidget* widget,
                                         WindowProcedure procedure) {
  // Creation is refused off the UI thread, because the widget must be adopted and the kCreate call
  // made on that thread.
  if (!IsUiThread()) {
    LogDebug(kScreenLog, "CreateWindow called outside the UI thread");
    return kNoWindow;
  }
  WindowRecord record;
  record.program = program;
  record.className = spec.className;
  record.text = spec.title;
  // The window always starts hidden. A visible spec is shown at the end through Show, so
  // kShowWindow and any activation come after kCreate.
  record.style = spec.style & ~wm::kStyleVisible;
  record.exStyle = spec.exStyle;
  record.rect = spec.rect;
  (record.IsChild() ? record.parent : record.owner) = spec.parent;
  WindowHandle window = kNoWindow;
  {
    std::lock_guard lock(mutex_);
    window = table_.Add(std::move(record));
    if (window != kNoWindow) {
      // The procedure is kept behind a shared_ptr to const. A copy taken under the lock then stays
      // alive even if ReplaceProcedure swaps the slot during the call.
      procedures_[window] = std::make_shared<const WindowProcedure>(std::move(procedure));
      ScheduleSyncLocked();
    }
  }
  // When the table refuses the window, the widget handed to this call is deleted here.
  if (window == kNoWindow) {
    delete widget;
    return kNoWindow;
  }
  // Without a widget a plain QWidget stands in. onGone lets a widget deleted from outside remove
  // its window.
  mirror_->Adopt(window, widget ? widget : new QWidget, [this, window] { OnWidgetGone(window); });
  // The widgets are synced before kCreate, so the procedure already finds its widget placed and
  // sized inside its parent.
  SyncWidgets();
  // A kCreate result of -1 aborts creation: the window goes through DestroyWindow, which sends
  // kDestroy, and the caller gets kNoWindow.
  if (CallProcedure({window, wm::kCreate, 0, 0}) == -1) {
    DestroyWindow(window);
    return kNoWindow;
  }
  if (spec.style & wm::kStyleVisible) {
    // Children are shown without activation; top-level windows are shown with kShow, which may
    // activate them.
    Show(window, (spec.style & wm::kStyleChild) ? wm::kShowNoActivate : wm::kShow);
  }
  return window;
}

bool WindowManager::DestroyWindow(WindowHandle window) {
  // Off the UI thread the call re-runs itself there through Call and waits. That wait is what
  // keeps capturing destroyed by reference valid.
  if (!IsUiThread()) {
    bool destroyed = false;
    queue_->Call([&] { destroyed = DestroyWindow(window); });
    return destroyed;
  }
  std::vector<WindowHandle> order;
  {
    std::lock_guard lock(mutex_);
    if (!table_.Contains(window)) return false;
    // Only the order is taken under the lock. Modal loops are ended with 0 and kDestroy is sent
    // outside it, so procedures can call back into the manager while their windows are still in
    // the table.
    order = table_.RemovalOrder(window);
  }
  for (WindowHandle w : order) EndModalOf(w, 0);
  for (WindowHandle w : order) CallProcedure({w, wm::kDestroy, 0, 0});
  Effects effects;
  std::vector<WindowHandle> removed;
  {
    std::lock_guard lock(mutex_);
    removed = table_.Remove(window);
    Forget(removed, effects);
  }
  // Widgets are released only after the lock is dropped; Release hides them and deletes them later
  // from the event loop.
  for (WindowHandle w : removed) mirror_->Release(w);
  Deliver(std::move(effects));
  return true;
}

// Under mutex_: drops what belonged to removed windows and moves the
// activation and focus away from them.
void WindowManager::Forget(const std::vector<WindowHandle>& removed, Effects& effects) {
  // Each removed window loses its procedure and every timer keyed on it. effects.timers marks that
  // the timer set changed, and a Destroyed event is queued for every window.
  for (WindowHandle w : removed) {
    procedures_.erase(w);
    for (auto it = timers_.begin(); it != timers_.end();) {
      if (it->first.first == w) {
        it = timers_.erase(it);
        effects.timers = true;
      } else {
        ++it;
      }
    }
    effects.events.emplace_back(WindowEvent::Destroyed, w);
  }
  if (focus_ != kNoWindow && !table_.Contains(focus_)) focus_ = kNoWindow;
  // When the foreground window is gone, the next eligible top-level window is activated. If there
  // is none, ActivateLocked returns early, because foreground_ is already kNoWindow, so the
  // Foreground event for kNoWindow is added here.
  if (foreground_ != kNoWindow && !table_.Contains(foreground_)) {
    foreground_ = kNoWindow;
    ActivateLocked(NextActiveLocked(kNoWindow), kActivated, effects);
    if (foreground_ == kNoWindow) effects.events.emplace_back(WindowEvent::Foreground, kNoWindow);
  } else if (focus_ == kNoWindow && foreground_ != kNoWindow) {
    FocusLocked(foreground_, effects);
  }
  ScheduleSyncLocked();
}

// This works like the tail of DestroyWindow, but sends no kDestroy and ends no modal loop. If the
// deletion follows a Release from DestroyWindow, the table no longer holds the window and nothing
// happens.
void WindowManager::OnWidgetGone(WindowHandle window) {
  Effects effects;
  std::vector<WindowHandle> removed;
  {
    std::lock_guard lock(mutex_);
    if (!table_.Contains(window)) return;
    removed = table_.Remove(window);
    Forget(removed, effects);
  }
  for (WindowHandle w : removed) mirror_->Release(w);
  Deliver(std::move(effects));
}

WindowProcedure WindowManager::ReplaceProcedure(WindowHandle window, WindowProcedure procedure) {
  std::lock_guard lock(mutex_);
  // An unknown window gets an empty function and its slot is left alone.
  if (!table_.Contains(window)) return {};
  std::shared_ptr<const WindowProcedure>& slot = procedures_[window];
  std::shared_ptr<const WindowProcedure> previous = slot;
  slot = std::make_shared<const WindowProcedure>(std::move(procedure));
  // An empty previous procedure is replaced by a call to DefaultProcedure, so the caller always
  // gets something to chain to.
  if (previous && *previous) return *previous;
  return [this](const Message& message) { return DefaultProcedure(message); };
}

// This is the fallback for messages a procedure does not handle. kClose destroys the window, keys
// go to the window's widget, and kSetFocus restores widget focus. Every message returns 0.
int64_t WindowManager::DefaultProcedure(const Message& message) {
  switch (message.message) {
    case wm::kClose:
      DestroyWindow(message.window);
      break;
    case wm::kKeyDownMessage:
    case wm::kKeyUpMessage:
      // A key the window left alone goes to its focus widget.
      if (QWidget* widget = Widget(message.window)) {
        // wParam is cut to its low 8 bits as the virtual key.
        DeliverPhoneKey(widget, static_cast<uint8_t>(message.wParam),
                        message.message == wm::kKeyDownMessage);
      }
      break;
    case wm::kSetFocus:
      if (QWidget* widget = Widget(message.window)) RestoreFocus(widget);
      break;
    default:
      break;
  }
  return 0;
}

// Returns null for a window without a procedure. Callers keep the shared copy after releasing the
// lock.
std::shared_ptr<const WindowProcedure> WindowManager::ProcedureLocked(WindowHandle window) const {
  auto it = procedures_.find(window);
  return it == procedures_.end() ? nullptr : it->second;
}

// --- Queries

bool WindowManager::IsWindow(WindowHandle window) const {
  std::lock_guard lock(mutex_);
  return table_.Contains(window);
}

WindowHandle WindowManager::FindWindow(std::u16string_view className,
                                       std::optional<std::u16string_view> title) const {
  std::lock_guard lock(mutex_);
  return table_.FindTopLevel(className, title);
}

WindowHandle WindowManager::GetWindow(WindowHandle window, WindowRelation relation) const {
  std::lock_guard lock(mutex_);
  return table_.Relation(window, relation);
}

std::vector<WindowHandle> WindowManager::TopLevelWindows() const {
  std::lock_guard lock(mutex_);
  return table_.TopLevel();
}

WindowHandle WindowManager::Parent(WindowHandle window) const {
  std::lock_guard lock(mutex_);
  const WindowRecord* record = table_.Find(window);
  return record ? record->parent : kNoWindow;
}

WindowHandle WindowManager::TopLevelOf(WindowHandle window) const {
  std::lock_guard lock(mutex_);
  return table_.TopLevelOf(window);
}

std::vector<WindowInfo> WindowManager::ListWindows() const {
  std::lock_guard lock(mutex_);
  return table_.List();
}

std::u16string WindowManager::ClassName(WindowHandle window) const {
  std::lock_guard lock(mutex_);
  const WindowRecord* record = table_.Find(window);
  return record ? record->className : std::u16string();
}

std::u16string WindowManager::Text(WindowHandle window) const {
  std::lock_guard lock(mutex_);
  const WindowRecord* record = table_.Find(window);
  return record ? record->text : std::u16string();
}

uint32_t WindowManager::Style(WindowHandle window) const {
  std::lock_guard lock(mutex_);
  const WindowRecord* record = table_.Find(window);
  return record ? record->style : 0;
}

uint32_t WindowManager::ExStyle(WindowHandle window) const {
  std::lock_guard lock(mutex_);
  const WindowRecord* record = table_.Find(window);
  return record ? record->exStyle : 0;
}

Rect WindowManager::WindowRect(WindowHandle window) const {
  std::lock_guard lock(mutex_);
  return table_.ScreenRect(window);
}

Rect WindowManager::ClientRect(WindowHandle window) const {
  std::lock_guard lock(mutex_);
  const WindowRecord* record = table_.Find(window);
  if (!record) return {};
  // The client rectangle always starts at 0,0 and has the window's size clamped to zero or more.
  // For example, a rect 10,20 wide 100 and high 50 gives 0,0,100,50.
  return Rect::FromSize(0, 0, std::max(0, record->rect.Width()),
                        std::max(0, record->rect.Height()));
}

bool WindowManager::IsVisible(WindowHandle window) const {
  std::lock_guard lock(mutex_);
  return table_.IsVisible(window);
}

bool WindowManager::IsEnabled(WindowHandle window) const {
  std::lock_guard lock(mutex_);
  const WindowRecord* record = table_.Find(window);
  return record && record->IsEnabled();
}

std::optional<Region> WindowManager::GetRegion(WindowHandle window) const {
  std::lock_guard lock(mutex_);
  const WindowRecord* record = table_.Find(window);
  return record ? record->region : std::nullopt;
}

WindowHandle WindowManager::Foreground() const {
  std::lock_guard lock(mutex_);
  return foreground_;
}

WindowHandle WindowManager::Focus() const {
  std::lock_guard lock(mutex_);
  return focus_;
}

int32_t WindowManager::PixelsPerInch() const {
  // Integer arithmetic on the shorter side: 240x320 gives 96, 480x800 gives 192, and 320 across
  // gives 128.
  return 96 * std::min(size_.width, size_.height) / 240;
}

Rect WindowManager::WorkArea() const {
  std::lock_guard lock(mutex_);
  // Given as edges. On a 240x320 screen with bands of 20 and 30, the work area runs from row 20 to
  // row 290.
  return {0, reservedTop_, size_.width, size_.height - reservedBottom_};
}

// --- Changes

bool WindowManager::SetText(WindowHandle window, std::u16string_view text) {
  Effects effects;
  {
    std::lock_guard lock(mutex_);
    WindowRecord* record = table_.Find(window);
    if (!record) return false;
    record->text = std::u16string(text);
    // A text change queues a repaint as well as kSetText and a Text event, all sent after the lock
    // is released.
    repaint_.push_back(window);
    ScheduleSyncLocked();
    effects.messages.push_back({window, wm::kSetText, 0, 0});
    effects.events.emplace_back(WindowEvent::Text, window);
  }
  Deliver(std::move(effects));
  return true;
}

bool WindowManager::SetStyle(WindowHandle window, uint32_t style) {
  Effects effects;
  {
    std::lock_guard lock(mutex_);
    WindowRecord* record = table_.Find(window);
    if (!record) return false;
    // SetStyle cannot add or remove the child bit; the record's own bit is kept.
    style = (style & ~wm::kStyleChild) | (record->style & wm::kStyleChild);
    const bool show = (style & wm::kStyleVisible) != 0;
    const bool enable = (style & wm::kStyleDisabled) == 0;
    // kEnable is sent only when the disabled bit actually changes, compared before the style is
    // stored.
    if (enable != record->IsEnabled()) {
      effects.messages.push_back({window, wm::kEnable, enable ? 1u : 0u, 0});
    }
    // The record keeps its old visible bit, so ShowLocked sees the real change and sends
    // kShowWindow only when the visibility differs. For example, a visible window given a style
    // without the visible bit is hidden and may lose activation.
    record->style = (style & ~wm::kStyleVisible) | (record->style & wm::kStyleVisible);
    ShowLocked(*record, show, effects);
    ScheduleSyncLocked();
  }
  Deliver(std::move(effects));
  return true;
}

bool WindowManager::SetExStyle(WindowHandle window, uint32_t exStyle) {
  std::lock_guard lock(mutex_);
  WindowRecord* record = table_.Find(window);
  if (!record) return false;
  // The bit is flipped back before SetTopMost, so the table sees the old state and reorders the
  // window. A child only stores the new bits.
  const bool wasTopMost = record->IsTopMost();
  record->exStyle = exStyle;
  const bool topMost = record->IsTopMost();
  if (!record->IsChild() && topMost != wasTopMost) {
    record->exStyle ^= wm::kExStyleTopMost;  // SetTopMost() sets it again
    table_.SetTopMost(window, topMost);
  }
  ScheduleSyncLocked();
  return true;
}

void WindowManager::ShowLocked(WindowRecord& record, bool show, Effects& effects) {
  // Showing a shown window or hiding a hidden one does nothing: no message and no event.
  if (record.IsShown() == show) return;
  record.style = show ? (record.style | wm::kStyleVisible) : (record.style & ~wm::kStyleVisible);
  effects.messages.push_back({record.handle, wm::kShowWindow, show ? 1u : 0u, 0});
  effects.events.emplace_back(WindowEvent::Visibility, record.handle);
  if (!show) AfterHideLocked(record.handle, effects);
  ScheduleSyncLocked();
}

void WindowManager::AfterHideLocked(WindowHandle window, Effects& effects) {
  // Hiding the foreground window activates the next one. Hiding a window that holds the focus,
  // itself or through a descendant, moves the focus to the foreground window.
  if (foreground_ == window) {
    ActivateLocked(NextActiveLocked(window), kActivated, effects);
  } else if (focus_ != kNoWindow && table_.IsWithin(focus_, window)) {
    FocusLocked(foreground_, effects);
  }
}

WindowHandle WindowManager::NextActiveLocked(WindowHandle leaving) const {
  // Scans the top-level windows top first. The first one that is shown, enabled, not no-activate
  // and not the leaving window wins.
  for (WindowHandle w : table_.TopLevel()) {
    const WindowRecord* record = table_.Find(w);
    if (w != leaving && record->IsShown() && record->IsEnabled() &&
        !(record->exStyle & wm::kExStyleNoActivate)) {
      return w;
    }
  }
  return kNoWindow;
}

void WindowManager::ActivateLocked(WindowHandle window, uint64_t how, Effects& effects) {
  if (window != kNoWindow) {
    // A child activates its top-level window. The window is raised even when it is already
    // foreground, so activating it again still lifts it.
    window = table_.TopLevelOf(window);
    if (window == kNoWindow) return;
    table_.PlaceTop(window);
    ScheduleSyncLocked();
  }
  if (window == foreground_) return;
  const WindowHandle previous = foreground_;
  foreground_ = window;
  if (previous != kNoWindow && table_.Contains(previous)) {
    // The old foreground gets kActivate with wParam 0 and the new window in lParam. The new one
    // gets how and the previous window.
    effects.messages.push_back({previous, wm::kActivate, 0, static_cast<int64_t>(window)});
  }
  if (window != kNoWindow) {
    effects.messages.push_back({window, wm::kActivate, how, static_cast<int64_t>(previous)});
  }
  effects.events.emplace_back(WindowEvent::Foreground, window);
  // No foreground clears the focus. A new foreground takes the focus unless the focus already lies
  // inside it.
  if (window == kNoWindow) {
    FocusLocked(kNoWindow, effects);
  } else if (focus_ == kNoWindow || !table_.IsWithin(focus_, window)) {
    FocusLocked(window, effects);
  }
}

void WindowManager::FocusLocked(WindowHandle window, Effects& effects) {
  if (window == focus_) return;
  const WindowHandle previous = focus_;
  focus_ = window;
  // kKillFocus names the new focus in wParam, and kSetFocus names the previous one. A destroyed
  // previous window gets no message.
  if (previous != kNoWindow && table_.Contains(previous)) {
    effects.messages.push_back({previous, wm::kKillFocus, window, 0});
  }
  if (window != kNoWindow) effects.messages.push_back({window, wm::kSetFocus, previous, 0});
}

bool WindowManager::Show(WindowHandle window, int command) {
  bool show = false;
  bool activate = false;
  // Commands for minimising are treated like hiding. Unknown commands change nothing and only
  // report the visibility.
  switch (command) {
    case wm::kHide:
    case 2:  // minimised
    case wm::kMinimize:
    case 7:  // minimised without activation
      break;
    case wm::kShowNormal:
    case 3:  // maximised
    case wm::kShow:
    case wm::kRestore:
    case 10:  // default
      show = activate = true;
      break;
    case wm::kShowNoActivate:
    case 8:  // shown as it is
      show = true;
      break;
    default:
      return IsVisible(window);
  }
  Effects effects;
  bool wasShown = false;
  {
    std::lock_guard lock(mutex_);
    WindowRecord* record = table_.Find(window);
    if (!record) return false;
    wasShown = record->IsShown();
    ShowLocked(*record, show, effects);
    if (activate && !record->IsChild() && record->IsEnabled() &&
        !(record->exStyle & wm::kExStyleNoActivate)) {
      ActivateLocked(window, kActivated, effects);
    }
  }
  Deliver(std::move(effects));
  // Returns the visibility before the call, not after it.
  return wasShown;
}

bool WindowManager::SetPositionLocked(WindowRecord& record, const Rect& rect, uint32_t flags,
                                      Effects& effects) {
  const Rect old = record.rect;
  // kNoMove and kNoSize keep the old position or size, and negative sizes are clamped to 0. For
  // example, old 10,10 at 100x50 with a new width of -5 becomes 0x50 and sends one kSize.
  const int32_t left = (flags & wm::kNoMove) ? old.left : rect.left;
  const int32_t top = (flags & wm::kNoMove) ? old.top : rect.top;
  const int32_t width = (flags & wm::kNoSize) ? old.Width() : std::max(0, rect.Width());
  const int32_t height = (flags & wm::kNoSize) ? old.Height() : std::max(0, rect.Height());
  record.rect = Rect::FromSize(left, top, width, height);
  if (width != old.Width() || height != old.Height()) {
    // kSize is queued before kMove, and each only when its values changed.
    effects.messages.push_back({record.handle, wm::kSize, 0, wm::MakeLong(width, height)});
  }
  if (left != old.left || top != old.top) {
    effects.messages.push_back({record.handle, wm::kMove, 0, wm::MakeLong(left, top)});
  }
  if (!(flags & wm::kNoRedraw)) repaint_.push_back(record.handle);
  ScheduleSyncLocked();
  return true;
}

bool WindowManager::SetPosition(WindowHandle window, InsertAfter after, const Rect& rect,
                                uint32_t flags) {
  Effects effects;
  {
    std::lock_guard lock(mutex_);
    WindowRecord* record = table_.Find(window);
    if (!record) return false;
    SetPositionLocked(*record, rect, flags, effects);
    if (!(flags & wm::kNoZOrder)) {
      switch (after) {
        case InsertAfter::Top:
          table_.PlaceTop(window);
          break;
        case InsertAfter::Bottom:
          table_.PlaceBottom(window);
          break;
        case InsertAfter::TopMost:
          table_.SetTopMost(window, true);
          break;
        case InsertAfter::NoTopMost:
          table_.SetTopMost(window, false);
          break;
      }
    }
    // Placing at the bottom forbids activation, since activating would raise the window again.
    ShowByFlagsLocked(*record, flags, (flags & wm::kNoZOrder) || after != InsertAfter::Bottom,
                      effects);
  }
  Deliver(std::move(effects));
  return true;
}

void WindowManager::ShowByFlagsLocked(WindowRecord& record, uint32_t flags, bool mayActivate,
                                      Effects& effects) {
  if (flags & wm::kShowWindowFlag) ShowLocked(record, true, effects);
  if (flags & wm::kHideWindowFlag) ShowLocked(record, false, effects);
  // Activation needs every condition here. A hidden, disabled, child or no-activate window, or one
  // just hidden by the flags, stays inactive.
  const bool activate = mayActivate && !(flags & (wm::kNoActivate | wm::kHideWindowFlag)) &&
                        !record.IsChild() && record.IsShown() && record.IsEnabled() &&
                        !(record.exStyle & wm::kExStyleNoActivate);
  if (activate) ActivateLocked(record.handle, kActivated, effects);
}

bool WindowManager::SetPositionBelow(WindowHandle window, WindowHandle above, const Rect& rect,
                                     uint32_t flags) {
  Effects effects;
  {
    std::lock_guard lock(mutex_);
    WindowRecord* record = table_.Find(window);
    if (!record) return false;
    // When PlaceBelow fails, nothing has been changed yet and the call returns false.
    if (!(flags & wm::kNoZOrder) && !table_.PlaceBelow(window, above)) return false;
    SetPositionLocked(*record, rect, flags, effects);
    // Activating would lift the window back to the top.
    ShowByFlagsLocked(*record, flags, false, effects);
  }
  Deliver(std::move(effects));
  return true;
}

bool WindowManager::Move(WindowHandle window, const Rect& rect, bool repaint) {
  // Move keeps the z-order and never activates; repaint false only adds kNoRedraw.
  return SetPosition(window, InsertAfter::Top, rect,
                     wm::kNoZOrder | wm::kNoActivate | (repaint ? 0u : wm::kNoRedraw));
}

bool WindowManager::Enable(WindowHandle window, bool enable) {
  Effects effects;
  {
    std::lock_guard lock(mutex_);
    WindowRecord* record = table_.Find(window);
    if (!record) return false;
    if (record->IsEnabled() != enable) {
      // The disabled bit is toggled, and only when the state changes, so repeated calls send no
      // kEnable.
      record->style ^= wm::kStyleDisabled;
      effects.messages.push_back({window, wm::kEnable, enable ? 1u : 0u, 0});
      ScheduleSyncLocked();
    }
  }
  Deliver(std::move(effects));
  return true;
}

bool WindowManager::SetRegion(WindowHandle window, std::optional<Region> region, bool redraw) {
  std::lock_guard lock(mutex_);
  WindowRecord* record = table_.Find(window);
  if (!record) return false;
  record->region = std::move(region);
  // The sync is scheduled even without redraw, so the widget's region follows the new one.
  if (redraw) repaint_.push_back(window);
  ScheduleSyncLocked();
  return true;
}

void WindowManager::Invalidate(WindowHandle window) {
  std::lock_guard lock(mutex_);
  if (!table_.Contains(window)) return;
  repaint_.push_back(window);
  ScheduleSyncLocked();
}

bool WindowManager::SetForeground(WindowHandle window) {
  Effects effects;
  {
    std::lock_guard lock(mutex_);
    // Works on the window's top-level window. It fails for an unknown window or a disabled
    // top-level window, but hidden or no-activate windows are not checked.
    const WindowRecord* top = table_.Find(table_.TopLevelOf(window));
    if (!top || !top->IsEnabled()) return false;
    ActivateLocked(top->handle, kActivated, effects);
  }
  Deliver(std::move(effects));
  return true;
}

WindowHandle WindowManager::SetFocus(WindowHandle window) {
  Effects effects;
  WindowHandle previous = kNoWindow;
  {
    std::lock_guard lock(mutex_);
    // kNoWindow clears the focus. An unknown window fails and returns kNoWindow, not the previous
    // focus.
    if (window != kNoWindow && !table_.Contains(window)) return kNoWindow;
    previous = focus_;
    if (window != kNoWindow) {
      const WindowRecord* top = table_.Find(table_.TopLevelOf(window));
      // Focusing a window first activates its top-level window when that is not foreground and may
      // be activated.
      if (top->handle != foreground_ && top->IsEnabled() &&
          !(top->exStyle & wm::kExStyleNoActivate)) {
        ActivateLocked(top->handle, kActivated, effects);
      }
    }
    FocusLocked(window, effects);
  }
  Deliver(std::move(effects));
  return previous;
}

void WindowManager::SetReservedBands(int32_t top, int32_t bottom) {
  std::lock_guard lock(mutex_);
  reservedTop_ = top;
  reservedBottom_ = bottom;
}

// --- Widgets

void WindowManager::ScheduleSyncLocked() {
  // The flag is cleared inside SyncWidgets under the lock. Changes made after the snapshot
  // therefore schedule one more pass instead of being lost.
  if (syncScheduled_) return;
  syncScheduled_ = true;
  queue_->PostUrgent([this] { SyncWidgets(); });
}

void WindowManager::SyncWidgets() {
  MirroredTable mirrored;
  {
    std::lock_guard lock(mutex_);
    syncScheduled_ = false;
    mirrored.windows.reserve(table_.Size());
    // The snapshot is copied under the lock and applied outside it. Owned top-level windows get
    // kNoWindow as parent, since only a child lives inside another window's widget.
    for (const auto& [handle, record] : table_.Records()) {
      MirroredWindow window;
      window.handle = handle;
      window.parent = record.IsChild() ? record.parent : kNoWindow;
      window.rect = record.rect;
      window.shown = record.IsShown();
      window.enabled = record.IsEnabled();
      window.region = record.region;
      window.children = record.children;
      mirrored.windows.push_back(std::move(window));
    }
    mirrored.topLevel = table_.TopLevel();
    // The swap hands the pending repaints to this pass and leaves repaint_ empty.
    mirrored.repaint.swap(repaint_);
  }
  mirror_->Apply(mirrored);
}

void WindowManager::ProcessPending() {
  // Off the UI thread this does nothing.
  if (!IsUiThread()) return;
  queue_->RunPending();
  SyncWidgets();
}

void WindowManager::RunOnUiThread(std::function<void()> work, bool wait) {
  if (IsUiThread()) {
    work();
  } else if (wait) {
    queue_->Call(work);
  } else {
    queue_->PostUrgent(std::move(work));
  }
}

void WindowManager::RunLater(std::function<void()> work) {
  queue_->PostUrgent(std::move(work));
}

Bitmap WindowManager::GrabScreen(const Rect& rect) {
  Bitmap bitmap;
  queue_->Call([&] {
    // The widgets are synced first, so the bitmap shows the table as it is now.
    SyncWidgets();
    bitmap = mirror_->Grab(rect);
  });
  return bitmap;
}

bool WindowManager::Tap(Point at) {
  if (!IsUiThread()) return false;
  // Syncing first makes the hit test use the current layout.
  SyncWidgets();
  return mirror_->Tap(at);
}

void WindowManager::QueueKey(uint8_t virtualKey) {
  // A key press is queued as a down event followed by an up event.
  KeyEvent(virtualKey, 0);
  KeyEvent(virtualKey, wm::kKeyEventKeyUp);
}

void WindowManager::QueueTap(Point at) {
  // The shared PressedPoint carries the press target to the second posted message, which may run
  // inside a nested loop the press opened. The QPointer becomes null if the widget is deleted in
  // between.
  auto pressed = std::make_shared<WidgetMirror::PressedPoint>();
  queue_->PostMessage([this, at, pressed] {
    SyncWidgets();
    *pressed = mirror_->Press(at);
  });
  queue_->PostMessage([pressed] { WidgetMirror::Release(*pressed); });
}

void WindowManager::AfterQueuedInput(std::function<void()> work) {
  queue_->PostMessage(std::move(work));
}

QWidget* WindowManager::Widget(WindowHandle window) const {
  // Returns null off the UI thread, where widgets must not be touched.
  return IsUiThread() ? mirror_->Widget(window) : nullptr;
}

QWidget* WindowManager::ScreenWidget() const {
  return mirror_->screen();
}

}  // namespace orvane::device
