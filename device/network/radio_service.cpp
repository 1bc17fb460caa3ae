/*
 * Serves the radio interface of the phone: it turns each network call event into radio
 * notifications for every client, and runs clients' requests on the network. Each client has a
 * ClientState with its own dispatch queue, shared by its session and the service's client list.
 * Notifications and results are posted to that queue, so client callbacks never run under the
 * network's lock. A request returns a command id at once, and its outcome comes later through
 * OnRadioResult with that id.
 */
#include "device/network/radio_service.h"

#include "base/log.h"
#include "device/network/dispatch_queue.h"

namespace orvane::device {
namespace {

constexpr char kRadioLog[] = "orvane.radio";
constexpr uint32_t kClassMask = 0x00FF0000;
constexpr uint32_t kForwardingAddressValid = 0x4;

uint32_t RadioResultOf(NetworkResult result) {
  switch (result) {
    case NetworkResult::Ok:
      return kRadioResultOk;
    case NetworkResult::NoSuchCall:
      // A request about a call the network lacks reports no carrier; every other failure is a
      // plain error.
      return kRadioResultNoCarrier;
    case NetworkResult::InvalidState:
    case NetworkResult::InvalidArgument:
    case NetworkResult::NoService:
    case NetworkResult::Failed:
      return kRadioResultError;
  }
  return kRadioResultError;
}

RadioCallStatus RadioStatusOf(CallPhase phase) {
  switch (phase) {
    case CallPhase::Dialing:
      return RadioCallStatus::Dialing;
    case CallPhase::RingBack:
      return RadioCallStatus::Alerting;
    case CallPhase::Offering:
      return RadioCallStatus::Incoming;
    case CallPhase::Waiting:
      return RadioCallStatus::Waiting;
    case CallPhase::Connected:
    case CallPhase::Ended:
      return RadioCallStatus::Active;
    case CallPhase::OnHold:
      return RadioCallStatus::OnHold;
  }
  return RadioCallStatus::Active;
}

RadioNotification Notification(RadioNotificationCode code, const CallSnapshot& call) {
  RadioNotification n;
  n.code = code;
  n.call.callId = call.id;
  return n;
}

// The notifications a change of a call makes, in order.
std::vector<RadioNotification> NotificationsOf(const CallEvent& event) {
  // A new incoming call with a shown number gives Ring, CallerId, CallProgress, CallStateChanged,
  // and a withheld one drops CallerId. A new outgoing call gives Dial, CallProgress,
  // CallStateChanged. Later, a connect gives Connect then CallStateChanged, an end gives
  // Disconnect then CallStateChanged, and a change into Dialing, Offering, Waiting or OnHold gives
  // only CallStateChanged.
  const CallSnapshot& c = event.call;
  std::vector<RadioNotification> out;
  auto progress = [&] {
    RadioNotification n = Notification(RadioNotificationCode::CallProgress, c);
    n.call = RadioCallInfoOf(c);
    out.push_back(std::move(n));
  };
  if (event.isNew()) {
    if (c.direction() == CallDirection::Incoming) {
      out.push_back(Notification(RadioNotificationCode::Ring, c));
      if (!c.withheld) {
        RadioNotification id = Notification(RadioNotificationCode::CallerId, c);
        id.params = kRadioParamAddress;
        id.address = RadioAddressOf(c.number);
        out.push_back(std::move(id));
      }
    } else {
      out.push_back(Notification(RadioNotificationCode::Dial, c));
    }
    progress();
  } else {
    switch (c.phase()) {
      case CallPhase::RingBack:
        progress();
        break;
      case CallPhase::Connected: {
        RadioNotification n = Notification(RadioNotificationCode::Connect, c);
        n.call = RadioCallInfoOf(c);
        out.push_back(std::move(n));
        break;
      }
      case CallPhase::Ended:
        out.push_back(Notification(RadioNotificationCode::Disconnect, c));
        break;
      case CallPhase::Dialing:
      case CallPhase::Offering:
      case CallPhase::Waiting:
      case CallPhase::OnHold:
        break;
    }
  }
  out.push_back(Notification(RadioNotificationCode::CallStateChanged, c));
  return out;
}

}  // namespace

RadioAddress RadioAddressOf(std::u16string_view number) {
  RadioAddress a;
  // An empty number, as a withheld call has, gives an address with no parameters set.
  if (number.empty()) return a;
  a.params = kRadioAddressParamType | kRadioAddressParamNumPlan | kRadioAddressParamAddress;
  // A leading plus marks the number international: "+441234" is international, "0123" unknown.
  a.type = number.front() == u'+' ? kRadioAddressTypeInternational : kRadioAddressTypeUnknown;
  a.numPlan = kRadioNumPlanTelephone;
  a.address = number;
  return a;
}

RadioCallInfo RadioCallInfoOf(const CallSnapshot& call) {
  RadioCallInfo info;
  info.params = kRadioParamCallType;
  info.callId = call.id;
  info.status = RadioStatusOf(call.phase());
  info.type = kRadioCallTypeVoice;
  info.incoming = call.direction() == CallDirection::Incoming;
  info.address = RadioAddressOf(call.number);
  return info;
}

struct RadioService::ClientState {
  ClientState(RadioClient* c, uint32_t classes) : client(c), notificationClasses(classes) {}
  void Notify(const RadioNotification& n) {
    // A notification reaches the client only when its code shares a bit under kClassMask with the
    // classes the client gave at Initialize.
    if ((static_cast<uint32_t>(n.code) & kClassMask & notificationClasses) == 0) return;
    queue.Post([c = client, n] { c->OnRadioNotification(n); });
  }
  void Result(uint32_t result, uint32_t command, std::vector<RadioCallInfo> calls = {}) {
    queue.Post([c = client, result, command, calls = std::move(calls)] {
      c->OnRadioResult(result, command, calls);
    });
  }
  RadioClient* const client;
  const uint32_t notificationClasses;
  DispatchQueue queue{"radio client"};
};

class RadioService::Session : public RadioSession {
 public:
  // Delivers a request's result (and, for the call list, the calls).
  using Reply = std::function<void(uint32_t result, std::vector<RadioCallInfo> calls)>;

