// The phone's radio layer over its network: every registered client hears
// the modem's notifications as the network reports the calls, and may ask
// the modem directly to hang up, answer, transfer, list the calls, and
// change busy forwarding and registration.
//
// Notifications per call, on each client's own dispatch thread:
//   incoming:  Ring, CallerId (not for a withheld caller), CallProgress
//              (status incoming or waiting, with the address when known),
//              CallStateChanged;
//   outgoing:  Dial, CallProgress (dialing, with the address),
//              CallStateChanged; CallProgress (alerting), CallStateChanged;
//   connected: Connect (call type voice), CallStateChanged;
//   on hold, a waiting call ringing on its own: CallStateChanged;
//   ended:     Disconnect, CallStateChanged.
// Every notification carries the call's id in call.callId. A client hears
// the classes it registered for (code & 0x00FF0000).
//
// Requests return a command id at once and complete with OnRadioResult:
// Hangup ends every call (a ringing one is rejected as busy); Answer and
// TransferCall act on the ringing call (kRadioResultNoCarrier without
// one); GetCallList returns the calls in progress; busy forwarding
// (kRadioForwardMobileBusy) is added and removed, other reasons are
// refused with kRadioResultError (the operator offers busy forwarding
// only); RegisterOnNetwork mode 1 selects automatically, 2 manually (the
// operator by any of its names), 3 manually with fallback. The port given
// to Initialize is not used.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "device/network/failure_switches.h"
#include "device/network/network.h"
#include "platform/radio.h"

namespace orvane::device {

class RadioService : public Radio, public NetworkObserver {
 public:
  RadioService(Network& network, const FailureSwitches& failures);
  ~RadioService() override;

  std::unique_ptr<RadioSession> Initialize(uint32_t port, RadioClient* client,
                                           uint32_t notificationClasses) override;

  void OnCallEvent(const CallEvent& event, const std::shared_ptr<RingGate>& gate) override;

  // Waits until every client has been handed the notifications so far.
  void Drain();

  struct ClientState;
  class Session;

 private:
  friend class Session;
  void Close(const std::shared_ptr<ClientState>& client);

  Network& network_;
  const FailureSwitches& failures_;
  std::mutex mutex_;
  std::vector<std::shared_ptr<ClientState>> clients_;
  uint32_t nextCommand_ = 1;
};

// The radio's view of a call.
RadioCallInfo RadioCallInfoOf(const CallSnapshot& call);
// A number as the radio reports it (nothing valid for an empty one).
RadioAddress RadioAddressOf(std::u16string_view number);

}  // namespace orvane::device
