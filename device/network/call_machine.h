// The life of one call on the network, as a pure state machine: a phase,
// what the caller hears, how the call ended. The network feeds it the
// inputs (the phone answers, the caller gives up, ...) and tells everyone
// about the state it returns; nothing else changes a call.
#pragma once

#include <optional>
#include <string>

#include "platform/telephony.h"

namespace orvane::device {

enum class CallDirection : uint8_t { Incoming, Outgoing };

enum class CallPhase : uint8_t {
  Dialing,    // outgoing: the network is setting the call up
  RingBack,   // outgoing: the called phone rings
  Offering,   // incoming: the phone rings
  Waiting,    // incoming while another call is in progress: offered as a waiting call
  Connected,  // talking
  OnHold,     // held while another call is connected
  Ended,      // over (or, for a call that never reached the phone, never began)
};

// For an incoming call what the caller hears; for an outgoing call what the
// phone's user (the caller then) hears.
enum class CallerHears : uint8_t {
  Nothing,                  // an outgoing call being set up
  Ringing,                  // the ring-back tone
  Connected,                // the other side
  OnHold,                   // the held-call tone
  BusyTone,                 // rejected without busy forwarding
  NotExistAnnouncement,     // the operator: the number does not exist
  SwitchedOffAnnouncement,  // the operator: the phone is switched off
  Forwarded,                // the call went on to another number
  HungUp,                   // the caller hung up himself
  CallEnded,                // the other side ended the call
};

// How a call ended.
enum class CallEnd : uint8_t {
  None,             // not ended
  RejectedByPhone,  // dropped while it rang: the network treats the phone as busy
  EndedByPhone,     // hung up by the phone after it was connected, or an outgoing call cancelled
  EndedByRemote,    // the other side hung up
  CallerGaveUp,     // rang until the caller gave up
  NoService,        // never reached the phone: radio off or not registered
  RadioLost,        // the radio went off or the phone left the network during the call
  Transferred,      // the phone sent the ringing call on to another number
  NetworkBusy,      // never offered: the phone already had a call ringing or two calls
};

// What decides where a rejected caller goes: the busy forwarding in force
// and the two numbers whose subscribers hear the operator's announcements.
struct ForwardingRule {
  std::u16string busyNumber;  // empty: no busy forwarding
  std::u16string notExistNumber;
  std::u16string powerOffNumber;
};

enum class CallInput : uint8_t {
  PhoneAnswers,    // answer a ringing or waiting call, or take back a held one
  PhoneHolds,      // put the connected call on hold (the phone answers another)
  PhoneEnds,       // reject a ringing call, cancel an outgoing one, hang up a connected one
  PhoneTransfers,  // send a ringing call on to another number
  RemoteAlerting,  // outgoing: the called phone starts ringing
  RemoteAnswers,   // outgoing: the called party answers
  RemoteEnds,      // the other side hangs up
  CallerGivesUp,   // incoming: the caller stops waiting for an answer
  RadioLost,       // the radio went off or the phone left the network
  OthersEnded,     // a waiting call is now the only call: it rings as an ordinary one
};

struct CallMachineState {
  CallDirection direction = CallDirection::Incoming;
  CallPhase phase = CallPhase::Offering;
  bool answered = false;  // was connected at some time
  CallerHears hears = CallerHears::Ringing;
  std::u16string forwardedTo;  // with Forwarded and the announcements: where the call went
  CallEnd end = CallEnd::None;
  DisconnectMode disconnect = DisconnectMode::Normal;  // with Ended
};

// The state of a new call: an incoming one rings (Offering, or Waiting when
// the phone has another call); an outgoing one is being dialled.
CallMachineState NewIncomingCall(bool phoneHasOtherCall);
CallMachineState NewOutgoingCall();
// An incoming call that never reaches the phone, with what its caller hears:
// the operator's "switched off" without service, the busy rules when the
// network finds the phone busy.
CallMachineState UnreachedCall(CallEnd why, const ForwardingRule& rule);

// The next state, or nullopt when the input means nothing in this phase
// (answering a connected call, ending an ended one, ...). `rule` is used
// when the phone rejects a call; `transferTo` when it transfers one.
std::optional<CallMachineState> NextCallState(const CallMachineState& state, CallInput input,
                                              const ForwardingRule& rule,
                                              std::u16string_view transferTo = {});

// What a caller sent to `number` hears: the announcements of the two
// special numbers, otherwise the forward itself.
CallerHears HearsWhenSentTo(std::u16string_view number, const ForwardingRule& rule);

// Names for status listings: "dialing", "ring-back", "offering", "waiting",
// "connected", "on hold", "ended".
const char* CallPhaseName(CallPhase phase);
// "nothing", "ringing", "connected", "on hold", "busy tone", "announcement:
// the number does not exist", "announcement: the phone is switched off",
// "forwarded", "hung up", "call ended".
const char* CallerHearsText(CallerHears hears);
// "", "rejected", "ended by the phone", "ended by the other side", "caller
// gave up", "no service", "radio lost", "transferred", "network busy".
const char* CallEndText(CallEnd end);

// Two phone numbers are the same when they agree after spaces, hyphens,
// dots and brackets are dropped.
bool SameNumber(std::u16string_view a, std::u16string_view b);

}  // namespace orvane::device