  Session(RadioService& service, std::shared_ptr<ClientState> state)
      : service_(service), state_(std::move(state)) {}
  // Closing takes the client off the list that call events go to, and stops its queue.
  ~Session() override { service_.Close(state_); }

  int32_t Hangup() override {
    return Request(PhoneOperation::Hangup, [&](const Network::Completion& done, const Reply&) {
      return service_.network_.HangupAll(done);
    });
  }

  int32_t Answer() override {
    return Request(PhoneOperation::Answer, [&](const Network::Completion& done, const Reply&) {
      return service_.network_.AnswerRinging(done);
    });
  }

  int32_t TransferCall(const RadioAddress& address) override {
    // This check runs before a command id is taken, so a bad address returns the error code itself
    // and no result callback follows. Transfers pass no failure switch.
    if (!(address.params & kRadioAddressParamAddress) || !IsDialableNumber(address.address)) {
      return kRadioErrInvalidArgument;
    }
    return Request(std::nullopt, [&](const Network::Completion& done, const Reply&) {
      return service_.network_.TransferRinging(address.address, done);
    });
  }

  int32_t GetCallList() override {
    return Request(PhoneOperation::CallList, [&](const Network::Completion&, const Reply& reply) {
      std::vector<RadioCallInfo> calls;
      // Only calls still in progress are listed, and the list goes out in the result; the
      // network's completion is not used.
      for (const CallSnapshot& call : service_.network_.Status().calls) {
        if (!call.ended()) calls.push_back(RadioCallInfoOf(call));
      }
      reply(kRadioResultOk, std::move(calls));
      return NetworkResult::Ok;
    });
  }

  int32_t AddCallForwarding(uint32_t reason, const RadioForwardingSettings& settings) override {
    if (!(settings.params & kForwardingAddressValid) ||
        !IsDialableNumber(settings.address.address)) {
      return kRadioErrInvalidArgument;
    }
    // Any status but 1 clears busy forwarding, yet the address must still be dialable.
    const bool enabled = settings.status == 1;
    const bool voice = (settings.infoClasses & kRadioInfoClassVoice) != 0;
    return Forwarding(reason, voice, enabled ? settings.address.address : std::u16string());
  }

  int32_t RemoveCallForwarding(uint32_t reason, uint32_t infoClasses) override {
    // An empty number clears busy forwarding, when the reason and class allow it.
    return Forwarding(reason, (infoClasses & kRadioInfoClassVoice) != 0, u"");
  }

  int32_t RegisterOnNetwork(uint32_t mode, std::u16string_view operatorName) override {
    // Modes 1 to 3 are cast straight to RegisterMode, and with OperatorFormat::None the network
    // takes the operator name in any format.
    if (mode < 1 || mode > 3) return kRadioErrInvalidArgument;
    return Request(PhoneOperation::Registration,
                   [&](const Network::Completion& done, const Reply&) {
                     return service_.network_.Register(static_cast<RegisterMode>(mode),
                                                       operatorName, OperatorFormat::None, done);
                   });
  }

