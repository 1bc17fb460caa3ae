#include "device/screen/window_manager.h"

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QObject>
#include <QTimerEvent>
#include <QWidget>
#include <algorithm>

#include "platform/log.h"

namespace orvane::device {
namespace {

constexpr char kLog[] = "orvane.screen";
// The shortest timer period the phone runs, as its own window manager.
constexpr uint32_t kMinimumTimerMs = 10;
// lParam of key messages: repeat count 1; a release also has the
// previous-state and transition bits.
constexpr int64_t kKeyDownParam = 1;
constexpr int64_t kKeyUpParam = 0xC0000001;
// kActivate wParam.
constexpr uint64_t kActivatedByTap = 2;
constexpr uint64_t kActivated = 1;

}  // namespace

struct WindowManager::Program {
  std::u16string name;
  std::vector<std::pair<uint32_t, std::shared_ptr<const MessageFilter>>> filters;
  std::vector<std::pair<uint32_t, std::shared_ptr<const IdleHandler>>> idle;
  std::vector<QEventLoop*> loops;  // running RunMessageLoop() calls, innermost last
  bool quitPending = false;
  int quitCode = 0;
};

struct WindowManager::Modal {
  WindowHandle window = kNoWindow;
  std::vector<WindowHandle> disabled;
  std::function<void(int64_t)> ended;
};

// The UI thread's helper object: turns the pointer on the phone's windows
// into messages and runs the windows' timers.
class WindowManager::UiHost : public QObject {
 public:
  explicit UiHost(WindowManager& manager) : manager_(manager) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
         type == QEvent::MouseButtonDblClick) &&
        watched->isWidgetType()) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) {
        manager_.OnPointer(static_cast<QWidget*>(watched), type, mouse->position());
      }
    }
    return false;
  }

 protected:
  void timerEvent(QTimerEvent* event) override { manager_.OnTimer(event->timerId()); }

 private:
  WindowManager& manager_;
};

WindowManager::WindowManager(QWidget* screen, ScreenSize size) : size_(size) {
  mirror_ = std::make_unique<WidgetMirror>(screen);
  host_ = std::make_unique<UiHost>(*this);
  queue_ = std::make_unique<UiTaskQueue>([this] { RunIdleHandlers(); });
  qApp->installEventFilter(host_.get());
}

WindowManager::~WindowManager() {
  queue_.reset();
  host_.reset();
  mirror_.reset();
}

// --- Programs

ProgramId WindowManager::RegisterProgram(std::u16string_view name) {
  std::lock_guard lock(mutex_);
  for (const auto& [id, program] : programs_) {
    if (program->name == name) return id;
  }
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
  std::unique_ptr<Program>& slot = programs_[program];
  if (!slot) slot = std::make_unique<Program>();
  return *slot;
}

// --- Creating and destroying

WindowHandle WindowManager::CreateWindow(ProgramId program, const WindowSpec& spec, QWidget* widget,
                                         WindowProcedure procedure) {
  if (!IsUiThread()) {
    LogDebug(kLog, "CreateWindow called outside the UI thread");
    return kNoWindow;
  }
  WindowRecord record;
  record.program = program;
  record.className = spec.className;
  record.text = spec.title;
  record.style = spec.style & ~wm::kStyleVisible;
  record.exStyle = spec.exStyle;
  record.rect = spec.rect;
  (record.IsChild() ? record.parent : record.owner) = spec.parent;
  WindowHandle window = kNoWindow;
  {
    std::lock_guard lock(mutex_);
    window = table_.Add(std::move(record));
    if (window != kNoWindow) {
      procedures_[window] = std::make_shared<const WindowProcedure>(std::move(procedure));
      ScheduleSyncLocked();
    }
  }
  if (window == kNoWindow) {
    delete widget;
    return kNoWindow;
  }
  mirror_->Adopt(window, widget ? widget : new QWidget, [this, window] { OnWidgetGone(window); });
  SyncWidgets();
  if (CallProcedure({window, wm::kCreate, 0, 0}) == -1) {
    DestroyWindow(window);
    return kNoWindow;
  }
  if (spec.style & wm::kStyleVisible) {
    Show(window, (spec.style & wm::kStyleChild) ? wm::kShowNoActivate : wm::kShow);
  }
  return window;
}

