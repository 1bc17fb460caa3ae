/*
 * Serves telephony sessions over the network's calls. Each session has a SessionState that holds
 * its open lines, its privilege on each call it knows, and a dispatch queue. OnCallEvent updates
 * the service-wide calls_ table and posts line events to sessions that have a line on the call's
 * device. Requests first check the session's line or its ownership of the call, then either answer
 * through the failure switches or give the network a completion whose result is posted as a Reply
 * event. One mutex guards calls_, sessions_ and every session's lines and call maps, and callbacks
 * run on each session's own queue.
 */
#include "device/network/telephony_service.h"

#include <algorithm>
#include <deque>

#include "base/log.h"
#include "base/text.h"
#include "device/network/dispatch_queue.h"

namespace orvane::device {
namespace {

constexpr char kTelephonyLog[] = "orvane.telephony";

}  // namespace

// Maps each network result to a line code, with 0 for success; the trailing return covers a value
// outside the enum.
int32_t LineResultOf(NetworkResult result) {
  switch (result) {
    case NetworkResult::Ok:
      return 0;
    case NetworkResult::NoSuchCall:
      return kLineErrInvalidCallHandle;
    case NetworkResult::InvalidState:
      return kLineErrInvalidCallState;
    case NetworkResult::InvalidArgument:
      return kLineErrInvalidParameter;
    case NetworkResult::NoService:
      return kLineErrResourceUnavailable;
    case NetworkResult::Failed:
      return kLineErrOperationFailed;
  }
  return kLineErrOperationFailed;
}

// Offering and Waiting both map to Offering, so a call moving between them posts no state event
// (see the comparison in OnCallEvent).
CallState LineCallStateOf(CallPhase phase) {
  switch (phase) {
    case CallPhase::Dialing:
      return CallState::Dialing;
    case CallPhase::RingBack:
      return CallState::RingBack;
    case CallPhase::Offering:
    case CallPhase::Waiting:
      return CallState::Offering;
    case CallPhase::Connected:
      return CallState::Connected;
    case CallPhase::OnHold:
      return CallState::OnHold;
    case CallPhase::Ended:
      return CallState::Idle;
  }
  return CallState::Idle;
}

// Shared by the Session and its reply closures. The closures hold it weakly, so once the session
// is closed a late reply posts nothing.
struct TelephonyService::SessionState {
  SessionState(std::u16string name, LineCallback* cb)
      : appName(std::move(name)), callback(cb), queue("telephony " + ToUtf8(appName)) {}

  struct Line {
    LineHandle handle = 0;
    uint32_t device = 0;
    uint32_t privileges = 0;
  };

  // Linear scans. OpenLine refuses a second line on a device, so the first match is the only one.
  const Line* LineForDevice(uint32_t device) const {
    for (const Line& line : lines) {
      if (line.device == device) return &line;
    }
    return nullptr;
  }
  const Line* LineByHandle(LineHandle handle) const {
    for (const Line& line : lines) {
      if (line.handle == handle) return &line;
    }
    return nullptr;
  }
  void Post(const LineEvent& event) {
    // The event is captured by value, and the callback runs on this session's queue without the
    // service lock.
    queue.Post([cb = callback, event] { cb->OnLineEvent(event); });
  }

  const std::u16string appName;
  LineCallback* const callback;
  DispatchQueue queue;
  // Under the service's lock:
  std::vector<Line> lines;
  std::map<CallHandle, uint32_t> calls;  // the session's privilege on each call it knows
  std::deque<CallHandle> idleCalls;      // known calls that are over, oldest first
  // The line (device) of each known call.
  std::map<CallHandle, uint32_t> callDevices;
};

class TelephonyService::Session : public TelephonySession {
 public:
  Session(TelephonyService& service, std::shared_ptr<SessionState> state)
      : service_(service), state_(std::move(state)) {}
  // Destroying the session forgets its calls, closes its lines and stops its queue.
  ~Session() override { service_.CloseSession(state_); }

  uint32_t DeviceCount() const override { return service_.DeviceCount(); }

