// The roads a call takes through the network, each checked by what every
// kind of client heard (a telephony owner, a telephony monitor, a radio
// client) and by what the caller hears at the end.
#include <gtest/gtest.h>

#include "base/text.h"
#include "tests/device/network/live_phone_fixture.h"

namespace orvane::test {
namespace {

using device::CallEnd;
using device::CallerHears;
using device::CallId;
using device::CallPhase;

// An expected telephony event; for a reply only its result counts.
struct Ev {
  // The message kind; p1 to p3 hold the event's three parameters in order.
  LineMessage message;
  uint32_t p1 = 0;
  uint32_t p2 = 0;
  uint32_t p3 = 0;
  // Defaulted equality compares all four fields, so a difference in any parameter fails the match.
  friend bool operator==(const Ev&, const Ev&) = default;
};
std::ostream& operator<<(std::ostream& out, const Ev& e) {
  // Parameters print in hex so that a failed comparison of event lists can be read.
  return out << "{msg " << static_cast<int>(e.message) << " p1 0x" << std::hex << e.p1 << " p2 0x"
             << e.p2 << " p3 0x" << e.p3 << std::dec << "}";
}

Ev State(CallState s, uint32_t detail = 0, uint32_t privilege = 0) {
  // Privilege goes in the third parameter; in the expected lists only a call's first offering or
  // dialing event carries one, so later states leave it 0.
  return {LineMessage::CallState, static_cast<uint32_t>(s), detail, privilege};
}
Ev Disconnected(DisconnectMode mode) {
  // The disconnect mode travels in the detail slot of a Disconnected state.
  return State(CallState::Disconnected, static_cast<uint32_t>(mode));
}
Ev Info(uint32_t bits) {
  return {LineMessage::CallInfo, bits};
}
Ev Reply(int32_t result = 0) {
  // The request id is left at 0 because Seen drops it; only the result in the second parameter is
  // compared.
  return {LineMessage::Reply, 0, static_cast<uint32_t>(result)};
}

std::vector<Ev> Seen(LineRecorder& recorder, CallHandle call) {
  // Replies carry no call, so every reply the recorder got is kept in its place, with its id
  // zeroed, among the events of the given call; that is how an owner's Answer and Drop replies
  // land between the call's states. For example, with the radio turned off first, the only thing
  // seen for a lost call is the reply to that earlier request.
  std::vector<Ev> out;
  for (const LineEvent& e : recorder.items()) {
    if (e.message == LineMessage::Reply) {
      out.push_back(Reply(static_cast<int32_t>(e.param2)));
    } else if (e.call == call) {
      out.push_back({e.message, e.param1, e.param2, e.param3});
    }
  }
  return out;
}

class Roads : public LivePhoneTest {
 public:
  void SetUp() override {
    // The owner also holds monitor privilege, yet a call counts it once as owner and the monitor
    // client once, as GetCallInfo later shows with one of each.
    owner_ = OpenLine(kPrivilegeOwner | kPrivilegeMonitor);
    monitor_ = OpenLine(kPrivilegeMonitor);
    radioEvents_ = OpenRadio();
  }
  void Answer(CallId call) {
    // A positive id means the request was taken; waiting for its reply makes the call's new state
    // visible before the next step. The reply's result is not checked here.
    const int32_t request = owner_->session->Answer(call);
    ASSERT_GT(request, 0);
    ASSERT_TRUE(owner_->events.WaitForReply(request));
  }
  void Drop(CallId call) {
    const int32_t request = owner_->session->Drop(call);
    ASSERT_GT(request, 0);
    ASSERT_TRUE(owner_->events.WaitForReply(request));
  }