bool WindowManager::DestroyWindow(WindowHandle window) {
  if (!IsUiThread()) {
    bool destroyed = false;
    queue_->Call([&] { destroyed = DestroyWindow(window); });
    return destroyed;
  }
  std::vector<WindowHandle> order;
  {
    std::lock_guard lock(mutex_);
    if (!table_.Contains(window)) return false;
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
  for (WindowHandle w : removed) mirror_->Release(w);
  Deliver(std::move(effects));
  return true;
}

// Under mutex_: drops what belonged to removed windows and moves the
// activation and focus away from them.
void WindowManager::Forget(const std::vector<WindowHandle>& removed, Effects& effects) {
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
  if (foreground_ != kNoWindow && !table_.Contains(foreground_)) {
    foreground_ = kNoWindow;
    ActivateLocked(NextActiveLocked(kNoWindow), kActivated, effects);
    if (foreground_ == kNoWindow) effects.events.emplace_back(WindowEvent::Foreground, kNoWindow);
  } else if (focus_ == kNoWindow && foreground_ != kNoWindow) {
    FocusLocked(foreground_, effects);
  }
  ScheduleSyncLocked();
}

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
  if (!table_.Contains(window)) return {};
  std::shared_ptr<const WindowProcedure>& slot = procedures_[window];
  std::shared_ptr<const WindowProcedure> previous = slot;
  slot = std::make_shared<const WindowProcedure>(std::move(procedure));
  if (previous && *previous) return *previous;
  return [this](const Message& message) { return DefaultProcedure(message); };
}

int64_t WindowManager::DefaultProcedure(const Message& message) {
  if (message.message == wm::kClose) DestroyWindow(message.window);
  return 0;
}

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
  return 96 * std::min(size_.width, size_.height) / 240;
}

Rect WindowManager::WorkArea() const {
  std::lock_guard lock(mutex_);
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
    style = (style & ~wm::kStyleChild) | (record->style & wm::kStyleChild);
    const bool show = (style & wm::kStyleVisible) != 0;
    const bool enable = (style & wm::kStyleDisabled) == 0;
    if (enable != record->IsEnabled()) {
      effects.messages.push_back({window, wm::kEnable, enable ? 1u : 0u, 0});
    }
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
  if (record.IsShown() == show) return;
  record.style = show ? (record.style | wm::kStyleVisible) : (record.style & ~wm::kStyleVisible);
  effects.messages.push_back({record.handle, wm::kShowWindow, show ? 1u : 0u, 0});
  effects.events.emplace_back(WindowEvent::Visibility, record.handle);
  if (!show) AfterHideLocked(record.handle, effects);
  ScheduleSyncLocked();
}

void WindowManager::AfterHideLocked(WindowHandle window, Effects& effects) {
  if (foreground_ == window) {
    ActivateLocked(NextActiveLocked(window), kActivated, effects);
  } else if (focus_ != kNoWindow && table_.IsWithin(focus_, window)) {
    FocusLocked(foreground_, effects);
  }
}

WindowHandle WindowManager::NextActiveLocked(WindowHandle leaving) const {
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
    window = table_.TopLevelOf(window);
    if (window == kNoWindow) return;
    table_.PlaceTop(window);
    ScheduleSyncLocked();
  }
  if (window == foreground_) return;
  const WindowHandle previous = foreground_;
  foreground_ = window;
  if (previous != kNoWindow && table_.Contains(previous)) {
    effects.messages.push_back({previous, wm::kActivate, 0, static_cast<int64_t>(window)});
  }
  if (window != kNoWindow) {
    effects.messages.push_back({window, wm::kActivate, how, static_cast<int64_t>(previous)});
  }
  effects.events.emplace_back(WindowEvent::Foreground, window);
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
  if (previous != kNoWindow && table_.Contains(previous)) {
    effects.messages.push_back({previous, wm::kKillFocus, window, 0});
  }
  if (window != kNoWindow) effects.messages.push_back({window, wm::kSetFocus, previous, 0});
}

bool WindowManager::Show(WindowHandle window, int command) {
  bool show = false;
  bool activate = false;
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
  return wasShown;
}

