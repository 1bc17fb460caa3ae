/*
 * Simulates the mobile network seen by the phone: incoming and outgoing calls stepped through
 * NextCallState, plus radio equipment and operator registration kept in the device store. Every
 * call lives in active_ until it ends, then moves to a bounded ended_ history. StepLocked is the
 * one place a call changes state: it stamps its times, cancels its timers and publishes the change
 * to observers. Public methods read the clock and registry numbers before taking mutex_ and then
 * work under it. Timer tasks come back through OnTimer, guarded by a shared Life flag that the
 * destructor clears. Radio changes recompute registration and end active calls when service is
 * lost.
 */
#include "device/network/network.h"

#include <algorithm>

#include "base/log.h"
#include "base/text.h"

namespace orvane::device {
namespace {

constexpr char kNetworkLog[] = "orvane.network";

// Where the radio's state and the operator's forwarding are kept.
constexpr char kBusyForwardingProperty[] = "network.busy_forwarding";
// Equipment level, stored as its numeric value; the constructor accepts only 1 to 5.
constexpr char kEquipmentProperty[] = "network.equipment";
constexpr char kSelectionProperty[] = "network.selection";  // 0: deregistered
constexpr char kManualOperatorProperty[] = "network.manual_operator";
constexpr char kManualFormatProperty[] = "network.manual_format";

// Longest number, counted in UTF-16 units, that IsDialableNumber accepts.
constexpr size_t kMaxNumberLength = 40;

bool IsRingingPhase(CallPhase phase) {
  return phase == CallPhase::Offering || phase == CallPhase::Waiting;
}
// Phases in which a call's give-up or dialing timers stay armed; entering any other phase makes
// StepLocked cancel them.
bool KeepsTimers(CallPhase phase) {
  return IsRingingPhase(phase) || phase == CallPhase::Dialing || phase == CallPhase::RingBack;
}

}  // namespace

// Accepts digits, a plus only as the first character, and the separators * # space - . ( ). At
// least one digit is required. Example: "+1 (555) 010" passes, "12+3" fails at the plus, and "()"
// fails for lack of a digit.
bool IsDialableNumber(std::u16string_view number) {
  if (number.empty() || number.size() > kMaxNumberLength) return false;
  bool digit = false;
  for (size_t i = 0; i < number.size(); ++i) {
    const char16_t c = number[i];
    if (c >= u'0' && c <= u'9') {
      digit = true;
    } else if (c == u'+') {
      if (i != 0) return false;
    } else if (c != u'*' && c != u'#' && c != u' ' && c != u'-' && c != u'.' && c != u'(' &&
               c != u')') {
      return false;
    }
  }
  return digit;
}

const char* RegistrationName(Registration registration) {
  switch (registration) {
    case Registration::Registered:
      return "registered";
    case Registration::Searching:
      return "searching";
    case Registration::Deregistered:
      return "deregistered";
    case Registration::RadioOff:
      return "radio off";
  }
  // Reached only for a value outside the enumerators.
  return "";
}

// Counts from connection to the end, or to nowUtc while the call is still going. It gives zero if
// the call never connected or if the end is not after the connection.
uint64_t CallSnapshot::TalkMs(FileTime nowUtc) const {
  if (connectedUtc == 0) return 0;
  const FileTime until = endUtc != 0 ? endUtc : nowUtc;
  return until > connectedUtc ? (until - connectedUtc) / kFileTimePerMillisecond : 0;
}

Network::Network(DeviceStore& store, Registry& registry, ClockTimers& timers,
                 NetworkOptions options)
    : store_(store),
      registry_(registry),
      timers_(timers),
      options_(std::move(options)),
      life_(std::make_shared<Life>()) {
  // Stored settings are loaded here; values out of range leave the member's default.
  busyForwarding_ = ToU16(store_.Property(kBusyForwardingProperty).value_or(""));
  const int64_t equipment = store_.IntProperty(kEquipmentProperty, 5);
  if (equipment >= 1 && equipment <= 5) equipment_ = static_cast<EquipmentState>(equipment);
  const int64_t selection = store_.IntProperty(kSelectionProperty, 1);
  // Selection 0 is how PersistRadioLocked writes a deregistered radio.
  if (selection == 0) {
    deregistered_ = true;
  } else if (selection >= 1 && selection <= 3) {
    selection_ = static_cast<RegisterMode>(selection);
  }
  manualOperator_ = ToU16(store_.Property(kManualOperatorProperty).value_or(""));
  const int64_t format = store_.IntProperty(kManualFormatProperty, 0);
  manualFormat_ = static_cast<OperatorFormat>(format);
  // Seeds the last registration so that RadioChangedLocked logs only a real change.
  lastRegistration_ = ComputeRegistrationLocked();
}

Network::~Network() {
  {
    // Timer tasks hold the life mutex while running OnTimer. Taking it here waits for a task
    // already running and keeps later tasks from touching this object.
    std::lock_guard life(life_->mutex);
    life_->alive = false;  // a timer task under way has finished
  }
  std::lock_guard lock(mutex_);
  for (auto& [id, call] : active_) {
    for (const ClockTimers::Id timer : call.timers) timers_.Cancel(timer);
  }
}

// --- helpers under the lock ---

Network::SpecialNumbers Network::ReadSpecialNumbers() const {
  // Read from the registry without mutex_; a missing value falls back to the default number.
  SpecialNumbers n;
  n.notExist = ReadString(registry_, Hive::CurrentUser, kProgramSettingsKey, kNotExistNumberValue)
                   .value_or(kDefaultNotExistNumber);
  n.powerOff = ReadString(registry_, Hive::CurrentUser, kProgramSettingsKey, kPowerOffNumberValue)
                   .value_or(kDefaultPowerOffNumber);
  return n;
}

ForwardingRule Network::RuleLocked(const SpecialNumbers& numbers) const {
  return ForwardingRule{busyForwarding_, numbers.notExist, numbers.powerOff};
}

Network::Call* Network::FindActiveLocked(CallId id) {
  const auto it = active_.find(id);
  return it == active_.end() ? nullptr : &it->second;
}

// Tells a call that once existed from one that never did. An id still in ended_ or below nextCall_
// gives InvalidState; any other id, including 0, gives NoSuchCall. Example with nextCall_ 7: id 3
// gives InvalidState and id 9 gives NoSuchCall.
NetworkResult Network::MissingLocked(CallId id) const {
  for (const CallSnapshot& snap : ended_) {
    if (snap.id == id) return NetworkResult::InvalidState;
  }
  return id != 0 && id < nextCall_ ? NetworkResult::InvalidState : NetworkResult::NoSuchCall;
}

// An offering call wins over waiting ones. Among waiting calls, the first one met in active_'s
// order is kept; the result is 0 when nothing rings.
CallId Network::RingingLocked() const {
  CallId waiting = 0;
  for (const auto& [id, call] : active_) {
    if (call.snap.phase() == CallPhase::Offering) return id;
    if (call.snap.phase() == CallPhase::Waiting && waiting == 0) waiting = id;
  }
  return waiting;
}

Network::Call* Network::ConnectedLocked() {
  for (auto& [id, call] : active_) {
    if (call.snap.phase() == CallPhase::Connected) return &call;
  }
  return nullptr;
}

// Busy means two active calls already, or one still ringing; Ring then turns a new call away as
// NetworkBusy.
bool Network::PhoneBusyLocked() const {
  return active_.size() >= 2 || RingingLocked() != 0;
}

void Network::PublishLocked(const Call& call, std::optional<CallPhase> previous,
                            const std::shared_ptr<RingGate>& gate) {
  const CallEvent event{call.snap, previous};
  // changes_ counts every call and radio publication.
  ++changes_;
  for (NetworkObserver* observer : observers_) observer->OnCallEvent(event, gate);
}

// Returns false and changes nothing when NextCallState refuses the input in the current state. On
// success it stamps start, connect and end times, drops timers the new phase no longer needs,
// logs, and publishes with the previous phase.
bool Network::StepLocked(Call& call, CallInput input, const ForwardingRule& rule, FileTime now,
                         std::u16string_view transferTo) {
  auto next = NextCallState(call.snap.state, input, rule, transferTo);
  if (!next) return false;
  const CallPhase previous = call.snap.phase();
  call.snap.state = std::move(*next);
  const CallPhase phase = call.snap.phase();
  if (call.snap.startUtc == 0) call.snap.startUtc = now;  // changed before Ring stamped it
  if (phase == CallPhase::Connected && call.snap.connectedUtc == 0) call.snap.connectedUtc = now;
  if (phase == CallPhase::Ended) call.snap.endUtc = now;
  if (!KeepsTimers(phase)) {
    for (const ClockTimers::Id timer : call.timers) timers_.Cancel(timer);
    call.timers.clear();
  }
  LogDebug(kNetworkLog, "call " + std::to_string(call.snap.id) + ": " + CallPhaseName(previous) +
                            " -> " + CallPhaseName(phase) +
                            (phase == CallPhase::Ended
                                 ? std::string(" (") + CallEndText(call.snap.state.end) + ")"
                                 : std::string()));
  PublishLocked(call, previous, nullptr);
  return true;
}

// Keeps at most keptEndedCalls snapshots, dropping the oldest first; with a limit of 0, none is
// kept.
void Network::KeepEndedLocked(CallSnapshot snap) {
  ended_.push_back(std::move(snap));
  while (ended_.size() > options_.keptEndedCalls) ended_.pop_front();
}

// activeCount_ mirrors active_'s size for Ring, which reads it without the lock.
void Network::RetireEndedLocked(FileTime now) {
  for (auto it = active_.begin(); it != active_.end();) {
    if (it->second.snap.ended()) {
      KeepEndedLocked(it->second.snap);
      it = active_.erase(it);
    } else {
      ++it;
    }
  }
  activeCount_ = static_cast<int>(active_.size());
  // A waiting call left on its own rings as an ordinary call.
  if (active_.size() == 1 && active_.begin()->second.snap.phase() == CallPhase::Waiting) {
    StepLocked(active_.begin()->second, CallInput::OthersEnded, {}, now);
  }
}

// The task checks Life under its mutex before calling OnTimer, so a timer firing after destruction
// does nothing. A timer id of 0 is not recorded.
void Network::ArmTimerLocked(Call& call, uint32_t delayMs, CallInput input) {
  const CallId id = call.snap.id;
  const ClockTimers::Id timer = timers_.Start(delayMs, [this, life = life_, id, input] {
    std::lock_guard alive(life->mutex);
    if (life->alive) OnTimer(id, input);
  });
  if (timer != 0) call.timers.push_back(timer);
}

// The clock is read before locking. A call already retired ignores the timer, and timer inputs use
// an empty forwarding rule.
void Network::OnTimer(CallId id, CallInput input) {
  const FileTime now = Now();
  std::lock_guard lock(mutex_);
  Call* call = FindActiveLocked(id);
  if (!call) return;
  StepLocked(*call, input, RuleLocked({}), now);
  RetireEndedLocked(now);
}

// --- the world side ---

CallId Network::Ring(const IncomingCall& in, std::string* error) {
  // A line past the phone's count, or a malformed shown number, is refused with 0 and an error
  // text.
  if (in.line >= options_.lineCount) {
    if (error) *error = "the phone has no line " + std::to_string(in.line);
    return 0;
  }
  if (!in.withheld && !IsDialableNumber(in.number)) {
    if (error) *error = "not a phone number: " + ToUtf8(in.number);
    return 0;
  }
  // The forwarding numbers are read from the registry outside the lock,
  // and only when the phone may turn out busy.
  std::optional<SpecialNumbers> numbers;
  // activeCount_ is only a hint. The busy check under the lock decides, and if the hint missed a
  // busy phone the numbers are read after dropping the lock.
  if (activeCount_.load() > 0) numbers = ReadSpecialNumbers();
  std::unique_lock lock(mutex_);
  if (!numbers && PhoneBusyLocked()) {
    lock.unlock();
    numbers = ReadSpecialNumbers();
    lock.lock();
  }
  Call call;
  call.snap.id = nextCall_++;
  call.snap.line = in.line;
  call.snap.withheld = in.withheld;
  if (!in.withheld) call.snap.number = in.number;
  call.giveUpAfterMs = in.giveUpAfterMs;
  const CallId id = call.snap.id;

  // An unreached call never enters active_. It goes straight to ended_ with equal start and end
  // times, and its id is still returned. Without service and not busy, the rule is built from
  // default SpecialNumbers.
  const bool inService = ComputeRegistrationLocked() == Registration::Registered;
  if (!inService || PhoneBusyLocked()) {
    const CallEnd why = inService ? CallEnd::NetworkBusy : CallEnd::NoService;
    call.snap.state = UnreachedCall(why, RuleLocked(numbers.value_or(SpecialNumbers{})));
    call.snap.startUtc = call.snap.endUtc = Now();
    LogDebug(kNetworkLog,
             "call " + std::to_string(id) + " does not reach the phone: " + CallEndText(why));
    KeepEndedLocked(call.snap);
    return id;
  }
  // NewIncomingCall is told whether another call is active, which decides between an offering and
  // a waiting call.
  call.snap.state = NewIncomingCall(!active_.empty());
  Call& stored = active_.emplace(id, std::move(call)).first->second;
  activeCount_ = static_cast<int>(active_.size());
  std::shared_ptr<RingGate> gate;
  // Only an offering call gets a RingGate. Observers may Expect on it during OnCallEvent, and
  // sealing it after publication lets WaitUntil return once each of them is Done.
  if (stored.snap.phase() == CallPhase::Offering) gate = std::make_shared<RingGate>();
  PublishLocked(stored, std::nullopt, gate);
  if (gate) gate->Seal();
  // Armed after the clients were woken: the caller ID reaches them first.
  ArmTimerLocked(stored, in.giveUpAfterMs, CallInput::CallerGivesUp);
  lock.unlock();
  // Reading the phone's clock may wait for the device's store, so it is read
  // once the phone has heard of the call; a change in between stamps it first.
  const FileTime now = Now();
  lock.lock();
  // If a step already stamped startUtc in the gap, that earlier time stays.
  if (Call* ringing = FindActiveLocked(id); ringing && ringing->snap.startUtc == 0) {
    ringing->snap.startUtc = now;
  }
  return id;
}

NetworkResult Network::RemoteHangup(CallId id) {
  const FileTime now = Now();
  std::lock_guard lock(mutex_);
  Call* call = FindActiveLocked(id);
  if (!call) return MissingLocked(id);
  // A refused hangup reports InvalidState and leaves the call as it was.
  if (!StepLocked(*call, CallInput::RemoteEnds, RuleLocked({}), now)) {
    return NetworkResult::InvalidState;
  }
  RetireEndedLocked(now);
  return NetworkResult::Ok;
}

bool Network::SetBusyForwarding(std::u16string_view number) {
  // An empty number clears busy forwarding. A failed store write is logged, and the new value is
  // still used and published.
  if (!number.empty() && !IsDialableNumber(number)) return false;
  std::lock_guard lock(mutex_);
  busyForwarding_ = number;
  if (!store_.SetProperty(kBusyForwardingProperty, ToUtf8(number))) {
    LogDebug(kNetworkLog, "busy forwarding cannot be kept in the store");
  }
  PublishRadioLocked();
  return true;
}

void Network::SetSignalBars(int bars) {
  std::lock_guard lock(mutex_);
  // Bars are clamped to 0..5; for example, 7 becomes 5.
  signalBars_ = std::clamp(bars, 0, 5);
  PublishRadioLocked();
}

NetworkStatus Network::Status() const {
  NetworkStatus status;
  status.nowUtc = Now();
  std::lock_guard lock(mutex_);
  // Active calls come first, then the ended history oldest first.
  for (const auto& [id, call] : active_) status.calls.push_back(call.snap);
  status.calls.insert(status.calls.end(), ended_.begin(), ended_.end());
  status.radio = RadioLocked();
  return status;
}

std::optional<CallSnapshot> Network::FindCall(CallId id) const {
  std::lock_guard lock(mutex_);
  if (const auto it = active_.find(id); it != active_.end()) return it->second.snap;
  for (const CallSnapshot& snap : ended_) {
    if (snap.id == id) return snap;
  }
  return std::nullopt;
}

CallId Network::RingingCall() const {
  std::lock_guard lock(mutex_);
  return RingingLocked();
}

// --- the phone side ---

NetworkResult Network::Answer(CallId id, const Completion& done) {
  const FileTime now = Now();
  std::lock_guard lock(mutex_);
  Call* call = FindActiveLocked(id);
  if (!call) return MissingLocked(id);
  // The answer is tried against the current state first, so a refused answer does not hold the
  // other call.
  if (!NextCallState(call->snap.state, CallInput::PhoneAnswers, {})) {
    return NetworkResult::InvalidState;
  }
  // Answering a waiting call, or taking back a held one, holds the call in progress.
  if (Call* talking = ConnectedLocked(); talking && talking != call) {
    StepLocked(*talking, CallInput::PhoneHolds, {}, now);
  }
  StepLocked(*call, CallInput::PhoneAnswers, {}, now);
  // The completion runs while mutex_ is still held.
  if (done) done(NetworkResult::Ok);
  return NetworkResult::Ok;
}

NetworkResult Network::Drop(CallId id, const Completion& done) {
  // The forwarding numbers and the clock are read before locking, as PhoneEnds may need the rule.
  const SpecialNumbers numbers = ReadSpecialNumbers();
  const FileTime now = Now();
  std::lock_guard lock(mutex_);
  Call* call = FindActiveLocked(id);
  if (!call) return MissingLocked(id);
  if (!StepLocked(*call, CallInput::PhoneEnds, RuleLocked(numbers), now)) {
    return NetworkResult::InvalidState;
  }
  RetireEndedLocked(now);
  if (done) done(NetworkResult::Ok);
  return NetworkResult::Ok;
}

NetworkResult Network::AnswerRinging(const Completion& done) {
  // The ringing id is taken under the lock and then passed to Answer, which looks the call up
  // again; a call that stopped ringing meanwhile gets Answer's own result.
  CallId id = 0;
  {
    std::lock_guard lock(mutex_);
    id = RingingLocked();
  }
  if (id == 0) return NetworkResult::NoSuchCall;
  return Answer(id, done);
}

NetworkResult Network::HangupAll(const Completion& done) {
  const SpecialNumbers numbers = ReadSpecialNumbers();
  const FileTime now = Now();
  std::lock_guard lock(mutex_);
  const ForwardingRule rule = RuleLocked(numbers);
  // Every active call is sent PhoneEnds. A call that refuses it stays active, and the result is Ok
  // regardless.
  for (auto& [id, call] : active_) StepLocked(call, CallInput::PhoneEnds, rule, now);
  RetireEndedLocked(now);
  if (done) done(NetworkResult::Ok);
  return NetworkResult::Ok;
}

NetworkResult Network::TransferRinging(std::u16string_view number, const Completion& done) {
  if (!IsDialableNumber(number)) return NetworkResult::InvalidArgument;
  const SpecialNumbers numbers = ReadSpecialNumbers();
  const FileTime now = Now();
  std::lock_guard lock(mutex_);
  // With no offering or waiting call the lookup finds nothing, giving NoSuchCall. A refused
  // transfer still returns Ok.
  Call* call = FindActiveLocked(RingingLocked());
  if (!call) return NetworkResult::NoSuchCall;
  StepLocked(*call, CallInput::PhoneTransfers, RuleLocked(numbers), now, number);
  RetireEndedLocked(now);
  if (done) done(NetworkResult::Ok);
  return NetworkResult::Ok;
}

CallId Network::Dial(std::u16string_view number, std::string* error) {
  if (!IsDialableNumber(number)) {
    if (error) *error = "not a phone number: " + ToUtf8(number);
    return 0;
  }
  const FileTime now = Now();
  std::lock_guard lock(mutex_);
  if (ComputeRegistrationLocked() != Registration::Registered) {
    if (error) *error = "no service";
    return 0;
  }
  // Same test as PhoneBusyLocked: a third call, or dialing over a ringing one, is refused.
  if (active_.size() >= 2 || RingingLocked() != 0) {
    if (error) *error = "the phone has calls in progress";
    return 0;
  }
  // A connected call is put on hold before the new one starts.
  if (Call* talking = ConnectedLocked()) StepLocked(*talking, CallInput::PhoneHolds, {}, now);
  Call call;
  call.snap.id = nextCall_++;
  call.snap.number = number;
  call.snap.startUtc = now;
  call.snap.state = NewOutgoingCall();
  const CallId id = call.snap.id;
  Call& stored = active_.emplace(id, std::move(call)).first->second;
  activeCount_ = static_cast<int>(active_.size());
  // Two timers play the remote side: alerting after alertingAfterMs and an answer after
  // answeredAfterMs, each stepped through OnTimer.
  ArmTimerLocked(stored, options_.alertingAfterMs, CallInput::RemoteAlerting);
  ArmTimerLocked(stored, options_.answeredAfterMs, CallInput::RemoteAnswers);
  PublishLocked(stored, std::nullopt, nullptr);
  return id;
}

EquipmentState Network::GetEquipmentState() const {
  std::lock_guard lock(mutex_);
  return equipment_;
}

NetworkResult Network::SetEquipmentState(EquipmentState state, const Completion& done) {
  // Unknown and values above 5 are refused. Storing the new value and recomputing the radio may
  // end calls if registration is lost.
  if (state == EquipmentState::Unknown || static_cast<uint32_t>(state) > 5) {
    return NetworkResult::InvalidArgument;
  }
  const FileTime now = Now();
  std::lock_guard lock(mutex_);
  equipment_ = state;
  PersistRadioLocked();
  RadioChangedLocked(now);
  if (done) done(NetworkResult::Ok);
  return NetworkResult::Ok;
}

NetworkResult Network::Register(RegisterMode mode, std::u16string_view oper, OperatorFormat format,
                                const Completion& done) {
  // Manual modes need an operator name. The name and format are kept only for them; otherwise they
  // are cleared to empty and None.
  const bool manual = mode == RegisterMode::Manual || mode == RegisterMode::ManualAutomatic;
  if (mode != RegisterMode::Automatic && !manual) return NetworkResult::InvalidArgument;
  if (manual && oper.empty()) return NetworkResult::InvalidArgument;
  const FileTime now = Now();
  std::lock_guard lock(mutex_);
  // Without full equipment nothing changes, and the completion gets NoService while the return
  // value is Ok.
  if (equipment_ != EquipmentState::Full) {
    if (done) done(NetworkResult::NoService);
    return NetworkResult::Ok;
  }
  selection_ = mode;
  deregistered_ = false;
  manualOperator_ = manual ? std::u16string(oper) : std::u16string();
  manualFormat_ = manual ? format : OperatorFormat::None;
  PersistRadioLocked();
  RadioChangedLocked(now);
  // The completion reports whether the new selection registers. A manual operator that does not
  // match the home operator leaves Searching and gives Failed, though the selection is still
  // stored.
  if (done) {
    done(ComputeRegistrationLocked() == Registration::Registered ? NetworkResult::Ok
                                                                 : NetworkResult::Failed);
  }
  return NetworkResult::Ok;
}

NetworkResult Network::Unregister(const Completion& done) {
  const FileTime now = Now();
  std::lock_guard lock(mutex_);
  deregistered_ = true;
  PersistRadioLocked();
  RadioChangedLocked(now);
  if (done) done(NetworkResult::Ok);
  return NetworkResult::Ok;
}

RadioStatus Network::Radio() const {
  std::lock_guard lock(mutex_);
  return RadioLocked();
}

void Network::AddObserver(NetworkObserver* observer) {
  std::lock_guard lock(mutex_);
  observers_.push_back(observer);
}

void Network::RemoveObserver(NetworkObserver* observer) {
  std::lock_guard lock(mutex_);
  std::erase(observers_, observer);
}

// --- the radio ---

bool Network::ManualOperatorKnownLocked() const {
  const OperatorInfo& home = options_.homeOperator;
  // A given format compares against that one field, the numeric code exactly and names ignoring
  // case. None accepts a match on any of the three.
  switch (manualFormat_) {
    case OperatorFormat::Numeric:
      return manualOperator_ == home.numeric;
    case OperatorFormat::Long:
      return EqualsIgnoreCase(manualOperator_, home.longName);
    case OperatorFormat::Short:
      return EqualsIgnoreCase(manualOperator_, home.shortName);
    case OperatorFormat::None:
      break;
  }
  return manualOperator_ == home.numeric || EqualsIgnoreCase(manualOperator_, home.longName) ||
         EqualsIgnoreCase(manualOperator_, home.shortName);
}

Registration Network::ComputeRegistrationLocked() const {
  // Equipment below Full means radio off before deregistration is considered. Automatic and
  // manual-automatic selections always register.
  if (equipment_ != EquipmentState::Full) return Registration::RadioOff;
  if (deregistered_) return Registration::Deregistered;
  switch (selection_) {
    case RegisterMode::Automatic:
    case RegisterMode::ManualAutomatic:
      return Registration::Registered;
    case RegisterMode::Manual:
      return ManualOperatorKnownLocked() ? Registration::Registered : Registration::Searching;
  }
  return Registration::Searching;
}

RadioStatus Network::RadioLocked() const {
  RadioStatus r;
  r.equipment = equipment_;
  r.registration = ComputeRegistrationLocked();
  r.selection = selection_;
  r.manualOperator = manualOperator_;
  r.network = options_.homeOperator;
  // Signal bars are reported as 0 unless InService holds.
  r.signalBars = r.InService() ? signalBars_ : 0;
  r.busyForwarding = busyForwarding_;
  return r;
}

void Network::RadioChangedLocked(FileTime now) {
  const Registration registration = ComputeRegistrationLocked();
  if (registration != lastRegistration_) {
    LogDebug(kNetworkLog, std::string("radio: ") + RegistrationName(lastRegistration_) + " -> " +
                              RegistrationName(registration));
  }
  lastRegistration_ = registration;
  // Losing registration sends RadioLost to every active call. Radio status is published whether or
  // not registration changed.
  if (registration != Registration::Registered) {
    for (auto& [id, call] : active_) StepLocked(call, CallInput::RadioLost, {}, now);
    RetireEndedLocked(now);
  }
  PublishRadioLocked();
}

void Network::PersistRadioLocked() {
  // The writes stop at the first failure, so later properties keep their old stored values.
  // Deregistration is stored as selection 0.
  const bool ok =
      store_.SetProperty(kEquipmentProperty, std::to_string(static_cast<uint32_t>(equipment_))) &&
      store_.SetProperty(kSelectionProperty,
                         std::to_string(deregistered_ ? 0 : static_cast<uint32_t>(selection_))) &&
      store_.SetProperty(kManualOperatorProperty, ToUtf8(manualOperator_)) &&
      store_.SetProperty(kManualFormatProperty,
                         std::to_string(static_cast<uint32_t>(manualFormat_)));
  if (!ok) LogDebug(kNetworkLog, "the radio's state cannot be kept in the store");
}

void Network::PublishRadioLocked() {
  const RadioStatus radio = RadioLocked();
  ++changes_;
  for (NetworkObserver* observer : observers_) observer->OnRadioChanged(radio);
}

// --- the ring gate ---

void RingGate::Expect() {
  std::lock_guard lock(mutex_);
  ++pending_;
}

// Each Done pairs with an Expect, and waiters are woken to recheck the count.
void RingGate::Done() {
  {
    std::lock_guard lock(mutex_);
    --pending_;
  }
  changed_.notify_all();
}

void RingGate::Seal() {
  {
    std::lock_guard lock(mutex_);
    sealed_ = true;
  }
  changed_.notify_all();
}

// Returns true once Seal has run and pending_ has dropped to zero or below, or false if the
// deadline passes first.
bool RingGate::WaitUntil(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  return changed_.wait_until(lock, deadline, [&] { return sealed_ && pending_ <= 0; });
}

}  // namespace orvane::device
