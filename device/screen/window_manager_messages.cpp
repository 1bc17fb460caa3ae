// The message side of the window manager: sending and posting, timers,
// the message loop, modal windows, keys and taps.
#include "device/screen/window_manager.h"

#include <QEventLoop>
#include <algorithm>

#include "base/log.h"
#include "device/screen/screen_log.h"
#include "device/screen/window_manager_parts.h"

namespace orvane::device {
namespace {

// The shortest timer period the phone runs, as its own window manager.
constexpr uint32_t kMinimumTimerMs = 10;
// lParam of key messages: repeat count 1; a release also has the
// previous-state and transition bits.
constexpr int64_t kKeyDownParam = 1;
constexpr int64_t kKeyUpParam = 0xC0000001;

}  // namespace

// --- Messages

void WindowManager::Deliver(Effects effects) {
  // When there are no messages, no events and no timer change, the call returns without touching
  // the UI thread or the queue.
  if (effects.messages.empty() && effects.events.empty() && !effects.timers) return;
  if (effects.timers) RunOnUiThread([this] { ApplyTimers(); }, false);
  // The effects are moved into the closure, so they stay alive when the closure is posted and runs
  // later on another thread.
  auto deliver = [this, effects = std::move(effects)] {
    // Every message is sent before any listener hears about an event.
    for (const Message& message : effects.messages) CallProcedure(message);
    for (const auto& [event, window] : effects.events) Notify(event, window);
  };
  // On the UI thread the delivery happens right away. From any other thread it is posted as urgent
  // work to queue_.
  if (IsUiThread()) {
    deliver();
  } else {
    queue_->PostUrgent(std::move(deliver));
  }
}

// The procedure is looked up under the lock but called after the lock is released, so a procedure
// may call back into the manager. The shared_ptr keeps it alive even if the window's procedure is
// replaced during the call. An unknown window returns 0 without reaching DefaultProcedure.
int64_t WindowManager::CallProcedure(const Message& message) {
  std::shared_ptr<const WindowProcedure> procedure;
  {
    std::lock_guard lock(mutex_);
    if (!table_.Contains(message.window)) return 0;
    procedure = ProcedureLocked(message.window);
  }
  // An empty or missing procedure falls back to DefaultProcedure.
  if (procedure && *procedure) return (*procedure)(message);
  return DefaultProcedure(message);
}

int64_t WindowManager::Send(WindowHandle window, uint32_t message, uint64_t wParam,
                            int64_t lParam) {
  const Message m{window, message, wParam, lParam};
  if (IsUiThread()) return CallProcedure(m);
  int64_t result = 0;
  // From other threads the call goes through queue_, and result is read once Call returns.
  queue_->Call([&] { result = CallProcedure(m); });
  return result;
}

bool WindowManager::Post(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam) {
  // The window is only checked at post time. DispatchQueued checks again, because the window may
  // be gone by the time the message runs.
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
    // The first top-level window of the class is taken, whatever its title. The hook is copied
    // only when no window matches.
    window = table_.FindTopLevel(className, std::nullopt);
    if (window == kNoWindow) hook = postToClassHook_;
  }
  if (window != kNoWindow) return Post(window, message, wParam, lParam);
  // The hook runs outside the lock. With no matching window and no hook, the result is false.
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
    // The filters are copied under the lock so they can run without it. A message for a window
    // that is gone is dropped without any filter seeing it.
    for (const auto& [id, filter] : ProgramLocked(record->program).filters) {
      filters.push_back(filter);
    }
  }
  // Filters run newest first. The first one that returns true takes the message, and the window
  // procedure never sees it.
  for (auto it = filters.rbegin(); it != filters.rend(); ++it) {
    if ((**it)(message)) return;
  }
  CallProcedure(message);
}

void WindowManager::Notify(WindowEvent event, WindowHandle window) {
  std::vector<std::shared_ptr<const WindowListener>> listeners;
  {
    std::lock_guard lock(mutex_);
    // A snapshot lets listeners add or remove listeners while the event is going out; one removed
    // meanwhile may still get this event.
    for (const auto& [id, listener] : listeners_) listeners.push_back(listener);
  }
  for (const auto& listener : listeners) (*listener)(event, window);
}

