// The phone's telephony service over its network: sessions of programs that
// open the phone's line devices as owner and/or monitor and hear of every
// call on them.
//
// For each session and call the events come in this order, on the
// session's own dispatch thread:
//   incoming:  CallState Offering (param3: the session's privilege), then
//              CallInfo kCallInfoCallerId, also for a withheld caller (the
//              caller ID then reads empty: the network has delivered all it
//              will deliver, and programs treat an empty number as withheld);
//   outgoing:  CallState Dialing (param3: privilege), CallInfo
//              kCallInfoConnectedId, CallState RingBack;
//   then:      CallState Connected / OnHold as they happen, and at the end
//              CallState Disconnected (param2: DisconnectMode) followed by
//              CallState Idle.
// A waiting call (offered while another call is in progress) is offered
// like any other. The reply of a request comes after the events of the
// change it made. Sessions that know a call hear kCallInfoNumOwnersIncreased
// / Decreased when another session becomes or stops being its owner
// (SetCallPrivilege, Deallocate, closing a line or the session).
//
// A session sees the calls that start on its open lines after it opened
// them. It keeps the handles of ended calls until it deallocates them, at
// most kKeptIdleCalls of them (the oldest are forgotten beyond that).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "device/network/failure_switches.h"
#include "device/network/network.h"
#include "platform/telephony.h"

namespace orvane::device {

// The telephony API versions the line devices support.
inline constexpr uint32_t kLowestLineApiVersion = 0x00010004;
inline constexpr uint32_t kHighestLineApiVersion = 0x00020002;
inline constexpr size_t kKeptIdleCalls = 64;

class TelephonyService : public Telephony, public NetworkObserver {
 public:
  // equipment: what every line's general information tells (the phone's
  // IMEI and the SIM's subscriber number).
  TelephonyService(Network& network, const FailureSwitches& failures,
                   LineGeneralInfo equipment = {});
  ~TelephonyService() override;

  std::unique_ptr<TelephonySession> Initialize(std::u16string_view appName,
                                               LineCallback* callback) override;

  void OnCallEvent(const CallEvent& event, const std::shared_ptr<RingGate>& gate) override;

  // What a session reads of the line devices (LineName, GetGeneralInfo).
  uint32_t DeviceCount() const { return network_.LineCount(); }
  std::optional<std::u16string> LineName(uint32_t device) const;
  const LineGeneralInfo& equipment() const { return equipment_; }

  // Waits until every session has been handed the events so far.
  void Drain();

  struct SessionState;
  class Session;

 private:
  friend class Session;
  // What every session reads of a call.
  struct TrackedCall {
    CallInfo info;
    DisconnectMode disconnect = DisconnectMode::Normal;
  };

  void CloseSession(const std::shared_ptr<SessionState>& session);
  // Forgets a call in a session; the others hear when it was an owner.
  void ForgetLocked(SessionState& session, CallHandle call);
  void TellOwnersChangedLocked(const SessionState& except, CallHandle call, uint32_t bit);
  void DropUnknownCallLocked(CallHandle call);
  uint32_t CountLocked(CallHandle call, uint32_t privilege) const;

  Network& network_;
  const FailureSwitches& failures_;
  const LineGeneralInfo equipment_;
  std::mutex mutex_;
  std::vector<std::shared_ptr<SessionState>> sessions_;
  std::map<CallHandle, TrackedCall> calls_;
  LineHandle nextLine_ = 1;
  int32_t nextRequest_ = 1;
};

// The telephony error for a network result (0 for Ok).
int32_t LineResultOf(NetworkResult result);
// The telephony call state of a network phase (Idle for an ended call).
CallState LineCallStateOf(CallPhase phase);

}  // namespace orvane::device