  std::optional<uint32_t> NegotiateApiVersion(uint32_t device, uint32_t low,
                                              uint32_t high) override {
    // Picks the highest version that both sides allow: high capped at kHighestLineApiVersion. It
    // fails when that falls below low or below kLowestLineApiVersion.
    if (device >= DeviceCount() || low > high) return std::nullopt;
    const uint32_t version = std::min(high, kHighestLineApiVersion);
    if (version < low || version < kLowestLineApiVersion) return std::nullopt;
    return version;
  }

  LineHandle OpenLine(uint32_t device, uint32_t apiVersion, uint32_t privileges,
                      uint32_t mediaModes) override {
    // Privileges must be a nonzero mix of the known bits, and an owner must accept interactive
    // voice, the only media mode that calls get.
    constexpr uint32_t kKnown = kPrivilegeNone | kPrivilegeMonitor | kPrivilegeOwner;
    if (device >= DeviceCount() || apiVersion < kLowestLineApiVersion ||
        apiVersion > kHighestLineApiVersion || privileges == 0 || (privileges & ~kKnown) != 0) {
      return 0;
    }
    if ((privileges & kPrivilegeOwner) && !(mediaModes & kMediaModeInteractiveVoice)) return 0;
    std::lock_guard lock(service_.mutex_);
    if (state_->LineForDevice(device)) return 0;  // one open per device and session
    // Handles come from one service-wide counter, so no two lines in any session share one.
    const LineHandle handle = service_.nextLine_++;
    state_->lines.push_back({handle, device, privileges});
    return handle;
  }

  int32_t CloseLine(LineHandle line) override {
    std::lock_guard lock(service_.mutex_);
    const SessionState::Line* open = state_->LineByHandle(line);
    if (!open) return kLineErrInvalidLineHandle;
    const uint32_t device = open->device;
    std::vector<CallHandle> onLine;
    // Calls are collected first because ForgetLocked erases from callDevices, which would
    // otherwise be walked while it changes.
    for (const auto& [call, dev] : state_->callDevices) {
      if (dev == device) onLine.push_back(call);
    }
    for (const CallHandle call : onLine) service_.ForgetLocked(*state_, call);
    std::erase_if(state_->lines, [&](const SessionState::Line& l) { return l.handle == line; });
    return 0;
  }

  std::optional<std::u16string> LineName(uint32_t device) override {
    return service_.LineName(device);
  }

  int32_t GetGeneralInfo(LineHandle line, LineGeneralInfo* info) override {
    if (!HasLine(line)) return kLineErrInvalidLineHandle;
    // Every line reports the same equipment info that was given to the constructor.
    if (info) *info = service_.equipment_;
    return 0;
  }

  bool GetCallInfo(CallHandle call, CallInfo* info) override {
    std::lock_guard lock(service_.mutex_);
    const auto it = service_.calls_.find(call);
    // A call is visible only to a session that knows it, even while the service still tracks it.
    if (!state_->calls.contains(call) || it == service_.calls_.end()) return false;
    if (info) {
      *info = it->second.info;
      // The owner and monitor counts are worked out across all sessions on each query, not stored.
      info->numOwners = service_.CountLocked(call, kPrivilegeOwner);
      info->numMonitors = service_.CountLocked(call, kPrivilegeMonitor);
    }
    return true;
  }

  int32_t SetCallPrivilege(CallHandle call, uint32_t privilege) override {
    if (privilege != kPrivilegeMonitor && privilege != kPrivilegeOwner) {
      return kLineErrInvalidParameter;
    }
    std::lock_guard lock(service_.mutex_);
    const auto it = state_->calls.find(call);
    if (it == state_->calls.end()) return kLineErrInvalidCallHandle;
    // Setting the privilege already held posts nothing.
    if (it->second == privilege) return 0;
    it->second = privilege;
    // Other sessions that know the call hear that the owner count rose (monitor to owner) or fell
    // (owner to monitor); this session hears nothing.
    service_.TellOwnersChangedLocked(
        *state_, call,
        privilege == kPrivilegeOwner ? kCallInfoNumOwnersIncreased : kCallInfoNumOwnersDecreased);
    return 0;
  }