  std::unique_ptr<LineClient> owner_;
  std::unique_ptr<LineClient> monitor_;
  std::unique_ptr<RadioRecorder> radioEvents_;
};

using Code = RadioNotificationCode;
// Radio codes for an offered call whose caller is known; a withheld caller gets no CallerId.
const std::vector<Code> kRadioOffered = {Code::Ring, Code::CallerId, Code::CallProgress,
                                         Code::CallStateChanged};
std::vector<Code> Then(std::vector<Code> codes, std::initializer_list<Code> more) {
  // The first list is taken by value, so the constants built from it stay unchanged.
  codes.insert(codes.end(), more);
  return codes;
}
// An offered call that ends without being answered.
const std::vector<Code> kRadioEnded =
    Then(kRadioOffered, {Code::Disconnect, Code::CallStateChanged});
// An offered call that is answered and then ends.
const std::vector<Code> kRadioTalkedThenEnded =
    Then(kRadioOffered,
         {Code::Connect, Code::CallStateChanged, Code::Disconnect, Code::CallStateChanged});

// What the owner and a monitor hear after the first two events when the phone
// rejects the call, and when the call simply ends.
const std::vector<Ev> kOwnerRejects = {Disconnected(DisconnectMode::Normal), State(CallState::Idle),
                                       Reply()};
const std::vector<Ev> kEndsNormally = {Disconnected(DisconnectMode::Normal),
                                       State(CallState::Idle)};

// One row of the call table: how to set up, how to drive the call once it rings, and what each
// client and the caller must end with.
struct Road {
  const char* name;
  std::function<void(Roads&)> before;  // before the call rings
  std::function<void(Roads&, CallId)> drive;
  std::vector<Ev> ownerSees;    // after the offering and the caller ID
  std::vector<Ev> monitorSees;  // likewise
  // Compared with the whole list of radio codes, from the ring on.
  std::vector<Code> radioSees;
  CallerHears hears;
  CallEnd end;
  // Empty when the call was not forwarded.
  std::u16string forwardedTo;
};

class CallRoads : public Roads, public ::testing::WithParamInterface<Road> {};

TEST_P(CallRoads, EveryClientHearsTheRoadAndTheCallerHearsItsEnd) {
  const Road& road = GetParam();
  // Runs after SetUp has opened the clients and before the ring, so settings made here are in
  // force when the call arrives.
  if (road.before) road.before(*this);
  const CallId call = Ring(u"13912345678");
  road.drive(*this, call);
  // Flush delivers every pending event before the lists are compared.
  phone().Flush();

  // Every client first hears the offering, with its own privilege, and the caller ID info; the
  // road's list follows.
  std::vector<Ev> owner = {State(CallState::Offering, 0, kPrivilegeOwner), Info(kCallInfoCallerId)};
  owner.insert(owner.end(), road.ownerSees.begin(), road.ownerSees.end());
  std::vector<Ev> monitor = {State(CallState::Offering, 0, kPrivilegeMonitor),
                             Info(kCallInfoCallerId)};
  monitor.insert(monitor.end(), road.monitorSees.begin(), road.monitorSees.end());
  EXPECT_EQ(Seen(owner_->events, call), owner);
  EXPECT_EQ(Seen(monitor_->events, call), monitor);
  EXPECT_EQ(radioEvents_->Codes(), road.radioSees);

  // The ended call stays in the network, so its snapshot can still be read.
  const device::CallSnapshot snap = Call(call);
  EXPECT_EQ(snap.phase(), CallPhase::Ended);
  EXPECT_EQ(snap.state.hears, road.hears) << device::CallerHearsText(snap.state.hears);
  EXPECT_EQ(snap.state.end, road.end) << device::CallEndText(snap.state.end);
  EXPECT_EQ(snap.state.forwardedTo, road.forwardedTo);
  CallInfo info;
  // Call info still answers after the end, reporting Idle with the caller's number.
  ASSERT_TRUE(monitor_->session->GetCallInfo(call, &info));
  EXPECT_EQ(info.state, CallState::Idle);
  EXPECT_EQ(info.callerId, u"13912345678");
}

void SetForwarding(Roads& t, std::u16string_view number) {
  ASSERT_TRUE(t.phone().network().SetBusyForwarding(number));
}
// The owner dropping a call that is still offering is a rejection; what the caller hears then
// depends on the busy forwarding number.
void Reject(Roads& t, CallId call) {
  t.Drop(call);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CallRoads,
    ::testing::Values(
        Road{"AnsweredThenTheCallerHangsUp",
             nullptr,
             [](Roads& t, CallId call) {
               t.Answer(call);
               // While talking, the caller hears a connected line.
               EXPECT_EQ(t.phone().network().FindCall(call)->state.hears, CallerHears::Connected);
               EXPECT_EQ(t.phone().network().RemoteHangup(call), device::NetworkResult::Ok);
             },
             {State(CallState::Connected), Reply(), Disconnected(DisconnectMode::Normal),
              State(CallState::Idle)},
             {State(CallState::Connected), Disconnected(DisconnectMode::Normal),
              State(CallState::Idle)},
             kRadioTalkedThenEnded,
             CallerHears::HungUp,
             CallEnd::EndedByRemote,
             u""},
        Road{"AnsweredThenThePhoneHangsUp",
             nullptr,
             [](Roads& t, CallId call) {
               t.Answer(call);
               // The owner sees two replies: the answer's after Connected and the drop's after
               // Idle.
               t.Drop(call);
             },
             {State(CallState::Connected), Reply(), Disconnected(DisconnectMode::Normal),
              State(CallState::Idle), Reply()},
             {State(CallState::Connected), Disconnected(DisconnectMode::Normal),
              State(CallState::Idle)},
             kRadioTalkedThenEnded,
             CallerHears::CallEnded,
             CallEnd::EndedByPhone,
             u""},
        Road{"RejectedWithoutForwarding", nullptr, Reject, kOwnerRejects, kEndsNormally,
             kRadioEnded, CallerHears::BusyTone, CallEnd::RejectedByPhone, u""},
        Road{"RejectedToTheNotExistNumber", [](Roads& t) { SetForwarding(t, u"13800000000"); },
             Reject, kOwnerRejects, kEndsNormally, kRadioEnded, CallerHears::NotExistAnnouncement,
             CallEnd::RejectedByPhone, u"13800000000"},
        Road{"RejectedToThePowerOffNumber", [](Roads& t) { SetForwarding(t, u"13900000000"); },
             Reject, kOwnerRejects, kEndsNormally, kRadioEnded,
             CallerHears::SwitchedOffAnnouncement, CallEnd::RejectedByPhone, u"13900000000"},
        Road{"RejectedToAnotherNumber", [](Roads& t) { SetForwarding(t, u"13512345678"); }, Reject,
             kOwnerRejects, kEndsNormally, kRadioEnded, CallerHears::Forwarded,
             CallEnd::RejectedByPhone, u"13512345678"},
        Road{"RejectedToTheProgramsOwnNotExistNumber",
             [](Roads& t) {
               // With the program's own not-exist number set to 10086 in its settings, forwarding
               // to 10086 gives the not-exist announcement as well.
               Registry& reg = t.device().registry();
               reg.CreateKey(Hive::CurrentUser, device::kProgramSettingsKey, nullptr);
               WriteString(reg, Hive::CurrentUser, device::kProgramSettingsKey,
                           device::kNotExistNumberValue, u"10086");
               SetForwarding(t, u"10086");
             },
             Reject, kOwnerRejects, kEndsNormally, kRadioEnded, CallerHears::NotExistAnnouncement,
             CallEnd::RejectedByPhone, u"10086"},
        Road{"TheCallerGivesUpAfterThirtySeconds",
             nullptr,
             [](Roads& t, CallId call) {
               // 29,999 ms after the ring the call is still offering; one more millisecond reaches
               // 30,000 and the caller gives up, which the clients hear as a NoAnswer disconnect.
               t.Advance(29'999);
               EXPECT_EQ(t.phone().network().FindCall(call)->phase(), CallPhase::Offering);
               t.Advance(1);
             },
             {Disconnected(DisconnectMode::NoAnswer), State(CallState::Idle)},
             {Disconnected(DisconnectMode::NoAnswer), State(CallState::Idle)},
             kRadioEnded,
             CallerHears::HungUp,
             CallEnd::CallerGaveUp,
             u""},
        Road{"TheCallerHangsUpWhileItRings", nullptr,
             [](Roads& t, CallId call) {
               EXPECT_EQ(t.phone().network().RemoteHangup(call), device::NetworkResult::Ok);
               // A second hangup of the ended call is refused as the wrong state, and an id that
               // never rang is not found; neither adds any event.
               EXPECT_EQ(t.phone().network().RemoteHangup(call),
                         device::NetworkResult::InvalidState);
               EXPECT_EQ(t.phone().network().RemoteHangup(call + 100),
                         device::NetworkResult::NoSuchCall);
             },
             kEndsNormally, kEndsNormally, kRadioEnded, CallerHears::HungUp, CallEnd::EndedByRemote,
             u""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Roads, AWithheldCallerIsOfferedWithAnEmptyCallerIdAndNoRadioCallerId) {
  // An empty number rings as withheld.
  const CallId call = Ring(u"");
  phone().Flush();
  EXPECT_EQ(
      Seen(owner_->events, call),
      (std::vector<Ev>{State(CallState::Offering, 0, kPrivilegeOwner), Info(kCallInfoCallerId)}));
  CallInfo info;
  ASSERT_TRUE(owner_->session->GetCallInfo(call, &info));
  EXPECT_TRUE(info.callerId.empty());
  EXPECT_EQ(info.origin, CallOrigin::Inbound);
  // The owner client also has monitor privilege but counts only as the one owner.
  EXPECT_EQ(info.numOwners, 1u);
  EXPECT_EQ(info.numMonitors, 1u);
  EXPECT_EQ(radioEvents_->Codes(),
            (std::vector<Code>{Code::Ring, Code::CallProgress, Code::CallStateChanged}));
  EXPECT_TRUE(Call(call).withheld);
}

TEST_F(Roads, WithTheRadioOffCallsDoNotArriveAndTheCallerHearsSwitchedOff) {
  // The telephony request turns the radio off; its reply result is 0 and the state reads back as
  // Minimum.
  const int32_t request = owner_->session->SetEquipmentState(owner_->line, EquipmentState::Minimum);
  ASSERT_GT(request, 0);
  int32_t result = -1;
  ASSERT_TRUE(owner_->events.WaitForReply(request, &result));
  EXPECT_EQ(result, 0);
  EquipmentState state = EquipmentState::Unknown;
  EXPECT_EQ(owner_->session->GetEquipmentState(owner_->line, &state), 0);
  EXPECT_EQ(state, EquipmentState::Minimum);

  const CallId call = Ring(u"13912345678");
  phone().Flush();
  // The ring never reaches the clients; the only item that passes Seen is the reply to the earlier
  // equipment request.
  EXPECT_EQ(Seen(owner_->events, call), std::vector<Ev>{Reply()}) << "only the reply";
  EXPECT_TRUE(radioEvents_->Codes().empty());
  EXPECT_EQ(Call(call).state.hears, CallerHears::SwitchedOffAnnouncement);
  // With no service the network ends the call at once and the caller hears the switched-off
  // announcement.
  EXPECT_EQ(Call(call).state.end, CallEnd::NoService);
  EXPECT_EQ(network().Radio().registration, device::Registration::RadioOff);
  EXPECT_EQ(network().Radio().signalBars, 0);
}

TEST_F(Roads, UnregisteredOnAMissingOperatorCallsDoNotArriveUntilAutomaticRegistration) {
  const int32_t manual =
      owner_->session->Register(owner_->line, RegisterMode::Manual, u"86", OperatorFormat::Numeric);
  ASSERT_GT(manual, 0);
  int32_t result = 0;
  ASSERT_TRUE(owner_->events.WaitForReply(manual, &result));
  // Manual registration to this operator fails and leaves the radio searching, not registered.
  EXPECT_EQ(result, kLineErrOperationFailed);
  EXPECT_EQ(network().Radio().registration, device::Registration::Searching);

  const CallId lost = Ring(u"13912345678");
  // While the radio is searching, an incoming call is lost and the caller hears the switched-off
  // announcement.
  EXPECT_EQ(Call(lost).state.hears, CallerHears::SwitchedOffAnnouncement);

  const int32_t automatic =
      owner_->session->Register(owner_->line, RegisterMode::Automatic, u"", OperatorFormat::None);
  ASSERT_TRUE(owner_->events.WaitForReply(automatic, &result));
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(network().Radio().InService());
  const CallId arrives = Ring(u"13912345678");
  EXPECT_EQ(Call(arrives).phase(), CallPhase::Offering);
}

TEST_F(Roads, TheRadioGoingOffEndsACallInProgress) {
  const CallId call = Ring(u"13912345678");
  Answer(call);
  // The reply is not waited for; Flush delivers the end of the call.
  ASSERT_GT(owner_->session->SetEquipmentState(owner_->line, EquipmentState::Minimum), 0);
  phone().Flush();
  EXPECT_EQ(Seen(monitor_->events, call).back(), State(CallState::Idle));
  const auto seen = Seen(monitor_->events, call);
  // The second-to-last event must be the disconnect, with mode Unavailable, ahead of the final
  // Idle.
  EXPECT_EQ(seen[seen.size() - 2], Disconnected(DisconnectMode::Unavailable));
  EXPECT_EQ(Call(call).state.end, CallEnd::RadioLost);
}

TEST_F(Roads, ASecondCallWaitsAndAnsweringItHoldsTheFirst) {
  const CallId first = Ring(u"13912345678");
  Answer(first);
  const CallId second = Ring(u"13587654321");
  // A ring during a connected call waits instead of offering.
  EXPECT_EQ(Call(second).phase(), CallPhase::Waiting);
  // A third caller finds the phone busy.
  const CallId third = Ring(u"13711112222");
  // With one call connected and one waiting, the network refuses a third as busy, and no client
  // ever hears of it.
  EXPECT_EQ(Call(third).state.end, CallEnd::NetworkBusy);
  EXPECT_EQ(Call(third).state.hears, CallerHears::BusyTone);

  Answer(second);
  // Answering the waiting call puts the connected one on hold.
  EXPECT_EQ(Call(first).phase(), CallPhase::OnHold);
  EXPECT_EQ(Call(second).phase(), CallPhase::Connected);
  EXPECT_EQ(Call(first).state.hears, CallerHears::OnHold);
  EXPECT_EQ(network().RemoteHangup(second), device::NetworkResult::Ok);
  // Answering the held call takes it back once the other has ended.
  Answer(first);  // taken back
  EXPECT_EQ(Call(first).phase(), CallPhase::Connected);
  Drop(first);
  phone().Flush();

  EXPECT_EQ(Seen(monitor_->events, second),
            (std::vector<Ev>{State(CallState::Offering, 0, kPrivilegeMonitor),
                             Info(kCallInfoCallerId), State(CallState::Connected),
                             Disconnected(DisconnectMode::Normal), State(CallState::Idle)}));
  EXPECT_EQ(Seen(monitor_->events, first),
            (std::vector<Ev>{State(CallState::Offering, 0, kPrivilegeMonitor),
                             Info(kCallInfoCallerId), State(CallState::Connected),
                             State(CallState::OnHold), State(CallState::Connected),
                             Disconnected(DisconnectMode::Normal), State(CallState::Idle)}));
  EXPECT_TRUE(Seen(monitor_->events, third).empty());
}

TEST_F(Roads, AWaitingCallRingsOnItsOwnWhenTheOtherEnds) {
  const CallId first = Ring(u"13912345678");
  Answer(first);
  const CallId second = Ring(u"13587654321");
  ASSERT_EQ(Call(second).phase(), CallPhase::Waiting);
  ASSERT_EQ(network().RemoteHangup(first), device::NetworkResult::Ok);
  // When the connected call ends, the waiting call starts to ring and becomes the ringing call.
  EXPECT_EQ(Call(second).phase(), CallPhase::Offering);
  EXPECT_EQ(network().RingingCall(), second);
  // Left unanswered for 30,000 ms, it ends as in the give-up road.
  Advance(30'000);
  EXPECT_EQ(Call(second).state.end, CallEnd::CallerGaveUp);
}

TEST_F(Roads, AnOutgoingCallConnectsAfterAMomentAndTheCalledPartyCanEndIt) {
  // The call request goes through the device, not the network, as a program on the phone would
  // ask.
  ASSERT_TRUE(device().device().callRequester().RequestMakeCall(u"10086"));
  phone().Flush();
  ASSERT_EQ(network().Status().calls.size(), 1u);
  const CallId call = network().Status().calls[0].id;
  EXPECT_EQ(Call(call).phase(), CallPhase::Dialing);
  // 500 ms after the request the call rings back; 1,500 ms later, 2,000 in all, it connects.
  Advance(500);
  EXPECT_EQ(Call(call).phase(), CallPhase::RingBack);
  EXPECT_EQ(Call(call).state.hears, CallerHears::Ringing);
  Advance(1'500);
  EXPECT_EQ(Call(call).phase(), CallPhase::Connected);
  // 61,000 ms of talk, which TalkMs reports once the far end hangs up.
  Advance(61'000);
  ASSERT_EQ(network().RemoteHangup(call), device::NetworkResult::Ok);
  phone().Flush();

  // An outgoing call is announced as Dialing with the privilege, and with the connected ID info
  // instead of the caller ID.
  EXPECT_EQ(
      Seen(monitor_->events, call),
      (std::vector<Ev>{State(CallState::Dialing, 0, kPrivilegeMonitor), Info(kCallInfoConnectedId),
                       State(CallState::RingBack), State(CallState::Connected),
                       Disconnected(DisconnectMode::Normal), State(CallState::Idle)}));
  CallInfo info;
  ASSERT_TRUE(monitor_->session->GetCallInfo(call, &info));
  EXPECT_EQ(info.connectedId, u"10086");
  EXPECT_EQ(info.origin, CallOrigin::Outbound);
  EXPECT_EQ(info.mediaMode, kMediaModeInteractiveVoice);
  EXPECT_EQ(radioEvents_->Codes(),
            (std::vector<Code>{Code::Dial, Code::CallProgress, Code::CallStateChanged,
                               Code::CallProgress, Code::CallStateChanged, Code::Connect,
                               Code::CallStateChanged, Code::Disconnect, Code::CallStateChanged}));
  EXPECT_EQ(Call(call).TalkMs(0), 61'000u);
  EXPECT_EQ(Call(call).state.end, CallEnd::EndedByRemote);
}

TEST_F(Roads, AnOutgoingCallCanBeEndedByThePhoneBeforeItConnects) {
  // Dial places an outgoing call straight from the network and returns its id, which must not be
  // 0.
  const CallId call = network().Dial(u"10086");
  ASSERT_NE(call, 0u);
  phone().Flush();
  Drop(call);
  // 5,000 ms passes the 2,000 ms the call would have needed to connect.
  Advance(5'000);  // the timers of the cancelled call fire nothing
  EXPECT_EQ(Call(call).state.end, CallEnd::EndedByPhone);
  EXPECT_FALSE(Call(call).state.answered);
  // The drop's reply is the last thing the owner sees for the call.
  EXPECT_EQ(Seen(owner_->events, call).back(), Reply());
}

TEST_F(Roads, CallRequestsOfAnotherProcessArePlaced) {
  // A second handle on the same device, as another process would hold; its request reaches the
  // running phone on its own time, so the test polls until the call appears.
  auto other = device().OpenAgain();
  ASSERT_TRUE(other->callRequester().RequestMakeCall(u"13800138000"));
  ASSERT_TRUE(WaitUntil([&] { return !network().Status().calls.empty(); }));
  EXPECT_EQ(network().Status().calls[0].number, u"13800138000");
  EXPECT_EQ(network().Status().calls[0].direction(), device::CallDirection::Outgoing);
}

TEST_F(Roads, RequestsLoggedBeforeThePhoneStartedAreNotDialledNow) {
  // Clients go before the phone they were opened on.
  owner_.reset();  // programs end before their phone
  monitor_.reset();
  radioEvents_.reset();
  phone_.reset();
  // The request is logged while no phone runs.
  ASSERT_TRUE(device().device().callRequester().RequestMakeCall(u"10010"));
  phone_ = StartLivePhone(device());
  phone_->Flush();
  // The new phone ignores the request logged before it started.
  EXPECT_TRUE(phone_->network().Status().calls.empty());
}

TEST_F(Roads, BadRingsAreRefused) {
  std::string error;
  device::Network::IncomingCall call;
  call.number = u"12a34";
  // A number with a letter is refused, and the error says why.
  EXPECT_EQ(network().Ring(call, &error), 0u);
  EXPECT_NE(error.find("not a phone number"), std::string::npos);
  call.number = u"13912345678";
  call.line = 1;
  // A line the phone does not have is refused, with the line named in the error.
  EXPECT_EQ(network().Ring(call, &error), 0u);
  EXPECT_NE(error.find("no line 1"), std::string::npos);
  // Neither refused ring leaves a call behind.
  EXPECT_TRUE(network().Status().calls.empty());
}

}  // namespace
}  // namespace orvane::test
