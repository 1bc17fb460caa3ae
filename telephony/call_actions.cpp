/*
 * Acts on an incoming call once its number is known. Both entry paths, HandleCallerNumber for
 * telephony and HandleRadioCaller for the radio, classify the number through the rule store. Each
 * claims the shared tracking->handled flag with an atomic exchange, so only the first path to
 * arrive acts. Each stores the match under matchMutex_ for LastMatch and RunActionSlot. Then it
 * runs the slots through RunSlotOnMatch, writes a history entry and notifies the host. Ring
 * changes go through ApplyRingSetting on the registry.
 */
#include "telephony/call_actions.h"

#include <chrono>
#include <thread>

#include "base/log.h"
#include "base/text.h"
#include "callerid/number_rules.h"
#include "firewall/ring_settings.h"
#include "resources/string_table.h"
#include "telephony/alert_primitives.h"
#include "telephony/line_monitor.h"

namespace orvane {
namespace {

constexpr char kFirewallLog[] = "orvane.firewall";
// The answered call is held this long, 2000 ms, before being dropped. The calling thread blocks
// meanwhile.
constexpr int kAnswerThenHangUpDelayMs = 2000;

}  // namespace

std::u16string HistoryReason(const DecidingRule& rule) {
  return DecidingRuleText(rule);
}

CallMatch CallActions::LastMatch() const {
  std::lock_guard lock(matchMutex_);
  return match_;
}

// Sets the ring script to silent without touching the sound file.
void CallActions::SilenceRing() {
  if (c_.platform.registry) {
    ApplyRingSetting(*c_.platform.registry, std::nullopt, kScriptSilent, false, kRingToneKey);
  }
}

void CallActions::HandleCallerNumber(std::u16string_view number, CallHandle call) {
  // Taking the flag first keeps the radio path from acting meanwhile.
  if (c_.tracking->handled.exchange(true)) return;
  CallMatch match;
  match.rawNumber = number;
  std::u16string cleaned(number);
  // ClassifyNumber may rewrite the number, so the raw form is kept separately for the caller
  // window.
  c_.rules->ClassifyNumber(&cleaned, &match);
  match.number = cleaned;
  LogDebug("orvane.calls", "caller " + ToUtf8(cleaned) + ": " + DescribeDecidingRule(match.rule));
  {
    std::lock_guard lock(matchMutex_);
    match_ = match;
  }
  // The program's own history keeps every call it classified with the rule
  // that decided, so a user can always see why a call rang or was blocked.
  const bool hangsUp =
      match.actions && match.actions->Has(kSlotPhoneAction) &&
      match.actions->Code(kSlotPhoneAction) != static_cast<char16_t>(PhoneAction::Answer);
  // A phone action other than Answer records the call as missed; answered or unmatched calls are
  // recorded as incoming.
  AddMissedEntry(match.number,
                 match.contact ? match.contact->name : LookupContactName(match.number), match.rule,
                 hangsUp ? kCallMissed : kCallIncoming);
  if (c_.host) c_.host->RefreshHistoryWindow();
  if (!match.actions) return;  // no rule applies
  const ActionSlots& slots = *match.actions;
  // A phone action ends the slot sequence: volume, ring type and caller window are skipped, and
  // only vibration and the SMS reply follow.
  if (slots.Has(kSlotPhoneAction)) {
    RunSlotOnMatch(kSlotPhoneAction, call, match);
    if (slots.Code(kSlotRingType) == static_cast<char16_t>(RingType::Vibrate)) {
      Vibrate(c_.platform, c_.settings->AlertLength, c_.settings->VibrateWay);
    }
    RunSlotOnMatch(kSlotSmsReply, call, match);
    if (slots.Code(kSlotPhoneAction) != static_cast<char16_t>(PhoneAction::Answer) &&
        c_.settings->TrayIcon && c_.host) {
      c_.host->ShowRejectedTrayIcon();
    }
    return;
  }
  // The order of this list is the order the actions take effect.
  for (int index : {kSlotRingVolume, kSlotRingType, kSlotCallerWindow, kSlotSmsReply}) {
    if (slots.Has(index)) RunSlotOnMatch(index, call, match);
  }
  // A contact's own ring sound applies only when the match is not a number rule and the rule sets
  // no ring type. The script is left unchanged.
  if (match.kind != kMatchNumberRule && !slots.Has(kSlotRingType) && match.contact &&
      !match.contact->ringSound.empty() && c_.platform.registry) {
    ApplyRingSetting(*c_.platform.registry, std::u16string_view(match.contact->ringSound),
                     kScriptUnchanged, false, kRingToneKey);
  }
}

void CallActions::RunActionSlot(int index, CallHandle call) {
  RunSlotOnMatch(index, call, LastMatch());
}

void CallActions::RunSlotOnMatch(int index, CallHandle call, const CallMatch& match) {
  if (!match.actions) return;
  const ActionSlots& slots = *match.actions;
  switch (index) {
    case kSlotPhoneAction: {
      // An empty text is code 0, hang up (the blacklist's default).
      if (!slots.Text(kSlotPhoneAction)) return;
      switch (slots.Code(kSlotPhoneAction)) {
        case static_cast<char16_t>(PhoneAction::HangUp):
          SilenceRing();
          if (c_.line) c_.line->DropCall(call);
          return;
        case static_cast<char16_t>(PhoneAction::Answer):
          SilenceRing();
          if (c_.telephony) c_.telephony->Answer(call);
          return;
        case static_cast<char16_t>(PhoneAction::AnswerThenHangUp):
          SilenceRing();
          AnswerThenHangUp(call);
          return;
        default:
          return;
      }
    }
    case kSlotCallerWindow: {
      if (!c_.display) return;
      const std::u16string skin =
          slots.Text(kSlotCallerWindow) ? *slots.Text(kSlotCallerWindow) : std::u16string();
      // Only the standard-picture skin on platform 5 or later changes the description format.
      const bool standardOn5 = skin == kStandardPicture && c_.platform.info &&
                               IsPlatform5OrLater(c_.platform.info->Os());
      const std::u16string* photo = slots.Text(kSlotPhoto);
      // The contact's picture counts only when its flag is set; otherwise 0 means none.
      const int32_t picture = match.contact && (match.contact->flags & kContactHasPicture)
                                  ? match.contact->pictureId
                                  : 0;
      c_.display->ShowIncomingCall(skin, BuildDescription(match, standardOn5), match.name,
                                   photo ? *photo : std::u16string(), picture);
      return;
    }
    case kSlotRingType: {
      const char16_t code = slots.Code(kSlotRingType);
      if (code == 0 || !c_.platform.registry) return;
      Registry& registry = *c_.platform.registry;
      if (code == static_cast<char16_t>(RingType::Vibrate)) {
        ApplyRingSetting(registry, std::nullopt, kScriptVibrate, false, kRingToneKey);
        return;
      }
      if (code == static_cast<char16_t>(RingType::Silent)) {
        ApplyRingSetting(registry, std::nullopt, kScriptSilent, false, kRingToneKey);
        return;
      }
      // The contact's ring sound takes precedence over the slot's sound. The slot's sound is used
      // only when the contact has none.
      std::u16string file = match.contact ? match.contact->ringSound : std::u16string();
      if (file.empty()) {
        const std::u16string* sound = slots.Text(kSlotRingSound);
        if (!sound || sound->empty()) return;
        if (*sound == kSpeakNumber) {
          SilenceRing();
          const auto voice = c_.voice ? c_.voice->Get() : nullptr;
          if (voice && voice->loaded() && c_.platform.files) {
            voice->BuildSpokenNumber(*c_.platform.files, match.number);
          }
          if (StartRingPreview(registry, c_.platform.sounds, std::u16string_view(kSpokenNumberFile),
                               code - 1)) {
            c_.tracking->ringPreviewPlaying = true;
          }
          return;
        }
        if (*sound == kRandomRing) {
          if (!c_.ringSounds || !c_.platform.clock) return;
          // The tick count picks the file, so the random choice varies from call to call. An empty
          // pick leaves the ring setting as it was.
          file = c_.ringSounds->Pick(c_.platform.clock->TickCount());
          if (file.empty()) return;
        } else {
          file = *sound;
        }
      }
      ApplyRingSetting(registry, std::u16string_view(file), code - 1, false, kRingToneKey);
      return;
    }
    case kSlotSmsReply:
      QueueReply(match);
      return;
    case kSlotRingVolume: {
      const char16_t code = slots.Code(kSlotRingVolume);
      // The same offset as ring type: code 0 changes nothing, and code N sets volume N-1.
      if (code != 0 && c_.platform.registry) SetRingVolume(*c_.platform.registry, code - 1);
      return;
    }
    default:
      return;
  }
}

void CallActions::AnswerThenHangUp(CallHandle call) {
  if (c_.telephony) c_.telephony->Answer(call);
  std::this_thread::sleep_for(std::chrono::milliseconds(kAnswerThenHangUpDelayMs));
  if (c_.line) c_.line->DropCall(call);
}

void CallActions::QueueReply(const CallMatch& match) {
  const std::u16string* text = match.actions ? match.actions->Text(kSlotSmsReply) : nullptr;
  // Nothing is queued without a running SMS sender, a known number and a non-empty reply text.
  if (!c_.sms || !c_.sms->running() || match.number.empty() || !text || text->empty()) return;
  c_.sms->QueueSms(match.number, *text);
}

std::u16string CallActions::BuildDescription(const CallMatch& match,
                                             bool standardSkinOnPlatform5) const {
  // On the standard skin of platform 5 the parts share one line; otherwise each part is on its own
  // line.
  const std::u16string separator = standardSkinOnPlatform5 ? u" " : u"\n";
  std::u16string text;
  if (c_.settings->ShowNumber && !standardSkinOnPlatform5 && !match.rawNumber.empty()) {
    text += match.rawNumber + separator;
  }
  if (match.contact) {
    const uint32_t show = c_.settings->ShowCompany;
    bool added = false;
    // The parts are each followed by a space, but the job title has none. For example, a company
    // "C" with a job title "T" gives "C T", then the separator. A company alone leaves "C " plus
    // the separator.
    if ((show & kShowCompanyName) && !match.contact->company.empty()) {
      text += match.contact->company + u" ";
      added = true;
    }
    if ((show & kShowDepartment) && !match.contact->department.empty()) {
      text += match.contact->department + u" ";
      added = true;
    }
    if ((show & kShowJobTitle) && !match.contact->jobTitle.empty()) {
      text += match.contact->jobTitle;
      added = true;
    }
    if (added) text += separator;
  }
  // The area is appended last, with no separator after it.
  if (c_.settings->ShowArea && c_.areas) text += c_.areas->LookupArea(match.number);
  return text;
}

std::u16string CallActions::LookupContactName(std::u16string_view number) {
  if (!c_.contacts) return {};
  std::u16string cleaned(number);
  // The number is cleaned the same way as the lookup key, and the returned length is passed along
  // with it.
  const int length = CleanNumber(&cleaned);
  // The contact directory's own lock is held for the lookup and the copy of the name.
  std::lock_guard lock(c_.contacts->Lock());
  const Contact* contact = c_.contacts->FindContactByNumber(cleaned, length);
  return contact ? contact->name : std::u16string();
}

void CallActions::AddMissedEntry(std::u16string_view number, std::u16string_view name,
                                 const DecidingRule& rule, int kind) {
  if (!c_.callLog || !c_.platform.clock) return;
  CallEntry entry;
  entry.start = entry.end = c_.platform.clock->NowUtc();
  entry.kind = kind;
  entry.connected = kind != kCallMissed;  // the flags know no unconnected incoming call
  entry.number = number;
  entry.name = name;
  entry.reason = HistoryReason(rule);
  c_.callLog->AddHistoryEntry(entry);
}

void CallActions::HandleRadioCaller(std::u16string_view number, CallMode mode) {
  switch (mode) {
    case CallMode::Normal: {
      // When the telephony lines are open and not ringing, this path leaves the call alone, as it
      // does once either path has handled it.
      if ((c_.tracking->linesOpen && !c_.tracking->lineRinging) || c_.tracking->handled) return;
      CallMatch match;
      match.rawNumber = number;
      std::u16string cleaned(number);
      c_.rules->ClassifyNumber(&cleaned, &match);
      // The radio path acts only on a hang-up rule. Every other rule waits for the telephony path.
      if (!match.actions || !match.actions->Has(kSlotPhoneAction) ||
          match.actions->Code(kSlotPhoneAction) != static_cast<char16_t>(PhoneAction::HangUp)) {
        return;
      }
      // The ring is silenced before the flag is claimed, so it goes quiet even if the telephony
      // path wins.
      SilenceRing();
      // The telephony path may have taken the call in the meantime.
      if (c_.tracking->handled.exchange(true)) return;
      match.number = cleaned;
      {
        std::lock_guard lock(matchMutex_);
        match_ = match;
      }
      if (c_.radio) c_.radio->HangUp();
      if (match.actions->Code(kSlotRingType) == static_cast<char16_t>(RingType::Vibrate)) {
        Vibrate(c_.platform, c_.settings->AlertLength, c_.settings->VibrateWay);
      }
      // The radio path has no call handle, so 0 is passed; the SMS slot does not use it.
      RunSlotOnMatch(kSlotSmsReply, 0, match);
      if (c_.settings->TrayIcon && c_.host) c_.host->ShowRejectedTrayIcon();
      // The default kind records the call as missed.
      AddMissedEntry(match.number,
                     match.contact ? match.contact->name : LookupContactName(match.number),
                     match.rule);
      if (c_.host) {
        c_.host->RefreshHistoryWindow();
        c_.host->StartPostCallTimer();
      }
      return;
    }
    case CallMode::RejectAll:
      // Once per ringing call: the radio reports a caller twice (caller ID
      // and call progress), and the history keeps each call once.
      if (!c_.tracking->radioRinging.exchange(false)) return;
      if (c_.radio) c_.radio->HangUp();
      // An empty DecidingRule is recorded because no rule decided; the mode did.
      AddMissedEntry(number, LookupContactName(number), DecidingRule{});
      if (c_.host) c_.host->RefreshHistoryWindow();
      if (c_.settings->TrayIcon && c_.host) c_.host->ShowRejectedTrayIcon();
      return;
    case CallMode::AllSilent:
    case CallMode::Flight:
    case CallMode::SuperFlight:
      return;
  }
}

void CallActions::CheckCallLogRecord(RecordId record) {
  if (!c_.callLog) return;
  const std::optional<std::u16string> number = c_.callLog->ReadNumber(record, kPhoneCallLog);
  if (!number) return;
  std::u16string cleaned = *number;
  CallMatch match;
  c_.rules->ClassifyNumber(&cleaned, &match);
  // The record is removed only when the matched rule has the delete-from-log slot. The history
  // window is refreshed either way.
  if (match.actions && match.actions->Has(kSlotDeleteFromLog)) {
    if (!c_.callLog->DeleteEntry(record, kPhoneCallLog)) {
      LogDebug(kFirewallLog,
               "a call of " + ToUtf8(*number) + " could not be deleted from the call log");
    }
  }
  if (c_.host) c_.host->RefreshHistoryWindow();
}

bool CallActions::SetUnavailableMode(UnavailableMode mode) {
  if (!c_.radio || !c_.radio->initialized()) return false;
  switch (mode) {
    // Busy removes any busy forwarding. The other two modes forward busy calls to the number
    // stored for that mode.
    case UnavailableMode::Busy:
      c_.radio->RemoveBusyForwarding();
      break;
    case UnavailableMode::NotExist:
      c_.radio->SetBusyForwarding(c_.settings->NotExistNumber);
      break;
    case UnavailableMode::SwitchedOff:
      c_.radio->SetBusyForwarding(c_.settings->PowerOffNumber);
      break;
  }
  // The mode is stored only after the radio has been told.
  c_.settings->HangupMode = static_cast<uint32_t>(mode);
  return true;
}

}  // namespace orvane