uint32_t WindowManager::AddWindowListener(WindowListener listener) {
  std::lock_guard lock(mutex_);
  // nextId_ is shared by listeners, filters, idle handlers and key hooks, so an id never repeats
  // across these kinds.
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
    // Setting an existing (window, id) pair again replaces its period. It also gets a new
    // generation, so ApplyTimers restarts its Qt timer and ticks already queued under the old
    // generation are dropped.
    TimerEntry& timer = timers_[{window, id}];
    // A period below the minimum is raised to it; for example 0 or 5 becomes 10.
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

// Brings the Qt timers in line with timers_. First it stops every Qt timer whose entry is gone or
// has a different generation. Then it starts a Qt timer for each entry that has none. A changed
// timer is therefore stopped and then started again. uiTimers_ and timerOfQtId_ are used without
// the mutex, only here and in OnTimer.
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
    // Qt returns 0 when it cannot start a timer. Nothing is recorded then, so a later ApplyTimers
    // tries again.
    if (qtId == 0) continue;
    uiTimers_[key] = {qtId, timer.generation};
    timerOfQtId_[qtId] = key;
  }
}

void WindowManager::OnTimer(int qtId) {
  auto it = timerOfQtId_.find(qtId);
  // A Qt timer that this manager no longer knows about is stopped where it fires.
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
    // With queued set, a busy loop gets a single tick rather than a pile of them; a 10 ms timer
    // blocked for 50 ms still yields one message.
    timer->second.queued = true;
  }
  queue_->PostMessage([this, key, generation] { DispatchTimer(key, generation); });
}

void WindowManager::DispatchTimer(TimerKey key, uint64_t generation) {
  {
    std::lock_guard lock(mutex_);
    auto timer = timers_.find(key);
    if (timer == timers_.end() || timer->second.generation != generation) return;
    // Clearing queued lets the next tick be posted. A tick from an old generation has already been
    // dropped by the check above.
    timer->second.queued = false;
  }
  // The timer id travels in wParam. The tick goes through the program's message filters, just like
  // a posted message.
  DispatchQueued({key.first, wm::kTimer, key.second, 0});
}

// --- The message loop

int WindowManager::RunMessageLoop(ProgramId program) {
  if (!IsUiThread()) {
    LogDebug(kScreenLog, "RunMessageLoop called outside the UI thread");
    return 0;
  }
  QEventLoop loop;
  {
    std::lock_guard lock(mutex_);
    Program& p = ProgramLocked(program);
    // A quit that arrived while no loop was running is used up here: its code is returned without
    // running a loop.
    if (p.quitPending) {
      p.quitPending = false;
      return p.quitCode;
    }
    // Loops can nest, so each one registers itself and removes its entry after exec returns.
    p.loops.push_back(&loop);
  }
  const int code = loop.exec();
  std::lock_guard lock(mutex_);
  std::erase(ProgramLocked(program).loops, &loop);
  return code;
}

void WindowManager::PostQuit(ProgramId program, int exitCode) {
  // A quit goes through the normal queue, so messages posted before it are handled first.
  queue_->PostMessage([this, program, exitCode] { DispatchQuit(program, exitCode); });
}

