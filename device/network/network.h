// The phone's network: its modem and the operator behind it. One state
// machine per call (call_machine.h), the radio's power and registration,
// and busy forwarding as the operator keeps it. All of it lives under one
// lock, and every change of it is made here and told to the observers (the
// phone's telephony and radio services, its ringer, its call log) in order.
//
// Two sides use it. The world side rings the phone, hangs up as the caller,
// sets forwarding and reads the state (orvane-phone, the frame's test-call
// menu). The phone side is what the phone's modem is asked to do by its
// services: answer, drop, dial, power, registration.
//
// Time is the phone's clock: callers give up and outgoing calls progress
// after delays on its tick count (ClockTimers), and calls carry UTC times.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device/device_store.h"
#include "device/network/clock_timers.h"
#include "device/network/network_observer.h"
#include "platform/registry.h"

namespace orvane::device {

// The outcome of a request to the network.
enum class NetworkResult : uint8_t {
  Ok,
  NoSuchCall,       // no call with that id, or none in the state asked for
  InvalidState,     // the call cannot do that now
  InvalidArgument,  // a number or state the network does not take
  NoService,        // radio off or not registered
  Failed,           // refused by the network
};

struct NetworkOptions {
  uint32_t lineCount = 1;
  OperatorInfo homeOperator;
  // An outgoing call: the called phone rings after alertingAfterMs and
  // answers after answeredAfterMs (both from dialling, on the phone's clock).
  uint32_t alertingAfterMs = 500;
  uint32_t answeredAfterMs = 2000;
  // How many ended calls the status keeps.
  size_t keptEndedCalls = 20;
};

// The registry values that name the two forwarding numbers with an
// announcement, and their values when absent.
inline constexpr char16_t kProgramSettingsKey[] = u"Software\\Kestrum";
inline constexpr char16_t kNotExistNumberValue[] = u"NotExistNumber";
inline constexpr char16_t kPowerOffNumberValue[] = u"PowerOffNumber";
inline constexpr char16_t kDefaultNotExistNumber[] = u"13800000000";
inline constexpr char16_t kDefaultPowerOffNumber[] = u"13900000000";

// True for a number a caller can dial: an optional leading "+", then digits,
// "*" and "#" (spaces, hyphens, dots and brackets between them are allowed),
// at least one digit, at most 40 characters.
bool IsDialableNumber(std::u16string_view number);

class Network {
 public:
  // Runs with the network's lock held, right after the events of the change
  // the request made: queue the result and return.
  using Completion = std::function<void(NetworkResult)>;

  // Reads the radio state and forwarding kept in the store.
  Network(DeviceStore& store, Registry& registry, ClockTimers& timers, NetworkOptions options = {});
  ~Network();
  Network(const Network&) = delete;
  Network& operator=(const Network&) = delete;

  uint32_t LineCount() const { return options_.lineCount; }
  const Clock& clock() const { return timers_.clock(); }

  // --- The world side ---

  struct IncomingCall {
    std::u16string number;  // ignored when withheld
    bool withheld = false;
    uint32_t line = 0;
    uint32_t giveUpAfterMs = 30'000;
  };
  // A caller rings the phone. The call's id, also for a call that never
  // reaches the phone (no service, phone busy: see the status for what the
  // caller hears); 0 with *error for a bad number or line.
  CallId Ring(const IncomingCall& call, std::string* error = nullptr);
  // The other side hangs up (an outgoing call's called party too).
  NetworkResult RemoteHangup(CallId call);
  // Busy forwarding as the operator keeps it (and the store, across restarts);
  // an empty number clears it. False for a number that cannot be dialled.
  bool SetBusyForwarding(std::u16string_view number);
  // Signal strength shown while registered, 0 ... 5.
  void SetSignalBars(int bars);

  NetworkStatus Status() const;
  std::optional<CallSnapshot> FindCall(CallId call) const;
  // The incoming call that rings (Offering), else a waiting one; 0 when none.
  CallId RingingCall() const;

  // --- The phone side (its modem) ---
  // Each returns whether the request was taken; `done` then tells its outcome.

