/*
 * Gives the phone's shell on the screen: it puts a task bar window up through its own program's
 * window view, keeps the tray icons, per-window full-screen flags, Done-button windows and
 * full-screen dialogs under mutex_, and passes menu, menu bar and message box calls to its
 * helpers. Any change from any thread ends in UpdateBars(), which posts UpdateBarsNow() to the UI
 * thread. That pass reads the foreground window's state and then sets the menu bar, the reserved
 * screen bands, the task bar's visibility and title, and the size of each full-screen dialog. Taps
 * on the task bar arrive as messages and are hit-tested into tray, Done and start actions. Window
 * events from the manager drop the state of destroyed windows and start a new pass.
 */
#include "device/screen/screen_shell.h"

#include <QApplication>

#include "device/screen/tap_point.h"
#include "device/screen/task_bar.h"

namespace orvane::device {
namespace {

// A tray icon is known by its owner and id together, so two owners may each use the same id.
bool SameIcon(const TrayIcon& a, WindowHandle owner, uint32_t id) {
  return a.owner == owner && a.id == id;
}

}  // namespace

// The members are built in their declared order. windows_ comes before popups_, menuBars_ and
// messageBoxes_, which are given references to it, and popups_ and the rest get the copied theme_,
// not the argument.
ScreenShell::ScreenShell(WindowManager& manager, const PhoneTheme& theme, const Clock& clock,
                         TaskBarStatusSource& status)
    : manager_(manager),
      theme_(theme),
      windows_(manager, kProgram),
      popups_(windows_, menus_, theme_),
      menuBars_(windows_, popups_, theme_),
      messageBoxes_(windows_, menuBars_, theme_),
      status_(status) {
  taskBarWidget_ = new TaskBar(theme_, clock, status_);
  WindowSpec spec;
  spec.className = kTaskBarClass;
  spec.style = wm::kStylePopup | wm::kStyleVisible;
  spec.exStyle = wm::kExStyleTopMost | wm::kExStyleNoActivate | wm::kExStyleToolWindow;
  // Spans the full screen width along the top, as tall as the reserved task bar band.
  spec.rect = Rect::FromSize(0, 0, manager_.ScreenWidth(), TaskBarHeight());
  taskBar_ = windows_.CreateWindow(
      spec, taskBarWidget_, [this](const Message& message) { return OnTaskBarMessage(message); });
  // A menu bar that appears, goes or changes can alter the bottom band and the sizes of
  // full-screen dialogs, so it starts a new pass.
  menuBars_.SetChangeListener([this] { UpdateBars(); });
  listener_ = manager_.AddWindowListener(
      [this](WindowEvent event, WindowHandle window) { OnWindowEvent(event, window); });
  // The status source's listener only posts the repaint, so the TaskBar widget is touched only
  // from the UI thread.
  statusListener_ = status_.AddListener(
      [this] { manager_.RunOnUiThread([this] { taskBarWidget_->update(); }, false); });
  // The first pass sets the reserved bands and the title for whatever window is in the foreground
  // when the shell starts.
  UpdateBars();
}

ScreenShell::~ScreenShell() {
  // The listeners are removed before the task bar window is destroyed, so no event or status
  // change reaches a shell that is being torn down.
  manager_.RemoveWindowListener(listener_);
  status_.RemoveListener(statusListener_);
  windows_.DestroyWindow(taskBar_);
}

int32_t ScreenShell::TaskBarHeight() const {
  return theme_.Px(kTaskBarHeight);
}

int32_t ScreenShell::MenuBarHeight() const {
  return theme_.Px(kMenuBarHeight);
}

// --- Tray icons

bool ScreenShell::AddTrayIcon(const TrayIcon& icon) {
  // The owner must be a live window; the Destroyed event is what later removes its icons.
  if (!manager_.IsWindow(icon.owner)) return false;
  {
    std::lock_guard lock(mutex_);
    // A second icon with the same owner and id is refused, so each pair appears at most once.
    // ModifyTrayIcon() relies on that, since it changes only the first match.
    for (const TrayIcon& existing : tray_) {
      if (SameIcon(existing, icon.owner, icon.id)) return false;
    }
    // The order of tray_ is the order the widget gets, and OnTrayTap() reads a tap's index against
    // that same order.
    tray_.push_back(icon);
  }
  // Called after the lock is released, because the refresh reads the icons through TrayIcons(),
  // which locks mutex_ itself.
  RefreshTray();
  return true;
}

bool ScreenShell::ModifyTrayIcon(const TrayIcon& icon) {
  {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(tray_.begin(), tray_.end(),
                           [&](const TrayIcon& t) { return SameIcon(t, icon.owner, icon.id); });
    // The whole icon is replaced, including its callback message; an unknown owner and id pair
    // changes nothing and returns false.
    if (it == tray_.end()) return false;
    *it = icon;
  }
  RefreshTray();
  return true;
}

bool ScreenShell::DeleteTrayIcon(WindowHandle owner, uint32_t id) {
  {
    std::lock_guard lock(mutex_);
    const size_t removed =
        std::erase_if(tray_, [&](const TrayIcon& t) { return SameIcon(t, owner, id); });
    if (removed == 0) return false;
  }
  RefreshTray();
  return true;
}

// Returns a copy, so callers can walk the icons without holding mutex_.
std::vector<TrayIcon> ScreenShell::TrayIcons() const {
  std::lock_guard lock(mutex_);
  return tray_;
}

void ScreenShell::RefreshTray() {
  // The icons are read when the task runs on the UI thread, not when it is posted, so several
  // quick changes show their latest state.
  manager_.RunOnUiThread([this] { taskBarWidget_->SetTrayIcons(TrayIcons()); }, false);
}

// Posts the icon's callbackMessage to its owner, with the icon's id as wParam and the mouse
// message as lParam. For example, a tap at t=0 records lastTap_; a second tap on the same icon at
// t=300 ms, within a 400 ms double-click interval, posts kLButtonDblClk and clears lastTap_, so a
// third tap posts kLButtonDown again. A tap on another icon, or a late tap, posts kLButtonDown.
void ScreenShell::OnTrayTap(size_t index) {
  const std::vector<TrayIcon> icons = TrayIcons();
  // The icons may have changed since the widget drew them; an index past the end is ignored.
  if (index >= icons.size()) return;
  const TrayIcon& icon = icons[index];
  const auto now = std::chrono::steady_clock::now();
  const auto interval = std::chrono::milliseconds(QApplication::doubleClickInterval());
  const bool second =
      lastTap_.owner == icon.owner && lastTap_.id == icon.id && now - lastTap_.at <= interval;
  windows_.Post(icon.owner, icon.callbackMessage, icon.id,
                second ? wm::kLButtonDblClk : wm::kLButtonDown);
  lastTap_ = second ? LastTap{} : LastTap{icon.owner, icon.id, now};
}

int64_t ScreenShell::OnTaskBarMessage(const Message& message) {
  // Only a press acts on the task bar. Every other message goes to the default procedure, and a
  // handled press returns 0.
  if (message.message != wm::kLButtonDown) return windows_.DefaultProcedure(message);
  const TaskBar::Hit hit = taskBarWidget_->HitTest(TapPoint(message.lParam));
  switch (hit.part) {
    case TaskBar::Hit::Part::Tray:
      OnTrayTap(hit.trayIndex);
      break;
    case TaskBar::Hit::Part::Done: {
      // The check is made at tap time against the current foreground, so Done sends kIdOk only to
      // a window that asked for it through InitDialog().
      const WindowHandle foreground = manager_.Foreground();
      bool done = false;
      {
        std::lock_guard lock(mutex_);
        done = doneButtons_.count(foreground) != 0;
      }
      if (done) windows_.Post(foreground, wm::kCommand, wm::kIdOk, 0);
      break;
    }
    case TaskBar::Hit::Part::Start: {
      std::function<void()> handler;
      {
        std::lock_guard lock(mutex_);
        // The handler is copied under the lock and called outside it, so it may call back into
        // SetStartHandler() or other locked methods without deadlock.
        handler = startHandler_;
      }
      if (handler) handler();
      break;
    }
    case TaskBar::Hit::Part::None:
      break;
  }
  return 0;
}

// --- Full screen and dialogs

bool ScreenShell::FullScreen(WindowHandle window, uint32_t flags) {
  // Only the visible foreground window may change its own full-screen flags.
  if (window == kNoWindow || manager_.Foreground() != window || !manager_.IsVisible(window)) {
    return false;
  }
  {
    std::lock_guard lock(mutex_);
    // A window's first request creates an entry with everything shown. The entry lasts until the
    // window is destroyed and applies whenever the window is in the foreground again.
    FullScreenState& state = fullScreen_[window];
    // An element whose hide and show bits are both missing keeps its earlier state. When both bits
    // are set, show wins because it is applied second; for example,
    // kFullScreenHideTaskBar|kFullScreenShowTaskBar leaves the task bar shown.
    auto apply = [flags](bool& hidden, uint32_t hide, uint32_t show) {
      if (flags & hide) hidden = true;
      if (flags & show) hidden = false;
    };
    apply(state.hideTaskBar, kFullScreenHideTaskBar, kFullScreenShowTaskBar);
    apply(state.hideSipButton, kFullScreenHideSipButton, kFullScreenShowSipButton);
    apply(state.hideStartIcon, kFullScreenHideStartIcon, kFullScreenShowStartIcon);
  }
  UpdateBars();
  return true;
}

bool ScreenShell::InitDialog(WindowHandle window, uint32_t flags) {
  if (!manager_.IsWindow(window)) return false;
  {
    std::lock_guard lock(mutex_);
    if (flags & kInitDialogDoneButton) doneButtons_.insert(window);
    // nullopt never equals a bool, so the next pass always finds a change and sizes the dialog at
    // least once. No flag ever removes a window from either set.
    if (flags & kInitDialogSizeFullScreen) {
      fullScreenDialogs_[window] = std::nullopt;  // sized by UpdateBars()
    }
  }
  UpdateBars();
  return true;
}

void ScreenShell::UpdateBars() {
  // Callable from any thread; the work is moved to the UI thread.
  manager_.RunOnUiThread([this] { UpdateBarsNow(); }, false);
}

void ScreenShell::UpdateBarsNow() {
  // Showing and hiding bars tells about windows again; finish one pass
  // before the next.
  if (updating_) {
    // Show() and Move() in a pass can raise window events that call back here on the same thread.
    // Setting the flag makes the running loop repeat, so the last pass sees the final state; the
    // loop ends after a pass that raised no nested call.
    updateAgain_ = true;
    return;
  }
  updating_ = true;
  do {
    updateAgain_ = false;
    const WindowHandle foreground = manager_.Foreground();
    FullScreenState state;
    bool done = false;
    std::vector<std::pair<WindowHandle, bool>> resize;
    {
      std::lock_guard lock(mutex_);
      // A foreground window that never called FullScreen() gets the default state, with every
      // element shown.
      if (auto it = fullScreen_.find(foreground); it != fullScreen_.end()) state = it->second;
      done = doneButtons_.count(foreground) != 0;
      for (auto& [dialog, hadMenuBar] : fullScreenDialogs_) {
        const bool hasMenuBar = menuBars_.MenuBarOf(dialog) != kNoWindow;
        // Only dialogs whose menu bar has appeared or gone since their last sizing are queued. The
        // resize itself happens outside the lock, because Move() can raise events.
        if (hadMenuBar != hasMenuBar) {
          hadMenuBar = hasMenuBar;
          resize.emplace_back(dialog, hasMenuBar);
        }
      }
    }
    // The foreground window's menu bar is kept unless the window hid its SIP button. The returned
    // flag decides whether the bottom band is reserved.
    const bool menuBarShown = menuBars_.Update(foreground, !state.hideSipButton);
    // The top band is reserved at the task bar's height even when the foreground window has hidden
    // the task bar.
    manager_.SetReservedBands(TaskBarHeight(), menuBarShown ? MenuBarHeight() : 0);
    // taskBarHiddenByShell_ holds the last visibility that was applied, so Show() is called only
    // on a real change, which limits how often a pass raises events.
    if (state.hideTaskBar != taskBarHiddenByShell_) {
      taskBarHiddenByShell_ = state.hideTaskBar;
      windows_.Show(taskBar_, state.hideTaskBar ? wm::kHide : wm::kShowNoActivate);
    }
    taskBarWidget_->SetStartVisible(!state.hideStartIcon);
    taskBarWidget_->SetDoneVisible(done);
    taskBarWidget_->SetTitle(QString::fromStdU16String(manager_.Text(foreground)));
    for (const auto& [dialog, hasMenuBar] : resize) {
      // For example, on a 240×320 screen with both bars 26 pixels tall, a dialog with a menu bar
      // gets {0, 26, 240, 294}, and one without gets {0, 26, 240, 320}.
      const int32_t bottom = manager_.ScreenHeight() - (hasMenuBar ? MenuBarHeight() : 0);
      windows_.Move(dialog, Rect{0, TaskBarHeight(), manager_.ScreenWidth(), bottom}, true);
    }
  } while (updateAgain_);
  updating_ = false;
}

void ScreenShell::OnWindowEvent(WindowEvent event, WindowHandle window) {
  switch (event) {
    // Everything kept for the window goes, including the tray icons it owned. The tray is
    // refreshed only if an icon was removed.
    case WindowEvent::Destroyed: {
      bool trayChanged = false;
      {
        std::lock_guard lock(mutex_);
        fullScreen_.erase(window);
        doneButtons_.erase(window);
        fullScreenDialogs_.erase(window);
        trayChanged =
            std::erase_if(tray_, [window](const TrayIcon& t) { return t.owner == window; }) != 0;
      }
      if (trayChanged) RefreshTray();
      UpdateBars();
      break;
    }
    case WindowEvent::Foreground:
    case WindowEvent::Visibility:
      UpdateBars();
      break;
    case WindowEvent::Text:
      // Only the foreground window's text is shown as the title, so text changes of other windows
      // are ignored.
      if (window == manager_.Foreground()) UpdateBars();
      break;
  }
}

// --- Menus

MenuHandle ScreenShell::CreateMenu(std::vector<MenuItem> items) {
  return menus_.Create(std::move(items));
}

bool ScreenShell::DestroyMenu(MenuHandle menu) {
  return menus_.Destroy(menu);
}

std::vector<MenuItem> ScreenShell::MenuItems(MenuHandle menu) const {
  // An unknown menu gives an empty list, the same as a menu with no items.
  return menus_.Items(menu).value_or(std::vector<MenuItem>{});
}

bool ScreenShell::InsertMenuItem(MenuHandle menu, size_t position, MenuItem item) {
  return menus_.Insert(menu, position, std::move(item));
}

bool ScreenShell::RemoveMenuItem(MenuHandle menu, size_t position) {
  return menus_.Remove(menu, position);
}

bool ScreenShell::CheckMenuItem(MenuHandle menu, uint32_t command, bool checked) {
  return menus_.Check(menu, command, checked);
}

bool ScreenShell::EnableMenuItem(MenuHandle menu, uint32_t command, bool enabled) {
  return menus_.Enable(menu, command, enabled);
}

bool ScreenShell::SetMenuItemText(MenuHandle menu, uint32_t command, std::u16string_view text) {
  return menus_.SetText(menu, command, text);
}

uint32_t ScreenShell::TrackPopupMenu(MenuHandle menu, uint32_t flags, Point at,
                                     WindowHandle owner) {
  return popups_.Track(menu, flags, at, owner);
}

WindowHandle ScreenShell::CreateMenuBar(WindowHandle owner, const SoftKey& left,
                                        const SoftKey& right) {
  return menuBars_.Create(owner, left, right);
}

bool ScreenShell::SetSoftKey(WindowHandle menuBar, int index, const SoftKey& key) {
  return menuBars_.SetSoftKey(menuBar, index, key);
}

bool ScreenShell::OverrideMenuBarKey(WindowHandle menuBar, uint8_t virtualKey, bool takeOver) {
  return menuBars_.OverrideKey(menuBar, virtualKey, takeOver);
}

WindowHandle ScreenShell::MenuBarOf(WindowHandle owner) const {
  return menuBars_.MenuBarOf(owner);
}

bool ScreenShell::PressSoftKey(WindowHandle menuBar, int index) {
  return menuBars_.Press(menuBar, index);
}

// --- Message boxes and programs

int ScreenShell::MessageBox(WindowHandle owner, std::u16string_view text,
                            std::u16string_view caption, uint32_t buttons) {
  return messageBoxes_.Show(owner, text, caption, buttons);
}

bool ScreenShell::Execute(std::u16string_view path, std::u16string_view arguments) {
  ProgramLauncher launcher;
  {
    std::lock_guard lock(mutex_);
    launcher = launcher_;
  }
  // The launcher is copied under the lock and called outside it. Without a launcher, every path
  // fails.
  return launcher ? launcher(path, arguments) : false;
}

void ScreenShell::SetLauncher(ProgramLauncher launcher) {
  std::lock_guard lock(mutex_);
  launcher_ = std::move(launcher);
}

void ScreenShell::SetStartHandler(std::function<void()> handler) {
  std::lock_guard lock(mutex_);
  startHandler_ = std::move(handler);
}

}  // namespace orvane::device
