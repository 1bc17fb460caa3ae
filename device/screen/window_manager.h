// The phone's window manager: one window table for the whole screen, the
// UI thread's message queue, timers, activation and focus, key routing and
// the widgets that show it all. Each program of the phone sees it through
// its own ScreenWindowSystem (screen_window_system.h); the shell and the
// phone's own programs use the extra operations here.
//
// The table is the truth: it lives under one lock, every query reads it
// from any thread, and every change updates it at once and schedules one
// (coalesced) pass on the UI thread that makes the widgets follow it.
//
// Messages a change causes (kActivate, kSize, kShowWindow, kSetText, focus)
// are sent at once when the change is made on the UI thread; a change made
// on another thread queues them for the UI thread, in order, ahead of the
// posted messages, and does not wait for them.
#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device/screen/ui_task_queue.h"
#include "device/screen/widget_mirror.h"
#include "device/screen/window_table.h"
#include "platform/device_info.h"
#include "platform/window_system.h"

class QEventLoop;
class QObject;
class QWidget;

namespace orvane::device {

// Sees a key before the focus window does; true consumes it. vk is the
// virtual key, flags the KeyEvent() flags (wm::kKeyEventKeyUp on release).
using KeyHook = std::function<bool(uint8_t vk, uint32_t flags)>;

// Key hooks run highest priority first (the last added first among equal
// ones). The shell's menu handling runs before the phone's programs, its
// soft keys after them.
inline constexpr int kKeyHookMenus = 200;
inline constexpr int kKeyHookOverrides = 100;
inline constexpr int kKeyHookPrograms = 0;
inline constexpr int kKeyHookSoftKeys = -100;

// What changed, for listeners on the UI thread.
enum class WindowEvent {
  Foreground,  // window: the new foreground window (may be kNoWindow)
  Destroyed,   // window: the destroyed window (already gone)
  Text,        // window: its text changed
  Visibility,  // window: shown or hidden
};
using WindowListener = std::function<void(WindowEvent event, WindowHandle window)>;

// Reaches a window class of another program of the phone (the phone's
// control socket); false when none answers.
using PostToClassHook = std::function<bool(std::u16string_view className, uint32_t message,
                                           uint64_t wParam, int64_t lParam)>;

class WindowManager {
 public:
  // Lays the windows out inside screen, a widget of the phone's screen
  // size. Made on the UI thread (the thread of the QApplication).
  WindowManager(QWidget* screen, ScreenSize size);
  // Deletes the widgets of the windows left (without kDestroy) and releases
  // threads waiting for the UI thread. UI thread only.
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // --- Programs of the phone

  // The program of that name (the same id for the same name).
  ProgramId RegisterProgram(std::u16string_view name);
  std::u16string ProgramName(ProgramId program) const;
  // 0 for no window.
  ProgramId ProgramOf(WindowHandle window) const;

  // --- Windows (as WindowSystem describes them)

  WindowHandle CreateWindow(ProgramId program, const WindowSpec& spec, QWidget* widget,
                            WindowProcedure procedure);
  bool DestroyWindow(WindowHandle window);
  WindowProcedure ReplaceProcedure(WindowHandle window, WindowProcedure procedure);
  int64_t DefaultProcedure(const Message& message);

  bool IsWindow(WindowHandle window) const;
  WindowHandle FindWindow(std::u16string_view className,
                          std::optional<std::u16string_view> title) const;
  WindowHandle GetWindow(WindowHandle window, WindowRelation relation) const;
  std::vector<WindowHandle> TopLevelWindows() const;
  WindowHandle Parent(WindowHandle window) const;
  std::vector<WindowInfo> ListWindows() const;
  // The window's top-level window (itself for a top-level one).
  WindowHandle TopLevelOf(WindowHandle window) const;

