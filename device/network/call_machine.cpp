/*
 * Computes each call's next state as a pure function: NextCallState copies the state it is given,
 * checks that the input fits the current phase, and returns the changed copy or nullopt, so the
 * caller keeps the state and feeds it back. Rejections, transfers and busy unreached calls go
 * through SendOn, which asks HearsWhenSentTo whether the target is one of the rule's announcement
 * numbers, compared by SameNumber. No state lives here between calls. The name functions turn the
 * enums into status-listing text.
 */
#include "device/network/call_machine.h"

namespace orvane::device {
namespace {

// Waiting counts as ringing too, so answering, rejecting, transferring and giving up treat a
// waiting call like one that rings.
bool IsRinging(CallPhase phase) {
  return phase == CallPhase::Offering || phase == CallPhase::Waiting;
}
bool IsOutgoingSetup(CallPhase phase) {
  return phase == CallPhase::Dialing || phase == CallPhase::RingBack;
}
bool IsTalking(CallPhase phase) {
  return phase == CallPhase::Connected || phase == CallPhase::OnHold;
}

// Only space, hyphen, dot and round brackets are dropped; a plus sign and letters stay, so "+1
// (555) 010-0000" becomes "+15550100000".
std::u16string WithoutSeparators(std::u16string_view number) {
  std::u16string out;
  for (const char16_t c : number) {
    if (c == u' ' || c == u'-' || c == u'.' || c == u'(' || c == u')') continue;
    out.push_back(c);
  }
  return out;
}

// Sets all four ending fields together; direction, answered and forwardedTo keep whatever the
// state already had.
CallMachineState Ended(CallMachineState s, CallEnd end, CallerHears hears, DisconnectMode mode) {
  s.phase = CallPhase::Ended;
  s.end = end;
  s.hears = hears;
  s.disconnect = mode;
  return s;
}

// A rejected or transferred caller goes to `number` (none: the busy tone).
CallMachineState SendOn(CallMachineState s, CallEnd end, std::u16string_view number,
                        const ForwardingRule& rule, DisconnectMode mode) {
  // No target means the busy tone, and forwardedTo is left untouched.
  if (number.empty()) return Ended(std::move(s), end, CallerHears::BusyTone, mode);
  // Example: a busy number of "555-0100" with powerOffNumber "5550100" gives
  // SwitchedOffAnnouncement, and forwardedTo still records "555-0100".
  s = Ended(std::move(s), end, HearsWhenSentTo(number, rule), mode);
  s.forwardedTo = number;
  return s;
}

}  // namespace

bool SameNumber(std::u16string_view a, std::u16string_view b) {
  return WithoutSeparators(a) == WithoutSeparators(b);
}

CallerHears HearsWhenSentTo(std::u16string_view number, const ForwardingRule& rule) {
  // An empty rule number never matches, so an unset announcement number cannot claim a forward;
  // not-exist is tested first and wins when a number equals both.
  if (!rule.notExistNumber.empty() && SameNumber(number, rule.notExistNumber)) {
    return CallerHears::NotExistAnnouncement;
  }
  if (!rule.powerOffNumber.empty() && SameNumber(number, rule.powerOffNumber)) {
    return CallerHears::SwitchedOffAnnouncement;
  }
  return CallerHears::Forwarded;
}

CallMachineState NewIncomingCall(bool phoneHasOtherCall) {
  CallMachineState s;
  s.direction = CallDirection::Incoming;
  s.phase = phoneHasOtherCall ? CallPhase::Waiting : CallPhase::Offering;
  s.hears = CallerHears::Ringing;
  return s;
}

CallMachineState NewOutgoingCall() {
  CallMachineState s;
  s.direction = CallDirection::Outgoing;
  s.phase = CallPhase::Dialing;
  s.hears = CallerHears::Nothing;
  return s;
}

CallMachineState UnreachedCall(CallEnd why, const ForwardingRule& rule) {
  // Starts from a plain ringing incoming call; NetworkBusy follows the busy forwarding with the
  // Busy disconnect, and every other reason ends with the switched-off announcement and
  // Unavailable.
  CallMachineState s = NewIncomingCall(false);
  if (why == CallEnd::NetworkBusy) {
    return SendOn(std::move(s), why, rule.busyNumber, rule, DisconnectMode::Busy);
  }
  return Ended(std::move(s), why, CallerHears::SwitchedOffAnnouncement,
               DisconnectMode::Unavailable);
}

std::optional<CallMachineState> NextCallState(const CallMachineState& state, CallInput input,
                                              const ForwardingRule& rule,
                                              std::u16string_view transferTo) {
  const CallPhase phase = state.phase;
  const bool incoming = state.direction == CallDirection::Incoming;
  // Edits a copy; the given state is never changed, even when the input is refused.
  CallMachineState s = state;
  switch (input) {
    case CallInput::PhoneAnswers:
      // Also takes back a held call; answered becomes true whether or not it already was.
      if (!IsRinging(phase) && phase != CallPhase::OnHold) return std::nullopt;
      s.phase = CallPhase::Connected;
      s.answered = true;
      s.hears = CallerHears::Connected;
      return s;
    case CallInput::PhoneHolds:
      if (phase != CallPhase::Connected) return std::nullopt;
      s.phase = CallPhase::OnHold;
      s.hears = CallerHears::OnHold;
      return s;
    case CallInput::PhoneEnds:
      // A ringing call is handled before the general check: it goes to the busy number, or to the
      // busy tone when none is set.
      if (IsRinging(phase)) {
        return SendOn(std::move(s), CallEnd::RejectedByPhone, rule.busyNumber, rule,
                      DisconnectMode::Normal);
      }
      if (!IsOutgoingSetup(phase) && !IsTalking(phase)) return std::nullopt;
      // The phone's user is the caller on an outgoing call, so from that side the call was hung
      // up; on an incoming call the caller hears the call ended.
      return Ended(std::move(s), CallEnd::EndedByPhone,
                   incoming ? CallerHears::CallEnded : CallerHears::HungUp, DisconnectMode::Normal);
    case CallInput::PhoneTransfers:
      // Only a ringing call with a non-empty target can be transferred.
      if (!IsRinging(phase) || transferTo.empty()) return std::nullopt;
      return SendOn(std::move(s), CallEnd::Transferred, transferTo, rule,
                    DisconnectMode::Forwarded);
    case CallInput::RemoteAlerting:
      if (phase != CallPhase::Dialing) return std::nullopt;
      s.phase = CallPhase::RingBack;
      s.hears = CallerHears::Ringing;
      return s;
    case CallInput::RemoteAnswers:
      if (!IsOutgoingSetup(phase)) return std::nullopt;
      s.phase = CallPhase::Connected;
      s.answered = true;
      s.hears = CallerHears::Connected;
      return s;
    case CallInput::RemoteEnds:
      // Accepted in every phase but Ended, including an outgoing call still dialling.
      if (phase == CallPhase::Ended) return std::nullopt;
      return Ended(std::move(s), CallEnd::EndedByRemote,
                   incoming ? CallerHears::HungUp : CallerHears::CallEnded, DisconnectMode::Normal);
    case CallInput::CallerGivesUp:
      if (!IsRinging(phase)) return std::nullopt;
      return Ended(std::move(s), CallEnd::CallerGaveUp, CallerHears::HungUp,
                   DisconnectMode::NoAnswer);
    case CallInput::RadioLost:
      if (phase == CallPhase::Ended) return std::nullopt;
      // A call still ringing leaves its caller with the switched-off announcement; any later phase
      // just ends.
      return Ended(std::move(s), CallEnd::RadioLost,
                   IsRinging(phase) ? CallerHears::SwitchedOffAnnouncement : CallerHears::CallEnded,
                   DisconnectMode::Unavailable);
    case CallInput::OthersEnded:
      // Only a waiting call becomes an ordinary ringing one; what the caller hears stays Ringing.
      if (phase != CallPhase::Waiting) return std::nullopt;
      s.phase = CallPhase::Offering;
      return s;
  }
  // Reached only for a value outside the enum's named inputs.
  return std::nullopt;
}

const char* CallPhaseName(CallPhase phase) {
  switch (phase) {
    case CallPhase::Dialing:
      return "dialing";
    case CallPhase::RingBack:
      return "ring-back";
    case CallPhase::Offering:
      return "offering";
    case CallPhase::Waiting:
      return "waiting";
    case CallPhase::Connected:
      return "connected";
    case CallPhase::OnHold:
      return "on hold";
    case CallPhase::Ended:
      return "ended";
  }
  // An unnamed phase value gives an empty name.
  return "";
}

const char* CallerHearsText(CallerHears hears) {
  switch (hears) {
    case CallerHears::Nothing:
      return "nothing";
    case CallerHears::Ringing:
      return "ringing";
    case CallerHears::Connected:
      return "connected";
    case CallerHears::OnHold:
      return "on hold";
    case CallerHears::BusyTone:
      return "busy tone";
    case CallerHears::NotExistAnnouncement:
      return "announcement: the number does not exist";
    case CallerHears::SwitchedOffAnnouncement:
      return "announcement: the phone is switched off";
    case CallerHears::Forwarded:
      return "forwarded";
    case CallerHears::HungUp:
      return "hung up";
    case CallerHears::CallEnded:
      return "call ended";
  }
  return "";
}

const char* CallEndText(CallEnd end) {
  switch (end) {
    case CallEnd::None:
      // A call that has not ended has no end text, the same empty string an unnamed value gets.
      return "";
    case CallEnd::RejectedByPhone:
      return "rejected";
    case CallEnd::EndedByPhone:
      return "ended by the phone";
    case CallEnd::EndedByRemote:
      return "ended by the other side";
    case CallEnd::CallerGaveUp:
      return "caller gave up";
    case CallEnd::NoService:
      return "no service";
    case CallEnd::RadioLost:
      return "radio lost";
    case CallEnd::Transferred:
      return "transferred";
    case CallEnd::NetworkBusy:
      return "network busy";
  }
  return "";
}

}  // namespace orvane::device
