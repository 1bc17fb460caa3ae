/*
 * Places the call-history list in one of two windows. One is the phone's call-log window, found by
 * its class and taken over by putting Procedure in place of its window procedure. The other is a
 * popup of the program's own, made over the work area. Either way, messages go through Procedure,
 * which builds the list, sizes it, carries out deferred refreshes on activation and hands the list
 * its commands. Everything else goes to the saved procedure or to the default one. TearDown puts
 * the saved procedure back and destroys only an own window.
 */
#include "mainwindow/call_history_host.h"

#include <QWidget>

#include "base/log.h"
#include "mainwindow/main_window_ids.h"

namespace orvane {

CallHistoryHost::CallHistoryHost(const CallHistoryContext& context, bool allCalls,
                                 WindowHandle mainWindow)
    : context_(context), mainWindow_(mainWindow), list_(context, allCalls) {}

CallHistoryHost::~CallHistoryHost() = default;

void CallHistoryHost::Open(WindowHandle owner, bool takeOver, bool show) {
  WindowSystem& windows = *context_.base.platform.windows;
  // Takeover is tried only while nothing is taken over. takenOver_ then stays set until TearDown,
  // so a later Open reuses the same window.
  if (takeOver && !takenOver_) {
    const WindowHandle log = windows.FindWindow(kCallLogWindowClass, std::nullopt);
    if (log != kNoWindow) {
      windows.Show(log, wm::kHide);
      previous_ = windows.ReplaceProcedure(log, [this](const Message& m) { return Procedure(m); });
      // An empty saved procedure means the replacement failed. The host then makes its own window
      // below.
      if (previous_) {
        takenOver_ = true;
        window_ = log;
      } else {
        LogDebug("orvane.app", "the phone's call-log window cannot be taken over");
      }
    }
  }
  if (takenOver_) {
    // A taken-over window already exists and gets no creation message through Procedure, so its
    // content is built here.
    BuildContent(window_);
    if (show) {
      windows.Show(window_, wm::kShow);
      windows.SetForeground(window_);
      windows.SetFocus(list_.control());
    } else {
      // Done: hides it again and tells the main window.
      windows.Post(window_, wm::kCommand, wm::kIdOk, 0);
    }
    return;
  }
  WindowSpec spec;
  spec.className = kCallHistoryHostClass;
  spec.style = wm::kStylePopup | wm::kStyleVisible;
  spec.rect = windows.WorkArea();
  spec.parent = owner;
  auto* background = new QWidget;
  background->setAutoFillBackground(true);
  // Procedure is given at creation, so the creation message builds the list before CreateWindow
  // returns. window_ is still empty then, which is why BuildContent takes the window from the
  // message.
  window_ =
      windows.CreateWindow(spec, background, [this](const Message& m) { return Procedure(m); });
  if (window_ == kNoWindow) {
    LogDebug("orvane.app", "the call history's window cannot be made");
    return;
  }
  windows.SetForeground(window_);
  windows.SetFocus(list_.control());
}

void CallHistoryHost::BuildContent(WindowHandle window) {
  WindowSystem& windows = *context_.base.platform.windows;
  // Without the list control nothing else is set up, and the window stays empty.
  if (!list_.CreateControl(window)) return;
  windows.Show(list_.control(), wm::kShow);
  windows.SetFocus(list_.control());
  if (ShellUi* shell = context_.base.platform.shellUi) {
    shell->InitDialog(window, kInitDialogDoneButton | kInitDialogSizeFullScreen);
  }
  list_.MakeMenuBar(window);
}

void CallHistoryHost::BringUp() {
  WindowSystem& windows = *context_.base.platform.windows;
  if (window_ == kNoWindow) return;
  if (list_.control() != kNoWindow) {
    // The reload is posted, not run, so it happens after the window is shown below.
    windows.Post(list_.control(), wm::kCommand, kCmdReloadHistory, kReloadOnBringUp);
  }
  windows.Show(window_, wm::kShow);
  windows.SetForeground(window_);
  windows.SetFocus(list_.control());
}

void CallHistoryHost::TearDown() {
  WindowSystem& windows = *context_.base.platform.windows;
  list_.DestroyMenuBar();
  list_.DestroyControl();
  // A taken-over window belongs to the phone: it gets its own procedure back and is left alive.
  if (takenOver_) {
    windows.ReplaceProcedure(window_, previous_);
    previous_ = nullptr;
    takenOver_ = false;
  } else if (window_ != kNoWindow && windows.IsWindow(window_)) {
    windows.DestroyWindow(window_);
  }
  window_ = kNoWindow;
}

int64_t CallHistoryHost::PassOn(const Message& message) {
  if (takenOver_ && previous_) return previous_(message);
  return context_.base.platform.windows->DefaultProcedure(message);
}

int64_t CallHistoryHost::Procedure(const Message& message) {
  WindowSystem& windows = *context_.base.platform.windows;
  // Checked on each message, so a list control that has gone away is never moved, focused or sent
  // commands.
  const bool listThere = list_.control() != kNoWindow && windows.IsWindow(list_.control());
  switch (message.message) {
    case wm::kCreate:
      if (takenOver_) return PassOn(message);
      BuildContent(message.window);
      return 0;
    case wm::kSize:
      if (listThere) {
        // The low and high words of lParam give the list's width and height, so the list fills the
        // window.
        const auto size = static_cast<uint64_t>(message.lParam);
        windows.Move(list_.control(), Rect::FromSize(0, 0, wm::LowWord(size), wm::HighWord(size)),
                     true);
      }
      return takenOver_ ? PassOn(message) : 0;
    case wm::kActivate:
      // On this activation, a refresh deferred while the window was hidden is posted now. The
      // message still goes on to the other procedure.
      if (wm::LowWord(message.wParam) == 1 && listThere) {
        if (refreshPending_) {
          windows.Post(list_.control(), wm::kCommand, kCmdReloadHistory, 0);
          refreshPending_ = false;
        }
        windows.SetFocus(list_.control());
      }
      return PassOn(message);
    case wm::kCommand: {
      const uint32_t command = wm::LowWord(message.wParam);
      if (command == wm::kIdOk) {
        if (takenOver_) {
          windows.Show(window_, wm::kHide);
          windows.Post(mainWindow_, kCallHistoryClosedMessage, 0, 0);
        } else {
          // window_ is cleared before destroying, so messages sent while the window is destroyed
          // see no window. A wParam of 1 lets the main window delete the host without a tear-down.
          const WindowHandle own = window_;
          window_ = kNoWindow;
          windows.DestroyWindow(own);
          windows.Post(mainWindow_, kCallHistoryClosedMessage, 1, 0);
        }
        return 0;
      }
      if (command == kCmdReloadHistory && message.lParam == kRefreshWhenSeen) {
        // A reload happens at once only if the window is visible. Otherwise refreshPending_ keeps
        // it for the next activation.
        if (window_ != kNoWindow && windows.IsVisible(window_) && listThere) {
          windows.Post(list_.control(), wm::kCommand, kCmdReloadHistory, 0);
          refreshPending_ = false;
        } else {
          refreshPending_ = true;
        }
        return 0;
      }
      // The list's soft keys are the host's: their commands go to the list.
      if (listThere && CallHistoryList::IsListCommand(command)) {
        list_.Command(command);
        return 0;
      }
      return PassOn(message);
    }
    case wm::kInitMenuPopup:
    case wm::kHotKey:
      // Menu popups and hot keys are consumed here and never reach the other procedure.
      return 0;
    default:
      return PassOn(message);
  }
}

}  // namespace orvane
