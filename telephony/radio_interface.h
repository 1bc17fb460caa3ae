// RadioInterface: the program's one registration with the phone's radio
// layer. It hangs up rejected calls at radio level, sets and removes call
// forwarding when busy (the unavailable modes), and passes the radio's early
// news of an incoming call's number to a RadioListener. It keeps a small
// call state of its own and, while a call rings, asks for the call list now
// and then from the UI thread's idle time.
//
// Notifications and results arrive on the radio layer's thread; every field
// is a single atomic value, read by the idle poll on the UI thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/clock.h"
#include "platform/radio.h"

namespace orvane {

class RadioListener {
 public:
  virtual ~RadioListener() = default;
  virtual void OnRing() {}
  virtual void OnIdle() {}
  virtual void OnConnect() {}
  virtual void OnDisconnect(bool hangUpIssued) { (void)hangUpIssued; }
  virtual void OnDial() {}
  virtual void OnSpare() {}
  virtual void OnCallerId(std::u16string_view number) { (void)number; }
  virtual void OnCallProgress(std::u16string_view number) { (void)number; }
};

// The wrapper's own call state.
enum class RadioCallState : uint32_t {
  Idle = 0,
  Ringing = 1,
  ConnectedAfterRing = 2,
  ConnectedWithoutRing = 3,  // an outgoing call
};

class RadioInterface : private RadioClient {
 public:
  RadioInterface(Radio* radio, const Clock& clock) : radio_(radio), clock_(clock) {}
  ~RadioInterface() override;
  RadioInterface(const RadioInterface&) = delete;
  RadioInterface& operator=(const RadioInterface&) = delete;

  // Registers with the radio layer for every notification class; false
  // when the phone has no radio layer or refuses the registration.
  bool Initialize(RadioListener* listener);
  // Ends the registration; false when there was none. No callback runs
  // after it returned. Never call it from a listener operation.
  bool Deinitialize();
  // Hangs up through the radio; on success the next disconnect reports
  // that the program issued it.
  bool HangUp();
  bool Answer();
  bool TransferCall(std::u16string_view number);
  bool UnregisterFromNetwork();
  bool RegisterOnNetwork();
  // The UI thread's idle step: while a call has rung for more than 2 s,
  // asks for the call list once every 2 s. Always true.
  bool PollCallList();
  // Asks for the call list unless a request is pending; true when asked.
  bool RequestCallList();
  // Forwards calls rejected as busy to the number (voice), replacing an
  // earlier forwarding; true when the radio accepted the request.
  bool SetBusyForwarding(std::u16string_view number);
  bool RemoveBusyForwarding();

  bool initialized() const { return live_ != nullptr; }
  RadioCallState callState() const { return callState_; }
  uint32_t ringTick() const { return ringTick_; }
  uint32_t pendingRequest() const { return pendingRequest_; }
  bool hangUpIssued() const { return hangUpIssued_; }

 private:
  void OnRadioNotification(const RadioNotification& notification) override;
  void OnRadioResult(uint32_t result, uint32_t commandId,
                     const std::vector<RadioCallInfo>& calls) override;

  Radio* radio_;
  const Clock& clock_;
  std::unique_ptr<RadioSession> session_;  // owned on the thread that initialises
  // The session the operations and callbacks use; cleared before it ends.
  std::atomic<RadioSession*> live_{nullptr};
  RadioListener* listener_ = nullptr;
  std::atomic<bool> hangUpIssued_{false};
  std::atomic<RadioCallState> callState_{RadioCallState::Idle};
  std::atomic<uint32_t> ringTick_{0};
  std::atomic<uint32_t> pendingRequest_{0};
};

}  // namespace orvane