bool WindowManager::SetPositionLocked(WindowRecord& record, const Rect& rect, uint32_t flags,
                                      Effects& effects) {
  const Rect old = record.rect;
  const int32_t left = (flags & wm::kNoMove) ? old.left : rect.left;
  const int32_t top = (flags & wm::kNoMove) ? old.top : rect.top;
  const int32_t width = (flags & wm::kNoSize) ? old.Width() : std::max(0, rect.Width());
  const int32_t height = (flags & wm::kNoSize) ? old.Height() : std::max(0, rect.Height());
  record.rect = Rect::FromSize(left, top, width, height);
  if (width != old.Width() || height != old.Height()) {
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
    if (!(flags & wm::kNoZOrder) && !table_.PlaceBelow(window, above)) return false;
    SetPositionLocked(*record, rect, flags, effects);
    // Activating would lift the window back to the top.
    ShowByFlagsLocked(*record, flags, false, effects);
  }
  Deliver(std::move(effects));
  return true;
}

bool WindowManager::Move(WindowHandle window, const Rect& rect, bool repaint) {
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
    if (window != kNoWindow && !table_.Contains(window)) return kNoWindow;
    previous = focus_;
    if (window != kNoWindow) {
      const WindowRecord* top = table_.Find(table_.TopLevelOf(window));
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

// --- Messages

void WindowManager::Deliver(Effects effects) {
  if (effects.messages.empty() && effects.events.empty() && !effects.timers) return;
  if (effects.timers) RunOnUiThread([this] { ApplyTimers(); }, false);
  auto deliver = [this, effects = std::move(effects)] {
    for (const Message& message : effects.messages) CallProcedure(message);
    for (const auto& [event, window] : effects.events) Notify(event, window);
  };
  if (IsUiThread()) {
    deliver();
  } else {
    queue_->PostUrgent(std::move(deliver));
  }
}

int64_t WindowManager::CallProcedure(const Message& message) {
  std::shared_ptr<const WindowProcedure> procedure;
  {
    std::lock_guard lock(mutex_);
    if (!table_.Contains(message.window)) return 0;
    procedure = ProcedureLocked(message.window);
  }
  if (procedure && *procedure) return (*procedure)(message);
  return DefaultProcedure(message);
}

int64_t WindowManager::Send(WindowHandle window, uint32_t message, uint64_t wParam,
                            int64_t lParam) {
  const Message m{window, message, wParam, lParam};
  if (IsUiThread()) return CallProcedure(m);
  int64_t result = 0;
  queue_->Call([&] { result = CallProcedure(m); });
  return result;
}

bool WindowManager::Post(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam) {
  if (!IsWindow(window)) return false;
  const Message m{window, message, wParam, lParam};
  queue_->PostMessage([this, m] { DispatchQueued(m); });
  return true;
}

bool WindowManager::PostToClass(std::u16string_view className, uint32_t message, uint64_t wParam,
                                int64_t lParam) {
  WindowHandle window = kNoWindow;
  PostToClassHook hook;
  {
    std::lock_guard lock(mutex_);
    window = table_.FindTopLevel(className, std::nullopt);
    if (window == kNoWindow) hook = postToClassHook_;
  }
  if (window != kNoWindow) return Post(window, message, wParam, lParam);
  return hook ? hook(className, message, wParam, lParam) : false;
}

void WindowManager::SetPostToClassHook(PostToClassHook hook) {
  std::lock_guard lock(mutex_);
  postToClassHook_ = std::move(hook);
}

void WindowManager::DispatchQueued(const Message& message) {
  std::vector<std::shared_ptr<const MessageFilter>> filters;
  {
    std::lock_guard lock(mutex_);
    const WindowRecord* record = table_.Find(message.window);
    if (!record) return;
    for (const auto& [id, filter] : ProgramLocked(record->program).filters) {
      filters.push_back(filter);
    }
  }
  for (auto it = filters.rbegin(); it != filters.rend(); ++it) {
    if ((**it)(message)) return;
  }
  CallProcedure(message);
}

void WindowManager::Notify(WindowEvent event, WindowHandle window) {
  std::vector<std::shared_ptr<const WindowListener>> listeners;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [id, listener] : listeners_) listeners.push_back(listener);
  }
  for (const auto& listener : listeners) (*listener)(event, window);
}

