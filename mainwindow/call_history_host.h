// The window the call history is shown in: a window of the program's own
// with a Done button, or the phone's own call-log window "MSClog", taken
// over (DeleteCallLog bit 0x2): hidden, its messages handled here first and
// the program's list placed inside it, so that the phone's call-history key
// shows the program's list. Done destroys the own window, and only hides a
// taken-over one; either way the main window hears of it (1126). Tearing
// the host down gives the phone's window its own handling back.
//
// The main window keeps at most one host, and makes, opens, brings up and
// deletes it on the UI thread.
#pragma once

#include <memory>

#include "ui/call_history_list.h"

namespace orvane {

inline constexpr char16_t kCallLogWindowClass[] = u"MSClog";
inline constexpr char16_t kCallHistoryHostClass[] = u"OrvaneCallHistory";
// wParam of the refresh request (kCmdReloadHistory) that only asks for a
// reload once the host is seen.
inline constexpr int64_t kRefreshWhenSeen = 2;
// wParam of the bring-up's reload.
inline constexpr int64_t kReloadOnBringUp = 1;

class CallHistoryHost {
 public:
  // mainWindow: told when the host closes (1126).
  CallHistoryHost(const CallHistoryContext& context, bool allCalls, WindowHandle mainWindow);
  ~CallHistoryHost();
  CallHistoryHost(const CallHistoryHost&) = delete;
  CallHistoryHost& operator=(const CallHistoryHost&) = delete;

  // Gives the host its window: the phone's "MSClog" when takeOver is set
  // and it is there, else a window of its own (always shown). A taken-over
  // window is shown when show is set, else hidden again at once.
  void Open(WindowHandle owner, bool takeOver, bool show);
  // Reloads the list and shows the window in front with the list focused.
  void BringUp();
  // Empties and removes the list, gives a taken-over window back and
  // destroys an own one. The host can then only be deleted.
  void TearDown();

  WindowHandle window() const { return window_; }
  bool takenOver() const { return takenOver_; }
  bool refreshPending() const { return refreshPending_; }
  CallHistoryList& list() { return list_; }

 private:
  int64_t Procedure(const Message& message);
  void BuildContent(WindowHandle window);
  int64_t PassOn(const Message& message);

  CallHistoryContext context_;
  WindowHandle mainWindow_;
  CallHistoryList list_;
  WindowHandle window_ = kNoWindow;
  bool takenOver_ = false;
  bool refreshPending_ = false;
  WindowProcedure previous_;
};

}  // namespace orvane