  NetworkResult Answer(CallId call, const Completion& done = {});
  // Ends a call: rejects a ringing one (the phone is busy), cancels an
  // outgoing one, hangs up a connected or held one.
  NetworkResult Drop(CallId call, const Completion& done = {});
  // Answers the call that rings.
  NetworkResult AnswerRinging(const Completion& done = {});
  // Ends every call of the phone, rejecting a ringing one.
  NetworkResult HangupAll(const Completion& done = {});
  // Sends the call that rings on to number.
  NetworkResult TransferRinging(std::u16string_view number, const Completion& done = {});
  // Places an outgoing call; 0 when it cannot be placed (no service, two
  // calls already, a number that cannot be dialled).
  CallId Dial(std::u16string_view number, std::string* error = nullptr);

  EquipmentState GetEquipmentState() const;
  NetworkResult SetEquipmentState(EquipmentState state, const Completion& done = {});
  // Automatic selection registers on the home operator; a manual one on the
  // operator named in the format (any format for None), and fails, leaving
  // the phone searching, for an operator the network does not have.
  // ManualAutomatic falls back to the home operator. Needs the radio on.
  NetworkResult Register(RegisterMode mode, std::u16string_view oper, OperatorFormat format,
                         const Completion& done = {});
  NetworkResult Unregister(const Completion& done = {});
  RadioStatus Radio() const;

  // How many changes the observers have been told of so far.
  uint64_t ChangeCount() const { return changes_.load(); }

  // Observers hear of every change made after they were added; removal waits
  // for a notification under way.
  void AddObserver(NetworkObserver* observer);
  void RemoveObserver(NetworkObserver* observer);

 private:
  struct Call {
    CallSnapshot snap;
    uint32_t giveUpAfterMs = 0;
    std::vector<ClockTimers::Id> timers;
  };
  struct SpecialNumbers {
    std::u16string notExist;
    std::u16string powerOff;
  };

  SpecialNumbers ReadSpecialNumbers() const;
  ForwardingRule RuleLocked(const SpecialNumbers& numbers) const;
  FileTime Now() const { return timers_.clock().NowUtc(); }

  Call* FindActiveLocked(CallId id);
  // NoSuchCall for a call the network never had, InvalidState for one that is over.
  NetworkResult MissingLocked(CallId id) const;
  CallId RingingLocked() const;
  Call* ConnectedLocked();
  bool PhoneBusyLocked() const;
  // Applies an input to a call and tells the observers; false when the input
  // means nothing to the call now.
  bool StepLocked(Call& call, CallInput input, const ForwardingRule& rule, FileTime now,
                  std::u16string_view transferTo = {});
  void PublishLocked(const Call& call, std::optional<CallPhase> previous,
                     const std::shared_ptr<RingGate>& gate);
  void RetireEndedLocked(FileTime now);
  void KeepEndedLocked(CallSnapshot snap);
  void ArmTimerLocked(Call& call, uint32_t delayMs, CallInput input);
  void OnTimer(CallId call, CallInput input);

  RadioStatus RadioLocked() const;
  Registration ComputeRegistrationLocked() const;
  bool ManualOperatorKnownLocked() const;
  // Tells observers of a new radio state and ends the calls when service went.
  void RadioChangedLocked(FileTime now);
  void PersistRadioLocked();
  void PublishRadioLocked();

  // Timer tasks run only while the network lives.
  struct Life {
    std::mutex mutex;
    bool alive = true;
  };

  DeviceStore& store_;
  Registry& registry_;
  ClockTimers& timers_;
  const NetworkOptions options_;
  std::shared_ptr<Life> life_;

  mutable std::mutex mutex_;
  std::vector<NetworkObserver*> observers_;
  std::map<CallId, Call> active_;
  std::deque<CallSnapshot> ended_;
  CallId nextCall_ = 1;
  std::atomic<int> activeCount_{0};
  std::atomic<uint64_t> changes_{0};

  EquipmentState equipment_ = EquipmentState::Full;
  RegisterMode selection_ = RegisterMode::Automatic;
  bool deregistered_ = false;
  std::u16string manualOperator_;
  OperatorFormat manualFormat_ = OperatorFormat::None;
  int signalBars_ = 5;
  std::u16string busyForwarding_;
  Registration lastRegistration_ = Registration::Registered;
};

}  // namespace orvane::device