uint32_t WindowManager::AddWindowListener(WindowListener listener) {
  std::lock_guard lock(mutex_);
  const uint32_t id = nextId_++;
  listeners_.emplace_back(id, std::make_shared<const WindowListener>(std::move(listener)));
  return id;
}

void WindowManager::RemoveWindowListener(uint32_t id) {
  std::lock_guard lock(mutex_);
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

// --- Timers

bool WindowManager::SetTimer(WindowHandle window, uint32_t id, uint32_t periodMs) {
  {
    std::lock_guard lock(mutex_);
    if (!table_.Contains(window)) return false;
    TimerEntry& timer = timers_[{window, id}];
    timer.periodMs = std::max(periodMs, kMinimumTimerMs);
    timer.generation = nextTimerGeneration_++;
    timer.queued = false;
  }
  RunOnUiThread([this] { ApplyTimers(); }, false);
  return true;
}

bool WindowManager::KillTimer(WindowHandle window, uint32_t id) {
  {
    std::lock_guard lock(mutex_);
    if (timers_.erase({window, id}) == 0) return false;
  }
  RunOnUiThread([this] { ApplyTimers(); }, false);
  return true;
}

void WindowManager::ApplyTimers() {
  std::map<TimerKey, TimerEntry> wanted;
  {
    std::lock_guard lock(mutex_);
    wanted = timers_;
  }
  for (auto it = uiTimers_.begin(); it != uiTimers_.end();) {
    auto want = wanted.find(it->first);
    if (want == wanted.end() || want->second.generation != it->second.generation) {
      host_->killTimer(it->second.qtId);
      timerOfQtId_.erase(it->second.qtId);
      it = uiTimers_.erase(it);
    } else {
      ++it;
    }
  }
  for (const auto& [key, timer] : wanted) {
    if (uiTimers_.count(key)) continue;
    const int qtId = host_->startTimer(static_cast<int>(timer.periodMs), Qt::PreciseTimer);
    if (qtId == 0) continue;
    uiTimers_[key] = {qtId, timer.generation};
    timerOfQtId_[qtId] = key;
  }
}

void WindowManager::OnTimer(int qtId) {
  auto it = timerOfQtId_.find(qtId);
  if (it == timerOfQtId_.end()) {
    host_->killTimer(qtId);
    return;
  }
  const TimerKey key = it->second;
  const uint64_t generation = uiTimers_[key].generation;
  {
    std::lock_guard lock(mutex_);
    auto timer = timers_.find(key);
    // Like the phone, a timer that is already waiting in the queue is not
    // queued again.
    if (timer == timers_.end() || timer->second.generation != generation || timer->second.queued) {
      return;
    }
    timer->second.queued = true;
  }
  queue_->PostMessage([this, key, generation] { DispatchTimer(key, generation); });
}

void WindowManager::DispatchTimer(TimerKey key, uint64_t generation) {
  {
    std::lock_guard lock(mutex_);
    auto timer = timers_.find(key);
    if (timer == timers_.end() || timer->second.generation != generation) return;
    timer->second.queued = false;
  }
  DispatchQueued({key.first, wm::kTimer, key.second, 0});
}

// --- The message loop

int WindowManager::RunMessageLoop(ProgramId program) {
  if (!IsUiThread()) {
    LogDebug(kLog, "RunMessageLoop called outside the UI thread");
    return 0;
  }
  QEventLoop loop;
  {
    std::lock_guard lock(mutex_);
    Program& p = ProgramLocked(program);
    if (p.quitPending) {
      p.quitPending = false;
      return p.quitCode;
    }
    p.loops.push_back(&loop);
  }
  const int code = loop.exec();
  std::lock_guard lock(mutex_);
  std::erase(ProgramLocked(program).loops, &loop);
  return code;
}

void WindowManager::PostQuit(ProgramId program, int exitCode) {
  queue_->PostMessage([this, program, exitCode] { DispatchQuit(program, exitCode); });
}

void WindowManager::DispatchQuit(ProgramId program, int exitCode) {
  std::lock_guard lock(mutex_);
  Program& p = ProgramLocked(program);
  if (!p.loops.empty()) {
    p.loops.back()->exit(exitCode);
  } else {
    p.quitPending = true;
    p.quitCode = exitCode;
  }
}

uint32_t WindowManager::AddMessageFilter(ProgramId program, MessageFilter filter) {
  std::lock_guard lock(mutex_);
  const uint32_t id = nextId_++;
  ProgramLocked(program).filters.emplace_back(
      id, std::make_shared<const MessageFilter>(std::move(filter)));
  return id;
}

uint32_t WindowManager::AddIdleHandler(ProgramId program, IdleHandler handler) {
  std::lock_guard lock(mutex_);
  const uint32_t id = nextId_++;
  ProgramLocked(program).idle.emplace_back(id,
                                           std::make_shared<const IdleHandler>(std::move(handler)));
  return id;
}

void WindowManager::RemoveMessageFilter(uint32_t id) {
  std::lock_guard lock(mutex_);
  for (auto& [program, p] : programs_) {
    std::erase_if(p->filters, [id](const auto& entry) { return entry.first == id; });
  }
}

void WindowManager::RemoveIdleHandler(uint32_t id) {
  std::lock_guard lock(mutex_);
  for (auto& [program, p] : programs_) {
    std::erase_if(p->idle, [id](const auto& entry) { return entry.first == id; });
  }
}

void WindowManager::RunIdleHandlers() {
  std::vector<std::pair<uint32_t, std::shared_ptr<const IdleHandler>>> handlers;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [program, p] : programs_) {
      handlers.insert(handlers.end(), p->idle.begin(), p->idle.end());
    }
  }
  std::sort(handlers.begin(), handlers.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [id, handler] : handlers) (*handler)();
}