  std::u16string ClassName(WindowHandle window) const;
  std::u16string Text(WindowHandle window) const;
  bool SetText(WindowHandle window, std::u16string_view text);
  uint32_t Style(WindowHandle window) const;
  uint32_t ExStyle(WindowHandle window) const;
  bool SetStyle(WindowHandle window, uint32_t style);
  bool SetExStyle(WindowHandle window, uint32_t exStyle);
  Rect WindowRect(WindowHandle window) const;
  Rect ClientRect(WindowHandle window) const;
  bool IsVisible(WindowHandle window) const;
  bool IsEnabled(WindowHandle window) const;

  bool Show(WindowHandle window, int command);
  bool SetPosition(WindowHandle window, InsertAfter after, const Rect& rect, uint32_t flags);
  bool SetPositionBelow(WindowHandle window, WindowHandle above, const Rect& rect, uint32_t flags);
  bool Move(WindowHandle window, const Rect& rect, bool repaint);
  bool Enable(WindowHandle window, bool enable);
  bool SetRegion(WindowHandle window, std::optional<Region> region, bool redraw);
  std::optional<Region> GetRegion(WindowHandle window) const;
  void Invalidate(WindowHandle window);

  bool SetForeground(WindowHandle window);
  WindowHandle Foreground() const;
  WindowHandle SetFocus(WindowHandle window);
  WindowHandle Focus() const;

  int64_t Send(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam);
  bool Post(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam);
  bool PostToClass(std::u16string_view className, uint32_t message, uint64_t wParam,
                   int64_t lParam);

  bool SetTimer(WindowHandle window, uint32_t id, uint32_t periodMs);
  bool KillTimer(WindowHandle window, uint32_t id);

  int RunMessageLoop(ProgramId program);
  void PostQuit(ProgramId program, int exitCode);
  uint32_t AddMessageFilter(ProgramId program, MessageFilter filter);
  uint32_t AddIdleHandler(ProgramId program, IdleHandler handler);
  void RemoveMessageFilter(uint32_t id);
  void RemoveIdleHandler(uint32_t id);
  int64_t RunModal(WindowHandle window);
  bool EndModal(WindowHandle window, int64_t result);

  void KeyEvent(uint8_t virtualKey, uint32_t flags);

  int32_t ScreenWidth() const { return size_.width; }
  int32_t ScreenHeight() const { return size_.height; }
  // 96 at 240 pixels across, 192 at 480.
  int32_t PixelsPerInch() const;
  Rect WorkArea() const;
  Bitmap GrabScreen(const Rect& rect);

  // --- For the shell and the phone's own programs

  // Shows the window as a modal window of its program without waiting:
  // the program's other top-level windows are disabled until EndModal(),
  // which then calls ended with the result (on the UI thread). False when
  // the window is no window or already modal. UI thread only.
  bool BeginModal(WindowHandle window, std::function<void(int64_t)> ended);
  uint32_t AddKeyHook(KeyHook hook, int priority);
  void RemoveKeyHook(uint32_t id);
  uint32_t AddWindowListener(WindowListener listener);
  void RemoveWindowListener(uint32_t id);
  void SetPostToClassHook(PostToClassHook hook);
  // Screen rows the shell keeps for its bars: the work area lies between.
  void SetReservedBands(int32_t top, int32_t bottom);
  // A tap of the user at a point of the screen (screen pixels), delivered
  // as the pointer would deliver it. UI thread only.
  bool Tap(Point at);
  // Input from outside the UI thread's current handler (the control
  // socket): the key or tap is queued behind the messages before it and
  // delivered by the event loop, never inside the caller. A press that
  // opens a nested loop (a menu, a modal window) gets its release, and the
  // work queued after it runs, inside that loop. Any thread.
  void QueueKey(uint8_t virtualKey);
  void QueueTap(Point at);
  // Runs work on the UI thread once the input queued so far has been taken
  // (delivered, or waiting in the nested loop it opened). Any thread.
  void AfterQueuedInput(std::function<void()> work);
  // The widget of a window; UI thread only.
  QWidget* Widget(WindowHandle window) const;
  QWidget* ScreenWidget() const;
  // Runs the queued messages and brings the widgets up to date; UI thread.
  void ProcessPending();
  // Runs work on the UI thread, now when called there; else queued (wait
  // false) or waited for (wait true; see UiTaskQueue::Call).
  void RunOnUiThread(std::function<void()> work, bool wait);
  // Queues work for the UI thread even when called there (it runs once the
  // current handler has returned to the event loop).
  void RunLater(std::function<void()> work);
  bool IsUiThread() const { return queue_->IsUiThread(); }