void WindowManager::DispatchQuit(ProgramId program, int exitCode) {
  std::lock_guard lock(mutex_);
  Program& p = ProgramLocked(program);
  if (!p.loops.empty()) {
    // Only the innermost running loop ends. With no loop running, the quit is stored, and a second
    // stored quit overwrites the first one's code.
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
  // An id does not say which program it belongs to, so every program is searched.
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
  // Sorting by id runs the handlers of all programs in the order they were added. They run without
  // the lock.
  std::sort(handlers.begin(), handlers.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [id, handler] : handlers) (*handler)();
}

// --- Modal windows

bool WindowManager::BeginModal(WindowHandle window, std::function<void(int64_t)> ended) {
  // A window that is already modal cannot be made modal a second time.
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
    // An unknown window or a child window is refused. The Modal built above is then thrown away.
    if (!record || record->IsChild()) return false;
    const std::vector<WindowHandle> owned = table_.OwnedBy(window);
    // Disables every enabled top-level window of the same program except the modal window itself
    // and the windows it owns, directly or through other windows. Only the windows disabled here
    // are recorded, so ending the modal re-enables exactly these.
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
  // The modal is recorded after the lock is released and before its effects are delivered.
  modals_.push_back(std::move(modal));
  Deliver(std::move(effects));
  return true;
}

int64_t WindowManager::RunModal(WindowHandle window) {
  if (!IsUiThread()) {
    LogDebug(kScreenLog, "RunModal called outside the UI thread");
    return 0;
  }
  QEventLoop loop;
  // If the end callback runs during BeginModal, ended stops exec from being entered after the exit
  // has already happened.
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
  // The modal list is searched and ended on the queue, and found is read after Call returns.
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
  // The modal is taken out of the list before anything else, so code re-entered from here no
  // longer sees it.
  std::unique_ptr<Modal> modal = std::move(*it);
  modals_.erase(it);
  Effects effects;
  {
    std::lock_guard lock(mutex_);
    for (WindowHandle w : modal->disabled) {
      WindowRecord* other = table_.Find(w);
      // A recorded window is re-enabled only if it still exists and is still disabled.
      if (other && !other->IsEnabled()) {
        other->style &= ~wm::kStyleDisabled;
        effects.messages.push_back({w, wm::kEnable, 1, 0});
      }
    }
    if (WindowRecord* record = table_.Find(window)) ShowLocked(*record, false, effects);
    ScheduleSyncLocked();
  }
  Deliver(std::move(effects));
  // The end callback runs after the re-enable and hide effects have been handed to Deliver.
  if (modal->ended) modal->ended(result);
}

// --- Keys and the pointer

uint32_t WindowManager::AddKeyHook(KeyHook hook, int priority) {
  std::lock_guard lock(mutex_);
  const uint32_t id = nextId_++;
  keyHooks_.push_back({{priority, id}, std::make_shared<const KeyHook>(std::move(hook))});
  // Hooks are sorted by (priority, id) from highest to lowest, so a higher priority runs first,
  // and within equal priority the hook added later runs first. Example: (5, 3), then (5, 2), then
  // (1, 9).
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
    // The first hook that returns true takes the key, and no window gets it.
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
  // A key release uses kKeyUpParam and a press uses kKeyDownParam, and the virtual key travels in
  // wParam.
  DispatchQueued({target, up ? wm::kKeyUpMessage : wm::kKeyDownMessage, virtualKey,
                  up ? kKeyUpParam : kKeyDownParam});
}

void WindowManager::OnPointer(QWidget* widget, int type, QPointF local) {
  const WindowHandle window = mirror_->WindowOf(widget);
  if (window == kNoWindow) return;
  Effects effects;
  {
    std::lock_guard lock(mutex_);
    // A disabled window anywhere up the chain drops the whole tap: no activation and no button
    // message.
    for (const WindowRecord* r = table_.Find(window); r;
         r = r->IsChild() ? table_.Find(r->parent) : nullptr) {
      if (!r->IsEnabled()) return;
    }
    // Presses and double clicks activate the tap's top-level window unless it is already in the
    // foreground or carries kExStyleNoActivate; releases never do.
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
  // The local position is rounded to whole pixels. A double click is posted as a button-down, the
  // same as a press.
  const QPoint at = local.toPoint();
  if (type == QEvent::MouseButtonRelease) {
    Post(window, wm::kLButtonUp, 0, wm::MakeLong(at.x(), at.y()));
  } else {
    Post(window, wm::kLButtonDown, 1, wm::MakeLong(at.x(), at.y()));
  }
}

}  // namespace orvane::device