// --- Modal windows

bool WindowManager::BeginModal(WindowHandle window, std::function<void(int64_t)> ended) {
  if (!IsUiThread()) return false;
  for (const auto& modal : modals_) {
    if (modal->window == window) return false;
  }
  auto modal = std::make_unique<Modal>();
  modal->window = window;
  modal->ended = std::move(ended);
  Effects effects;
  {
    std::lock_guard lock(mutex_);
    WindowRecord* record = table_.Find(window);
    if (!record || record->IsChild()) return false;
    const std::vector<WindowHandle> owned = table_.OwnedBy(window);
    for (WindowHandle w : table_.TopLevel()) {
      WindowRecord* other = table_.Find(w);
      if (w == window || other->program != record->program || !other->IsEnabled() ||
          std::find(owned.begin(), owned.end(), w) != owned.end()) {
        continue;
      }
      other->style |= wm::kStyleDisabled;
      modal->disabled.push_back(w);
      effects.messages.push_back({w, wm::kEnable, 0, 0});
    }
    ShowLocked(*record, true, effects);
    if (record->IsEnabled()) ActivateLocked(window, kActivated, effects);
    ScheduleSyncLocked();
  }
  modals_.push_back(std::move(modal));
  Deliver(std::move(effects));
  return true;
}

int64_t WindowManager::RunModal(WindowHandle window) {
  if (!IsUiThread()) {
    LogDebug(kLog, "RunModal called outside the UI thread");
    return 0;
  }
  QEventLoop loop;
  bool ended = false;
  int64_t result = 0;
  if (!BeginModal(window, [&](int64_t r) {
        result = r;
        ended = true;
        loop.exit();
      })) {
    return 0;
  }
  if (!ended) loop.exec();
  return result;
}

bool WindowManager::EndModal(WindowHandle window, int64_t result) {
  bool found = false;
  queue_->Call([&] {
    found = std::any_of(modals_.begin(), modals_.end(),
                        [window](const auto& modal) { return modal->window == window; });
    if (found) EndModalOf(window, result);
  });
  return found;
}

void WindowManager::EndModalOf(WindowHandle window, int64_t result) {
  auto it = std::find_if(modals_.begin(), modals_.end(),
                         [window](const auto& modal) { return modal->window == window; });
  if (it == modals_.end()) return;
  std::unique_ptr<Modal> modal = std::move(*it);
  modals_.erase(it);
  Effects effects;
  {
    std::lock_guard lock(mutex_);
    for (WindowHandle w : modal->disabled) {
      WindowRecord* other = table_.Find(w);
      if (other && !other->IsEnabled()) {
        other->style &= ~wm::kStyleDisabled;
        effects.messages.push_back({w, wm::kEnable, 1, 0});
      }
    }
    if (WindowRecord* record = table_.Find(window)) ShowLocked(*record, false, effects);
    ScheduleSyncLocked();
  }
  Deliver(std::move(effects));
  if (modal->ended) modal->ended(result);
}