  int32_t UnregisterFromNetwork() override {
    return Request(PhoneOperation::Registration,
                   [&](const Network::Completion& done, const Reply&) {
                     return service_.network_.Unregister(done);
                   });
  }

 private:
  int32_t Forwarding(uint32_t reason, bool voice, const std::u16string& number) {
    return Request(PhoneOperation::Forwarding, [&](const Network::Completion& done, const Reply&) {
      // The operator forwards voice calls on busy only.
      if (reason != kRadioForwardMobileBusy || !voice) return NetworkResult::Failed;
      // The setting takes effect at once, so the completion runs right here. A number the network
      // refuses is answered with an error result by Request.
      if (!service_.network_.SetBusyForwarding(number)) return NetworkResult::InvalidArgument;
      done(NetworkResult::Ok);
      return NetworkResult::Ok;
    });
  }

  // Sends a request that completes with a result callback carrying its id.
  // The switch of op (none for an operation without one) may fail or lose it.
  template <typename Send>
  int32_t Request(std::optional<PhoneOperation> op, Send send) {
    // Command ids rise by one and wrap back to 1 after 0x7FFFFFFF, so none exceeds what the
    // int32_t return holds.
    uint32_t command = 0;
    {
      std::lock_guard lock(service_.mutex_);
      command = service_.nextCommand_++;
      if (service_.nextCommand_ > 0x7FFFFFFF) service_.nextCommand_ = 1;
    }
    QueueHold hold(state_->queue);
    // The reply holds the client state weakly: a result that arrives after both the session and
    // the service's list have let go of it is dropped.
    const std::weak_ptr<ClientState> weak = state_;
    const Reply reply = [weak, command](uint32_t result, std::vector<RadioCallInfo> calls) {
      if (auto state = weak.lock()) state->Result(result, command, std::move(calls));
    };
    // The operation's failure switch can answer with an error at once, or, for NoReply, return the
    // id and never send a result.
    switch (op ? service_.failures_.Mode(*op) : FailureMode::None) {
      case FailureMode::Fail:
        reply(kRadioResultError, {});
        return static_cast<int32_t>(command);
      case FailureMode::NoReply:
        LogDebug(kRadioLog, "command " + std::to_string(command) + " is lost (no-reply switch)");
        return static_cast<int32_t>(command);
      case FailureMode::None:
        break;
    }
    // The completion maps the network's outcome to a radio result, and the plain reply lets a
    // request answer with data. When the network does not take a request, its completion does not
    // run, so the refusal is answered here: Answer with nothing ringing gives NoSuchCall, hence no
    // carrier.
    const NetworkResult accepted =
        send([reply](NetworkResult result) { reply(RadioResultOf(result), {}); }, reply);
    if (accepted != NetworkResult::Ok) reply(RadioResultOf(accepted), {});
    return static_cast<int32_t>(command);
  }

  RadioService& service_;
  std::shared_ptr<ClientState> state_;
};

RadioService::RadioService(Network& network, const FailureSwitches& failures)
    : network_(network), failures_(failures) {}

RadioService::~RadioService() = default;

std::unique_ptr<RadioSession> RadioService::Initialize(uint32_t /*port*/, RadioClient* client,
                                                       uint32_t notificationClasses) {
  // A null client gets no session, and the port is ignored.
  if (!client) return nullptr;
  auto state = std::make_shared<ClientState>(client, notificationClasses);
  {
    std::lock_guard lock(mutex_);
    clients_.push_back(state);
  }
  return std::make_unique<Session>(*this, std::move(state));
}

void RadioService::Close(const std::shared_ptr<ClientState>& client) {
  {
    std::lock_guard lock(mutex_);
    std::erase(clients_, client);
  }
  client->queue.Stop();
}

void RadioService::OnCallEvent(const CallEvent& event, const std::shared_ptr<RingGate>& gate) {
  // The notifications are built once per event, before the service's lock is taken, and each
  // client gets them in the same order.
  const std::vector<RadioNotification> notifications = NotificationsOf(event);
  std::lock_guard lock(mutex_);
  for (const auto& client : clients_) {
    for (const RadioNotification& n : notifications) client->Notify(n);
    // The ring pass is queued behind this client's notifications, so it counts as done only once
    // the client has handled them or its queue dropped them.
    if (gate) client->queue.Post([pass = std::make_shared<RingGate::Pass>(gate)] {});
  }
}

void RadioService::Drain() {
  // The list is copied so that draining runs without the service's lock, which a session closing
  // from a client callback needs in Close.
  std::vector<std::shared_ptr<ClientState>> clients;
  {
    std::lock_guard lock(mutex_);
    clients = clients_;
  }
  for (const auto& client : clients) client->queue.Drain();
}

}  // namespace orvane::device