 private:
  class UiHost;
  struct Program;
  struct Modal;
  struct TimerEntry {
    uint32_t periodMs = 0;
    uint64_t generation = 0;
    bool queued = false;
  };
  struct UiTimer {
    int qtId = 0;
    uint64_t generation = 0;
  };
  using TimerKey = std::pair<WindowHandle, uint32_t>;
  // What a change has to tell, collected under the lock and delivered
  // after it.
  struct Effects {
    std::vector<Message> messages;
    std::vector<std::pair<WindowEvent, WindowHandle>> events;
    bool timers = false;
  };

  // Under mutex_.
  void ScheduleSyncLocked();
  void ActivateLocked(WindowHandle window, uint64_t how, Effects& effects);
  void FocusLocked(WindowHandle window, Effects& effects);
  void AfterHideLocked(WindowHandle window, Effects& effects);
  void ShowLocked(WindowRecord& record, bool show, Effects& effects);
  WindowHandle NextActiveLocked(WindowHandle leaving) const;
  bool SetPositionLocked(WindowRecord& record, const Rect& rect, uint32_t flags, Effects& effects);
  void ShowByFlagsLocked(WindowRecord& record, uint32_t flags, bool mayActivate, Effects& effects);
  Program& ProgramLocked(ProgramId program);
  std::shared_ptr<const WindowProcedure> ProcedureLocked(WindowHandle window) const;

  void Deliver(Effects effects);
  int64_t CallProcedure(const Message& message);
  void DispatchQueued(const Message& message);
  void DispatchKey(uint8_t virtualKey, uint32_t flags);
  void DispatchTimer(TimerKey key, uint64_t generation);
  void DispatchQuit(ProgramId program, int exitCode);
  void RunIdleHandlers();
  void Notify(WindowEvent event, WindowHandle window);
  void Forget(const std::vector<WindowHandle>& removed, Effects& effects);
  void EndModalOf(WindowHandle window, int64_t result);

  // UI thread.
  void SyncWidgets();
  void ApplyTimers();
  void OnTimer(int qtId);
  void OnWidgetGone(WindowHandle window);
  void OnPointer(QWidget* widget, int type, QPointF local);

  const ScreenSize size_;
  mutable std::mutex mutex_;
  WindowTable table_;
  std::map<WindowHandle, std::shared_ptr<const WindowProcedure>> procedures_;
  std::map<ProgramId, std::unique_ptr<Program>> programs_;
  std::map<TimerKey, TimerEntry> timers_;
  std::vector<std::pair<std::pair<int, uint32_t>, std::shared_ptr<const KeyHook>>> keyHooks_;
  std::vector<std::pair<uint32_t, std::shared_ptr<const WindowListener>>> listeners_;
  PostToClassHook postToClassHook_;
  WindowHandle foreground_ = kNoWindow;
  WindowHandle focus_ = kNoWindow;
  std::vector<WindowHandle> repaint_;
  int32_t reservedTop_ = 0;
  int32_t reservedBottom_ = 0;
  uint32_t nextId_ = 1;
  uint64_t nextTimerGeneration_ = 1;
  bool syncScheduled_ = false;

  // UI thread only.
  std::vector<std::unique_ptr<Modal>> modals_;
  std::map<TimerKey, UiTimer> uiTimers_;
  std::map<int, TimerKey> timerOfQtId_;
  std::unique_ptr<UiHost> host_;
  std::unique_ptr<WidgetMirror> mirror_;
  std::unique_ptr<UiTaskQueue> queue_;
};

}  // namespace orvane::device