// --- Keys and the pointer

uint32_t WindowManager::AddKeyHook(KeyHook hook, int priority) {
  std::lock_guard lock(mutex_);
  const uint32_t id = nextId_++;
  keyHooks_.push_back({{priority, id}, std::make_shared<const KeyHook>(std::move(hook))});
  std::sort(keyHooks_.begin(), keyHooks_.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  return id;
}

void WindowManager::RemoveKeyHook(uint32_t id) {
  std::lock_guard lock(mutex_);
  std::erase_if(keyHooks_, [id](const auto& entry) { return entry.first.second == id; });
}

void WindowManager::KeyEvent(uint8_t virtualKey, uint32_t flags) {
  queue_->PostMessage([this, virtualKey, flags] { DispatchKey(virtualKey, flags); });
}

void WindowManager::DispatchKey(uint8_t virtualKey, uint32_t flags) {
  std::vector<std::shared_ptr<const KeyHook>> hooks;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [order, hook] : keyHooks_) hooks.push_back(hook);
  }
  for (const auto& hook : hooks) {
    if ((*hook)(virtualKey, flags)) return;
  }
  WindowHandle target = kNoWindow;
  {
    std::lock_guard lock(mutex_);
    target = focus_;
    // A disabled window, or one inside a disabled window, takes no keys.
    for (const WindowRecord* r = table_.Find(target); r;
         r = r->IsChild() ? table_.Find(r->parent) : nullptr) {
      if (!r->IsEnabled()) target = kNoWindow;
    }
  }
  if (target == kNoWindow) return;
  const bool up = (flags & wm::kKeyEventKeyUp) != 0;
  DispatchQueued({target, up ? wm::kKeyUpMessage : wm::kKeyDownMessage, virtualKey,
                  up ? kKeyUpParam : kKeyDownParam});
}

void WindowManager::OnPointer(QWidget* widget, int type, QPointF local) {
  const WindowHandle window = mirror_->WindowOf(widget);
  if (window == kNoWindow) return;
  Effects effects;
  {
    std::lock_guard lock(mutex_);
    for (const WindowRecord* r = table_.Find(window); r;
         r = r->IsChild() ? table_.Find(r->parent) : nullptr) {
      if (!r->IsEnabled()) return;
    }
    if (type != QEvent::MouseButtonRelease) {
      const WindowRecord* top = table_.Find(table_.TopLevelOf(window));
      if (top && top->handle != foreground_ && !(top->exStyle & wm::kExStyleNoActivate)) {
        ActivateLocked(top->handle, kActivatedByTap, effects);
      }
    }
  }
  Deliver(std::move(effects));
  // Presses that a widget inside the window took are the widget's own;
  // the window sees those that reach its own widget.
  if (!mirror_->IsWindowWidget(widget)) return;
  const QPoint at = local.toPoint();
  if (type == QEvent::MouseButtonRelease) {
    Post(window, wm::kLButtonUp, 0, wm::MakeLong(at.x(), at.y()));
  } else {
    Post(window, wm::kLButtonDown, 1, wm::MakeLong(at.x(), at.y()));
  }
}

// --- Widgets

void WindowManager::ScheduleSyncLocked() {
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
    mirrored.repaint.swap(repaint_);
  }
  mirror_->Apply(mirrored);
}

void WindowManager::ProcessPending() {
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
    SyncWidgets();
    bitmap = mirror_->Grab(rect);
  });
  return bitmap;
}

bool WindowManager::Tap(Point at) {
  if (!IsUiThread()) return false;
  SyncWidgets();
  return mirror_->Tap(at);
}

QWidget* WindowManager::Widget(WindowHandle window) const {
  return IsUiThread() ? mirror_->Widget(window) : nullptr;
}

QWidget* WindowManager::ScreenWidget() const {
  return mirror_->screen();
}

}  // namespace orvane::device
