// What the phone's network shows of itself: its calls and the radio's state.
// Snapshots are copies; they never change after they were taken.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device/network/call_machine.h"
#include "platform/clock.h"
#include "platform/telephony.h"

namespace orvane::device {

// The network's identifier of a call; never 0, never reused while the phone
// runs. The telephony service uses it as the call handle.
using CallId = uint32_t;

struct CallSnapshot {
  CallId id = 0;
  uint32_t line = 0;      // the line device (0 ...) the call is on
  std::u16string number;  // the other side's number; empty when withheld
  bool withheld = false;
  CallMachineState state;
  // When it started ringing, or was dialled. 0 in the event that first tells
  // of an incoming call: the network reads the clock just after telling.
  FileTime startUtc = 0;
  FileTime connectedUtc = 0;  // 0: never connected
  FileTime endUtc = 0;        // 0: not over

  CallDirection direction() const { return state.direction; }
  CallPhase phase() const { return state.phase; }
  bool ended() const { return state.phase == CallPhase::Ended; }
  // False for a call the phone never saw (no service, network busy).
  bool reachedPhone() const {
    return state.end != CallEnd::NoService && state.end != CallEnd::NetworkBusy;
  }
  // Talking time: from connecting to its end (or to nowUtc while it lasts); 0 when never connected.
  uint64_t TalkMs(FileTime nowUtc) const;
};

// The operator of the network the phone lives on.
struct OperatorInfo {
  std::u16string longName = u"China Mobile";
  std::u16string shortName = u"CMCC";
  std::u16string numeric = u"46000";
};

enum class Registration : uint8_t {
  Registered,    // on the operator's network: calls and messages work
  Searching,     // a manual selection of an operator the phone cannot find
  Deregistered,  // told to leave the network
  RadioOff,      // the radio is not at full power
};
// "registered", "searching", "deregistered", "radio off".
const char* RegistrationName(Registration registration);

struct RadioStatus {
  EquipmentState equipment = EquipmentState::Full;
  Registration registration = Registration::Registered;
  // How the phone picks its network, and the operator of a manual selection.
  RegisterMode selection = RegisterMode::Automatic;
  std::u16string manualOperator;
  OperatorInfo network;
  int signalBars = 0;             // 0 ... 5; 0 without service
  std::u16string busyForwarding;  // empty: none

  bool InService() const { return registration == Registration::Registered; }
};

struct NetworkStatus {
  FileTime nowUtc = 0;
  // The calls in progress, then the latest ended ones, each group oldest first.
  std::vector<CallSnapshot> calls;
  RadioStatus radio;
};

}  // namespace orvane::device