  int32_t Answer(CallHandle call) override {
    return CallRequest(call, PhoneOperation::Answer, [&](const Network::Completion& done) {
      return service_.network_.Answer(call, done);
    });
  }

  int32_t Drop(CallHandle call) override {
    return CallRequest(call, PhoneOperation::Drop, [&](const Network::Completion& done) {
      return service_.network_.Drop(call, done);
    });
  }

  int32_t Deallocate(CallHandle call) override {
    std::lock_guard lock(service_.mutex_);
    const auto it = state_->calls.find(call);
    if (it == state_->calls.end()) return kLineErrInvalidCallHandle;
    const auto tracked = service_.calls_.find(call);
    // A call that is no longer tracked, or is already Idle, counts as over.
    const bool over =
        tracked == service_.calls_.end() || tracked->second.info.state == CallState::Idle;
    // The only owner of a call in progress must drop it first.
    if (it->second == kPrivilegeOwner && !over &&
        service_.CountLocked(call, kPrivilegeOwner) == 1) {
      return kLineErrInvalidCallState;
    }
    service_.ForgetLocked(*state_, call);
    return 0;
  }

  int32_t GetEquipmentState(LineHandle line, EquipmentState* state) override {
    if (!HasLine(line)) return kLineErrInvalidLineHandle;
    if (state) *state = service_.network_.GetEquipmentState();
    return 0;
  }

  int32_t SetEquipmentState(LineHandle line, EquipmentState state) override {
    if (!HasLine(line)) return kLineErrInvalidLineHandle;
    // Equipment and registration requests need only an open line, not a call.
    return Request(PhoneOperation::EquipmentState, [&](const Network::Completion& done) {
      return service_.network_.SetEquipmentState(state, done);
    });
  }

  int32_t Register(LineHandle line, RegisterMode mode, std::u16string_view oper,
                   OperatorFormat format) override {
    if (!HasLine(line)) return kLineErrInvalidLineHandle;
    return Request(PhoneOperation::Registration, [&](const Network::Completion& done) {
      return service_.network_.Register(mode, oper, format, done);
    });
  }

 private:
  bool HasLine(LineHandle line) {
    std::lock_guard lock(service_.mutex_);
    return state_->LineByHandle(line) != nullptr;
  }

  // A request on a call this session owns.
  template <typename Send>
  int32_t CallRequest(CallHandle call, PhoneOperation op, Send send) {
    {
      std::lock_guard lock(service_.mutex_);
      const auto it = state_->calls.find(call);
      // These checks run under the lock, which is released before Request takes it again; the send
      // itself runs unlocked.
      if (it == state_->calls.end()) return kLineErrInvalidCallHandle;
      if (it->second != kPrivilegeOwner) return kLineErrNotOwner;
    }
    return Request(op, send);
  }

  // Sends a request whose reply comes as a Reply event with its id.
  template <typename Send>
  int32_t Request(PhoneOperation op, Send send) {
    int32_t id = 0;
    {
      std::lock_guard lock(service_.mutex_);
      id = service_.nextRequest_++;
      // A counter that is no longer positive restarts at 1, so every id handed out is positive.
      if (service_.nextRequest_ <= 0) service_.nextRequest_ = 1;
    }
    QueueHold hold(state_->queue);
    // The reply holds the session only weakly, so a reply that comes after the session is closed
    // is dropped.
    const std::weak_ptr<SessionState> weak = state_;
    // Replies go to the session's first open line, or to 0 when none is open.
    const LineHandle line = FirstLine();
    auto reply = [weak, id, line](int32_t result) {
      if (auto state = weak.lock()) {
        state->Post(LineEvent{LineMessage::Reply, line, 0, static_cast<uint32_t>(id),
                              static_cast<uint32_t>(result), 0});
      }
    };
    switch (service_.failures_.Mode(op)) {
      case FailureMode::Fail:
        // The Fail switch replies with a failure at once but still returns the id, so the caller
        // sees it as an asynchronous failure.
        reply(kLineErrOperationFailed);
        return id;
      case FailureMode::NoReply:
        LogDebug(kTelephonyLog, "request " + std::to_string(id) + " is lost (no-reply switch)");
        return id;
      case FailureMode::None:
        break;
    }
    const NetworkResult accepted =
        send([reply](NetworkResult result) { reply(LineResultOf(result)); });
    // When the network refuses the request at once, its error is returned in place of the id.
    if (accepted != NetworkResult::Ok) return LineResultOf(accepted);
    return id;
  }

