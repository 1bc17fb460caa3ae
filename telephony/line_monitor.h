// LineMonitor: the program's telephony callback. It sees every voice call on
// the lines the program opened and turns the phone's call events into the
// program's call road: the caller's number goes to the firewall, the phone
// modes reject or silence calls, the call's direction is recorded, the
// in-call alerts start and stop, the called number's area shows in the
// phone window's title during an outgoing call, and after each call the
// post-call step restores what the call changed and reports a missed call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "firewall/action_slots.h"
#include "platform/platform.h"
#include "profiles/call_mode.h"
#include "settings/app_settings.h"
#include "telephony/call_tracking.h"

namespace orvane {

// What the main window does for the monitor. The callback thread calls the
// first group; the post-call step (UI thread) the second.
class LineMonitorHost {
 public:
  virtual ~LineMonitorHost() = default;
  virtual CallMode CurrentCallMode() const = 0;
  // The caller's number of an incoming call arrived: run the firewall.
  virtual void HandleCallerNumber(std::u16string_view number, CallHandle call) = 0;
  virtual void StartInCallAlerts(bool outgoing) = 0;
  // Kills the per-minute alert's timer.
  virtual void StopMinuteAlert() = 0;
  virtual void HideIncomingCall() = 0;
  // Starts the post-call timer (5 s).
  virtual void StartPostCallTimer() = 0;
  // Shows the rejected-call picture as the tray icon (when it is on).
  virtual void ShowRejectedTrayIcon() = 0;
  virtual void SetSmsGate(bool open) = 0;
  virtual void SwitchDisplayOff() = 0;
  // The area description of a number; empty when none.
  virtual std::u16string AreaText(std::u16string_view number) = 0;

  virtual void ApplyPendingScheduleChange() = 0;
  // The action slots of the last call's match; none when it matched no rule.
  virtual std::optional<ActionSlots> LastCallSlots() = 0;
  virtual void AddMissedCallReminder() = 0;
  virtual void OpenMissedCallHistory() = 0;
};

class LineMonitor : public LineCallback {
 public:
  LineMonitor(const Platform& platform, const AppSettings& settings, CallTracking& tracking,
              LineMonitorHost& host)
      : platform_(platform), settings_(settings), tracking_(tracking), host_(host) {}

  // The session whose events this monitor receives (set once it exists).
  void SetSession(TelephonySession* session) { session_ = session; }
  // Set on every telephony reply (the radio sequences wait on it).
  void SetReplyEvent(std::shared_ptr<Event> event) { reply_ = std::move(event); }

  void OnLineEvent(const LineEvent& event) override;

  // Timer 4: five seconds after a call went idle or connected.
  void RunPostCallStep();

  // Takes the call over and drops it, once: true when it was dropped now.
  bool DropCall(CallHandle call);
  // Silences the ring of the call in progress.
  void SilenceRing();

 private:
  void OnCallInfo(const LineEvent& event);
  void OnCallState(const LineEvent& event);
  void OnIdleSteps(CallHandle call);
  void ClearMissedCallIndication();

  Platform platform_;
  const AppSettings& settings_;
  CallTracking& tracking_;
  LineMonitorHost& host_;
  TelephonySession* session_ = nullptr;
  std::shared_ptr<Event> reply_;
};

// Text of a caller or connected ID as the program keeps it: at most 259
// code units.
std::u16string CallIdText(std::u16string_view id);

}  // namespace orvane
