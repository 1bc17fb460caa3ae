// How the phone's services hear of the network: every change of a call and
// of the radio, in the order the network made them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

#include "device/network/network_status.h"

namespace orvane::device {

struct CallEvent {
  CallSnapshot call;  // as it is after the change
  // The phase before; nullopt when the phone sees the call for the first time.
  std::optional<CallPhase> previous;
  bool isNew() const { return !previous.has_value(); }
};

// The moment a new call may start ringing: once every client of the phone
// has handled the call's first events (programs change the ring settings
// there), or once a short bound has passed, so that a stuck client cannot
// keep the phone silent. Each service that hands the events to clients
// expects one pass per client and marks it done after the client's last
// first-event callback; the network seals the gate when every service had
// its turn.
class RingGate {
 public:
  class Pass;
  void Expect();
  void Done();
  void Seal();
  // True when every expected pass was done before the deadline.
  bool WaitUntil(std::chrono::steady_clock::time_point deadline);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int pending_ = 0;
  bool sealed_ = false;
};

// One client's pass through a gate: expected when made, done when destroyed,
// so a pass queued behind a client's events counts whether the task runs or
// a stopping queue drops it. Queue it as a task holding it:
//   queue.Post([pass = std::make_shared<RingGate::Pass>(gate)] {});
class RingGate::Pass {
 public:
  explicit Pass(std::shared_ptr<RingGate> gate) : gate_(std::move(gate)) { gate_->Expect(); }
  ~Pass() { gate_->Done(); }
  Pass(const Pass&) = delete;
  Pass& operator=(const Pass&) = delete;

 private:
  std::shared_ptr<RingGate> gate_;
};

class NetworkObserver {
 public:
  virtual ~NetworkObserver() = default;
  // Called with the network's lock held, in the order of the changes: queue
  // the work and return; never call back into the network from here. gate
  // is set for a new call that is about to ring.
  virtual void OnCallEvent(const CallEvent& event, const std::shared_ptr<RingGate>& gate) = 0;
  // The radio's state changed (power, registration, signal, forwarding).
  virtual void OnRadioChanged(const RadioStatus& /*radio*/) {}
};

}  // namespace orvane::device