  LineHandle FirstLine() {
    std::lock_guard lock(service_.mutex_);
    return state_->lines.empty() ? 0 : state_->lines.front().handle;
  }

  TelephonyService& service_;
  std::shared_ptr<SessionState> state_;
};

TelephonyService::TelephonyService(Network& network, const FailureSwitches& failures,
                                   LineGeneralInfo equipment)
    : network_(network), failures_(failures), equipment_(std::move(equipment)) {}

TelephonyService::~TelephonyService() = default;

std::optional<std::u16string> TelephonyService::LineName(uint32_t device) const {
  if (device >= DeviceCount()) return std::nullopt;
  // The radio's line; a phone of several lines numbers the others.
  return device == 0 ? std::u16string(kCellularLineName)
                     : kCellularLineName + (u" " + ToU16(std::to_string(device + 1)));
}

std::unique_ptr<TelephonySession> TelephonyService::Initialize(std::u16string_view appName,
                                                               LineCallback* callback) {
  // A session needs a callback for its events; without one, no session is created.
  if (!callback) return nullptr;
  auto state = std::make_shared<SessionState>(std::u16string(appName), callback);
  {
    std::lock_guard lock(mutex_);
    sessions_.push_back(state);
  }
  return std::make_unique<Session>(*this, std::move(state));
}

void TelephonyService::CloseSession(const std::shared_ptr<SessionState>& session) {
  {
    std::lock_guard lock(mutex_);
    std::vector<CallHandle> known;
    for (const auto& [call, privilege] : session->calls) known.push_back(call);
    // The keys are copied first because ForgetLocked erases from session->calls.
    for (const CallHandle call : known) ForgetLocked(*session, call);
    session->lines.clear();
    std::erase(sessions_, session);
  }
  session->queue.Stop();
}

// Counts the sessions that hold exactly this privilege on the call; the caller holds mutex_.
uint32_t TelephonyService::CountLocked(CallHandle call, uint32_t privilege) const {
  uint32_t count = 0;
  for (const auto& session : sessions_) {
    const auto it = session->calls.find(call);
    if (it != session->calls.end() && it->second == privilege) ++count;
  }
  return count;
}

void TelephonyService::TellOwnersChangedLocked(const SessionState& except, CallHandle call,
                                               uint32_t bit) {
  for (const auto& session : sessions_) {
    if (session.get() == &except || !session->calls.contains(call)) continue;
    const SessionState::Line* line = session->LineForDevice(session->callDevices[call]);
    session->Post(LineEvent{LineMessage::CallInfo, line ? line->handle : 0, call, bit, 0, 0});
  }
}

// Removes the call from this session and tells the others when an owner left. It then drops the
// service's record if the call is Idle and no session knows it. A call the session does not know
// is ignored, so a repeated forget does nothing.
void TelephonyService::ForgetLocked(SessionState& session, CallHandle call) {
  const auto it = session.calls.find(call);
  if (it == session.calls.end()) return;
  const bool owner = it->second == kPrivilegeOwner;
  session.calls.erase(it);
  session.callDevices.erase(call);
  std::erase(session.idleCalls, call);
  if (owner) TellOwnersChangedLocked(session, call, kCallInfoNumOwnersDecreased);
  DropUnknownCallLocked(call);
}

void TelephonyService::DropUnknownCallLocked(CallHandle call) {
  const auto it = calls_.find(call);
  // A call in progress stays tracked even when no session knows it.
  if (it == calls_.end() || it->second.info.state != CallState::Idle) return;
  for (const auto& session : sessions_) {
    if (session->calls.contains(call)) return;
  }
  calls_.erase(it);
}

void TelephonyService::OnCallEvent(const CallEvent& event, const std::shared_ptr<RingGate>& gate) {
  const CallSnapshot& c = event.call;
  const CallHandle call = c.id;
  const bool incoming = c.direction() == CallDirection::Incoming;
  const CallState state = LineCallStateOf(c.phase());
  std::lock_guard lock(mutex_);

  // operator[] creates the record on a call's first event, and every event rewrites it from the
  // snapshot.
  TrackedCall& tracked = calls_[call];
  tracked.info.line = c.line;
  tracked.info.origin = incoming ? CallOrigin::Inbound : CallOrigin::Outbound;
  tracked.info.mediaMode = kMediaModeInteractiveVoice;
  // An inbound call stores the number as caller id and an outbound call as connected id; the other
  // field is left empty.
  tracked.info.callerId = incoming ? c.number : std::u16string();
  tracked.info.connectedId = incoming ? std::u16string() : c.number;
  tracked.info.state = state;
  tracked.disconnect = c.state.disconnect;

  for (const auto& session : sessions_) {
    const SessionState::Line* line = session->LineForDevice(c.line);
    // A new call reaches only sessions with a line open on its device. Its privilege follows that
    // line: owner when the line was opened with owner rights, otherwise monitor.
    if (event.isNew()) {
      if (!line) continue;
      const uint32_t privilege =
          (line->privileges & kPrivilegeOwner) ? kPrivilegeOwner : kPrivilegeMonitor;
      session->calls[call] = privilege;
      session->callDevices[call] = c.line;
      session->Post(LineEvent{LineMessage::CallState, line->handle, call,
                              static_cast<uint32_t>(state), 0, privilege});
      session->Post(LineEvent{LineMessage::CallInfo, line->handle, call,
                              incoming ? kCallInfoCallerId : kCallInfoConnectedId, 0, 0});
      // The pass is held by a no-op task posted after this call's first events, so it stays alive
      // until this session's queue reaches that task.
      if (gate) {
        session->queue.Post([pass = std::make_shared<RingGate::Pass>(gate)] {});
      }
      continue;
    }
    // Later events go only to sessions that learned of the call when it was new and still have a
    // line on its device.
    if (!line || !session->calls.contains(call)) continue;
    // An ended call posts Disconnected with its reason, then Idle, and joins the session's idle
    // list.
    if (c.ended()) {
      session->Post(LineEvent{LineMessage::CallState, line->handle, call,
                              static_cast<uint32_t>(CallState::Disconnected),
                              static_cast<uint32_t>(c.state.disconnect), 0});
      session->Post(LineEvent{LineMessage::CallState, line->handle, call,
                              static_cast<uint32_t>(CallState::Idle), 0, 0});
      session->idleCalls.push_back(call);
      // Each session keeps at most kKeptIdleCalls idle calls; older ones leave its maps without
      // owner-change events.
      while (session->idleCalls.size() > kKeptIdleCalls) {
        const CallHandle oldest = session->idleCalls.front();
        session->idleCalls.pop_front();
        session->calls.erase(oldest);
        session->callDevices.erase(oldest);
      }
    } else if (LineCallStateOf(*event.previous) != state) {
      session->Post(LineEvent{LineMessage::CallState, line->handle, call,
                              static_cast<uint32_t>(state), 0, 0});
    }
  }
  // Ended calls nobody knows (and the old idle calls forgotten above) go.
  for (auto it = calls_.begin(); it != calls_.end();) {
    const CallHandle id = it->first;
    // The iterator moves on before DropUnknownCallLocked may erase the current entry.
    ++it;
    DropUnknownCallLocked(id);
  }
}

void TelephonyService::Drain() {
  std::vector<std::shared_ptr<SessionState>> sessions;
  {
    std::lock_guard lock(mutex_);
    // The sessions are copied so that each queue drains without mutex_ held.
    sessions = sessions_;
  }
  for (const auto& session : sessions) session->queue.Drain();
}

}  // namespace orvane::device
