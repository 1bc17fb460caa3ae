/*
 * OnLineEvent dispatches the session's events. Call-info events record the caller or connected
 * number and the call's direction in the shared CallTracking. Call-state events apply the phone
 * mode when a call is offered, start the in-call alerts on connect, and reset the tracking once
 * the call is idle or connected. Reply events set the event that the radio sequences wait on.
 * RunPostCallStep, which runs later on the UI thread, restores what the call changed and handles a
 * missed call.
 */
#include "telephony/line_monitor.h"

#include <chrono>
#include <thread>

#include "base/log.h"
#include "base/text.h"
#include "firewall/ring_settings.h"

namespace orvane {
namespace {

constexpr char kLineLog[] = "orvane.line";
constexpr size_t kMaxIdUnits = 259;

constexpr char16_t kPhoneStateKey[] = u"System\\State\\Phone";
constexpr char16_t kMissedCallCount[] = u"Missed Call Count";
constexpr char16_t kPhoneProgram[] = u"\\Windows\\cprog.exe";
constexpr uint32_t kPhoneCallHistoryCommand = 10002;

void Pause(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

std::u16string CallIdText(std::u16string_view id) {
  // Example: a 300-unit ID keeps its first 259 units; a shorter ID is kept whole.
  return std::u16string(id.substr(0, std::min(id.size(), kMaxIdUnits)));
}

void LineMonitor::OnLineEvent(const LineEvent& event) {
  LogDebug("orvane.telephony", "line event " + std::to_string(static_cast<int>(event.message)) +
                                   " call " + std::to_string(event.call) + " " +
                                   std::to_string(event.param1));
  switch (event.message) {
    case LineMessage::CallInfo:
      OnCallInfo(event);
      return;
    case LineMessage::CallState:
      OnCallState(event);
      return;
    case LineMessage::Reply:
      if (reply_) reply_->Set();
      return;
  }
}

void LineMonitor::OnCallInfo(const LineEvent& event) {
  // In the other modes no number reaches the firewall and no direction is recorded from call info.
  if (host_.CurrentCallMode() != CallMode::Normal || !session_) return;
  // A failed read leaves the fields of an empty record, as the phone's
  // zeroed buffer would.
  CallInfo info;
  if (!session_->GetCallInfo(event.call, &info)) info = CallInfo{};
  switch (event.param1) {
    case kCallInfoNumOwnersDecreased:
      // Deallocates the call once no owner is left.
      if (info.numOwners == 0) session_->Deallocate(event.call);
      return;
    case kCallInfoCallerId: {
      const std::u16string number = CallIdText(info.callerId);
      // The firewall runs only for the first caller-ID report of a call; later reports for the
      // same call find the direction already set to incoming. Clearing lastCallMissed stops a
      // pending reminder from alerting.
      if (tracking_.direction == kDirectionNone) host_.HandleCallerNumber(number, event.call);
      tracking_.direction = kDirectionIncoming;
      tracking_.unanswered = true;
      tracking_.lastCallMissed = false;
      return;
    }
    case kCallInfoConnectedId: {
      // Used only while the direction is unknown. For a voice call, the media mode stored here
      // equals kDirectionOutgoing.
      if (tracking_.direction != kDirectionNone) return;
      tracking_.direction = info.mediaMode;
      if (!(settings_.ShowCompany & kShowCalledArea) || info.connectedId.empty()) return;
      const std::u16string area = host_.AreaText(CallIdText(info.connectedId));
      if (!platform_.windows) return;
      const WindowHandle foreground = platform_.windows->Foreground();
      // Stored so that OnIdleSteps clears this window's title when the call ends.
      tracking_.titleWindow = foreground;
      platform_.windows->SetText(foreground, area);
      return;
    }
    default:
      return;
  }
}

void LineMonitor::SilenceRing() {
  if (platform_.registry) {
    ApplyRingSetting(*platform_.registry, std::nullopt, kScriptSilent, false, kRingToneKey);
  }
}

bool LineMonitor::DropCall(CallHandle call) {
  // Add comes first, so a second drop of the same handle returns false without touching the
  // session. A refused privilege change or drop is only logged, and the call stays in the list.
  if (!session_ || !tracking_.rejected.Add(call)) return false;
  const int32_t owner = session_->SetCallPrivilege(call, kPrivilegeOwner);
  const int32_t drop = session_->Drop(call);
  if (owner < 0 || drop < 0) {
    LogDebug("orvane.telephony", "dropping call " + std::to_string(call) + " failed: " +
                                     std::to_string(owner) + ", " + std::to_string(drop));
  }
  return true;
}

void LineMonitor::OnCallState(const LineEvent& event) {
  const auto state = static_cast<CallState>(event.param1);
  switch (state) {
    case CallState::Offering:
      // Set on every offering, whatever the mode.
      tracking_.lineRinging = true;
      switch (host_.CurrentCallMode()) {
        case CallMode::AllSilent:
          SilenceRing();
          // Clearing unanswered keeps the post-call step from reporting the call as missed.
          tracking_.unanswered = false;
          return;
        case CallMode::RejectAll:
          // The ring is silenced and unanswered cleared only when the call was dropped now; the
          // tray icon is shown on every offering in this mode.
          if (DropCall(event.call)) {
            tracking_.unanswered = false;
            SilenceRing();
          }
          if (settings_.TrayIcon) host_.ShowRejectedTrayIcon();
          return;
        case CallMode::Normal:
        case CallMode::Flight:
        case CallMode::SuperFlight:
          return;
      }
      return;
    case CallState::Connected: {
      // A connect seen before any info event reads the direction here; if the read fails, the
      // direction stays none and no in-call alert starts.
      if (tracking_.direction == kDirectionNone && session_) {
        CallInfo info;
        if (session_->GetCallInfo(event.call, &info)) tracking_.direction = info.mediaMode;
      }
      const uint32_t direction = tracking_.direction;
      const bool known = direction == kDirectionOutgoing || direction == kDirectionIncoming;
      if (known) host_.StartInCallAlerts(direction == kDirectionOutgoing);
      // The exchange makes only one of the connect or disconnect paths stop the preview.
      if (tracking_.ringPreviewPlaying.exchange(false)) StopRingPreview(platform_.sounds);
      if (known && (settings_.DeleteCallLog & kCallBackSoundOnConnect) &&
          !settings_.CallBackSound.empty() && platform_.registry &&
          StartRingPreview(*platform_.registry, platform_.sounds, settings_.CallBackSound, 0)) {
        tracking_.ringPreviewPlaying = true;
      }
      tracking_.unanswered = false;
      host_.SetSmsGate(false);
      if (known && (settings_.ShowCompany & kDisplayOffOnConnect)) host_.SwitchDisplayOff();
      // The idle steps also run on connect: handled, lineRinging, direction and the title are
      // reset, and the post-call timer starts 5 s after the connect. At that point unanswered is
      // already false, so no miss is reported.
      OnIdleSteps(event.call);
      return;
    }
    case CallState::Idle:
      OnIdleSteps(event.call);
      return;
    case CallState::Disconnected:
      // Only calls this program dropped are deallocated here. Because Remove fails on the later
      // idle report, each such call is deallocated once.
      if (tracking_.rejected.Remove(event.call) && session_) session_->Deallocate(event.call);
      host_.StopMinuteAlert();
      if (tracking_.ringPreviewPlaying.exchange(false)) StopRingPreview(platform_.sounds);
      // The SMS gate closes at connect and opens again at disconnect.
      host_.SetSmsGate(true);
      return;
    case CallState::Accepted:
    case CallState::DialTone:
    case CallState::Dialing:
    case CallState::RingBack:
    case CallState::Busy:
    case CallState::Proceeding:
    case CallState::OnHold:
      return;
  }
}

void LineMonitor::OnIdleSteps(CallHandle call) {
  host_.HideIncomingCall();
  if (tracking_.rejected.Remove(call) && session_) session_->Deallocate(call);
  // Cleared here so that the radio path may act on the next call.
  tracking_.handled = false;
  tracking_.lineRinging = false;
  host_.StartPostCallTimer();
  tracking_.direction = kDirectionNone;
  // The exchange clears the title once, even when the idle steps run at connect and again at idle.
  const WindowHandle title = tracking_.titleWindow.exchange(kNoWindow);
  if (title != kNoWindow && platform_.windows) platform_.windows->SetText(title, u"");
}

void LineMonitor::RunPostCallStep() {
  if (platform_.registry && platform_.files)
    RestoreAfterCall(*platform_.registry, *platform_.files);
  host_.ApplyPendingScheduleChange();
  // Still set means caller ID arrived and no connect, silence or drop cleared it afterwards.
  const bool missed = tracking_.unanswered;
  tracking_.lastCallMissed = missed;
  if (!missed) return;
  tracking_.unanswered = false;
  const std::optional<ActionSlots> slots = host_.LastCallSlots();
  const bool report = slots && slots->Has(kSlotReportMissed);
  const bool phoneAction = slots && slots->Has(kSlotPhoneAction);
  // The indication is cleared either for a reported miss with the pop-up on, or when the
  // phone-action slot is set.
  if ((settings_.PopUpAcceptDlg && report) || phoneAction) ClearMissedCallIndication();
  if (!report) return;
  if (settings_.AlertType != 0) host_.AddMissedCallReminder();
  if (settings_.PopUpAcceptDlg) host_.OpenMissedCallHistory();
}

void LineMonitor::ClearMissedCallIndication() {
  // Newer platforms clear the missed-call count in the registry; older ones go through the phone
  // application's window.
  if (platform_.info && IsPlatform5OrLater(platform_.info->Os())) {
    if (platform_.registry) {
      platform_.registry->CreateKey(Hive::CurrentUser, kPhoneStateKey, nullptr);
      platform_.registry->DeleteValue(Hive::CurrentUser, kPhoneStateKey, kMissedCallCount);
    }
    return;
  }
  // Older phones clear it when their call history is shown: open it through
  // the phone application and close it again.
  WindowSystem* windows = platform_.windows;
  if (!windows) return;
  WindowHandle phone = windows->FindWindow(u"Dialog", u"Phone");
  if (phone == kNoWindow) {
    if (platform_.shellUi) platform_.shellUi->Execute(kPhoneProgram, u"");
    // Waits up to 500 + 6 × 500 = 3500 ms for the window, blocking the calling thread.
    Pause(500);
    for (int i = 0; i < 6 && phone == kNoWindow; ++i) {
      Pause(500);
      phone = windows->FindWindow(u"Dialog", u"Phone");
    }
    if (phone == kNoWindow) {
      LogDebug(kLineLog, "the phone application's window did not appear");
      return;
    }
  }
  windows->Post(phone, wm::kCommand, kPhoneCallHistoryCommand, 0);
  WindowHandle log = windows->FindWindow(u"MSClog", std::nullopt);
  // Waits up to 3 s for the history window and closes it with OK if it appears; the phone window
  // is sent to the bottom and hidden either way.
  for (int i = 0; i < 6 && log == kNoWindow; ++i) {
    Pause(500);
    log = windows->FindWindow(u"MSClog", std::nullopt);
  }
  if (log != kNoWindow) windows->Send(log, wm::kCommand, wm::kIdOk, 0);
  windows->SetPosition(phone, InsertAfter::Bottom, {}, wm::kNoMove | wm::kNoSize);
  windows->Show(phone, wm::kHide);
}

}  // namespace orvane
