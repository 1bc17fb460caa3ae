// The phone's own phone application, "\Windows\cprog.exe": the call window
// (class "Dialog", title "Phone") that shows an incoming call, a call being
// placed and a call in progress with its timer, and the call-log window
// "MSClog" with the list of the phone's call log. It owns the phone's lines
// through the telephony service like any program: Talk answers the call
// that rings, End rejects it or hangs up.
//
// The call window's tree is what programs look for:
//   "Dialog" "Phone"            popup, above the start-up screen, hidden at rest
//     "Worker"                  the call pane
//       "MS_PHONE_PANE"
//         "MS_PHONE_STATE"      "Incoming call", "Calling", "Connected", "Call ended"
//         "MS_PHONE_NAME"       the caller's name, or the number (from platform 5.0)
//         "MS_PHONE_TEXT"       the line under the name: the number of a named
//                               caller; programs write their description of the
//                               caller there (from platform 5.0; before it the
//                               one caller line, class "Static", holds the name)
//         "MS_PHONE_TIMER"      the call timer, "00:42"
// Command 10002 to the call window opens the call history.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "device/device.h"
#include "device/screen/phone_screen.h"
#include "platform/telephony.h"

namespace orvane::device {

inline constexpr char16_t kPhoneProgram[] = u"\\Windows\\cprog.exe";
inline constexpr char16_t kPhoneWindowClass[] = u"Dialog";
inline constexpr char16_t kPhoneWindowTitle[] = u"Phone";
inline constexpr char16_t kPhoneWorkerClass[] = u"Worker";
inline constexpr char16_t kPhoneTextClass[] = u"MS_PHONE_TEXT";
inline constexpr char16_t kPhoneNameClass[] = u"MS_PHONE_NAME";
inline constexpr char16_t kCallLogWindowClass[] = u"MSClog";
inline constexpr uint32_t kCallHistoryCommand = 10002;

class PhoneApplication : public LineCallback {
 public:
  // UI thread. Not started yet.
  PhoneApplication(PhoneScreen& screen, Telephony& telephony, Device& device);
  ~PhoneApplication() override;
  PhoneApplication(const PhoneApplication&) = delete;
  PhoneApplication& operator=(const PhoneApplication&) = delete;

  // Starts the program: its windows (hidden) and its lines. Started again
  // (the shell's execute), it brings its call window up when a call is in
  // progress and the call history otherwise. False when the phone's lines
  // cannot be opened. UI thread.
  bool Start();
  bool running() const { return session_ != nullptr; }

  WindowHandle CallWindow() const { return dialog_; }
  // The line under the name from platform 5.0 ("MS_PHONE_TEXT"); before
  // it the one caller line.
  WindowHandle CallerTextWindow() const { return callerText_; }
  // The caller's name line: its own window from platform 5.0, the caller
  // line before it.
  WindowHandle CallerNameWindow() const { return callerName_; }
  WindowHandle CallLogWindow() const { return callLog_; }
  // Shows the call history (as command 10002 does).
  void ShowCallHistory();

  // Telephony thread: hands the event to the UI thread.
  void OnLineEvent(const LineEvent& event) override;

 private:
  struct Call {
    CallState state = CallState::Idle;
    bool incoming = true;
    std::u16string number;
    std::u16string shown;                   // the contact's name, the number, or "Unknown caller"
    std::u16string detail;                  // under the name: the number of a named caller
    std::optional<uint32_t> connectedTick;  // the clock's tick count when it connected
  };

  void CreateWindows();
  void Handle(const LineEvent& event);
  void Learn(CallHandle call, Call& entry);
  // The call the window is about: a ringing one first, then the one in progress.
  CallHandle Current() const;
  void Refresh();
  std::u16string TimerText(const Call& call) const;
  bool OnKey(uint8_t vk, uint32_t flags);
  int64_t CallWindowProcedure(const Message& message);
  int64_t CallLogProcedure(const Message& message);
  void ReloadCallLog();

  PhoneScreen& screen_;
  Telephony& telephony_;
  Device& device_;
  std::unique_ptr<ScreenWindowSystem> windows_;
  std::unique_ptr<TelephonySession> session_;
  std::shared_ptr<bool> alive_;
  uint32_t keyHook_ = 0;

  WindowHandle dialog_ = kNoWindow;
  WindowHandle state_ = kNoWindow;
  WindowHandle callerText_ = kNoWindow;
  WindowHandle callerName_ = kNoWindow;  // callerText_ before platform 5.0
  WindowHandle timer_ = kNoWindow;
  WindowHandle callLog_ = kNoWindow;
  WindowHandle callLogList_ = kNoWindow;
  class CallLogList;
  CallLogList* list_ = nullptr;  // owned by the window system

  std::map<CallHandle, Call> calls_;
  // Writes the call's name and the line under it.
  void ShowCaller(const Call& call);
  // The call whose caller text the window was given.
  CallHandle shownCall_ = 0;
  // Whether the phone took the press of Talk / End (and so its release).
  bool talkDown_ = false;
  bool endDown_ = false;
};

}  // namespace orvane::device
