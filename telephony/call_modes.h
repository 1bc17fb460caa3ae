// The phone modes and the radio power sequences behind them. RejectAll and
// AllSilent work on the calls (the line monitor reads the mode), Flight
// switches the radio to minimum power, SuperFlight first registers the
// phone by hand on a network that does not exist and then switches the
// radio off, and Normal leaves the calls to the firewall. Leaving a radio
// mode brings the radio back to full power and automatic registration.
//
// The radio requests are telephony requests on line device 0, each waited
// for through the line monitor's reply event with a time limit.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "platform/platform.h"
#include "profiles/call_mode.h"

namespace orvane {

// Time limits of the radio sequences, in milliseconds (a test shortens them).
struct RadioWaits {
  int32_t fullPower = 15000;
  int32_t afterFullPower = 1000;
  int32_t manualRegister = 120000;
  int32_t afterRegister = 2000;
  int32_t minimumPower = 60000;
  int32_t retry = 60000;
};

class CallModes {
 public:
  // changed refreshes the mode's title and the tray icon; replyEvent is set
  // by the line monitor on every telephony reply.
  CallModes(const Platform& platform, std::function<void()> changed,
            std::shared_ptr<Event> replyEvent, RadioWaits waits = {});
  // Ends a running super-flight sequence.
  ~CallModes();
  // Ends a running super-flight sequence and waits for it; radio requests
  // are not made any more. Before the line's session goes.
  void Stop();
  CallModes(const CallModes&) = delete;
  CallModes& operator=(const CallModes&) = delete;

  // The session and line of device 0 (none: radio requests do nothing).
  void SetLine(TelephonySession* session, LineHandle line) {
    session_ = session;
    line_ = line;
  }

  CallMode mode() const { return mode_; }
  void SetCallMode(CallMode mode);
  bool superFlightRunning() const { return superFlightRunning_; }

 private:
  // Ends a running super-flight sequence and waits for it.
  void EndSuperFlight();
  void LeaveRadioOff(bool sequenceEnded);
  void RunSuperFlight();
  // Resets the reply event, makes the request, waits; true when a reply came.
  bool RequestAndWait(const std::function<int32_t()>& request, int32_t timeoutMs);
  void Pause(int32_t ms);

  Platform platform_;
  std::function<void()> changed_;
  std::shared_ptr<Event> reply_;
  std::shared_ptr<Event> stop_;
  // Set to end a sequence that a new mode replaces.
  std::shared_ptr<Event> abort_;
  RadioWaits waits_;
  TelephonySession* session_ = nullptr;
  LineHandle line_ = 0;
  std::atomic<CallMode> mode_{CallMode::Normal};
  std::atomic<bool> superFlightRunning_{false};
  std::thread superFlight_;
};

}  // namespace orvane
