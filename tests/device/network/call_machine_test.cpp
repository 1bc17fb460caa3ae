// The per-call state machine: every input in every phase it means something
// in, and the inputs it refuses.
#include "device/network/call_machine.h"

#include <gtest/gtest.h>

namespace orvane::device {
namespace {

// A rule holds the number calls are forwarded to, empty for none, then the not-exist number and
// the power-off number. The tests expect the caller's announcement to depend on which of these the
// forward target equals.
const ForwardingRule kNoForwarding{u"", u"13800000000", u"13900000000"};
const ForwardingRule kToNotExist{u"13800000000", u"13800000000", u"13900000000"};
const ForwardingRule kToPowerOff{u"139 0000 0000", u"13800000000", u"13900000000"};
const ForwardingRule kToFriend{u"13512345678", u"13800000000", u"13900000000"};

// Starts a fresh call in the given direction and overrides only its phase, so every other field
// keeps its starting value. The false argument gives an incoming call that is not waiting.
CallMachineState In(CallDirection direction, CallPhase phase) {
  CallMachineState s =
      direction == CallDirection::Incoming ? NewIncomingCall(false) : NewOutgoingCall();
  s.phase = phase;
  return s;
}

// One row: the starting direction, phase, input and forwarding rule, followed by the expected
// phase, what the caller hears, the end reason, the disconnect mode and the forwarded number.
struct Transition {
  const char* name;
  CallDirection direction;
  CallPhase from;
  CallInput input;
  ForwardingRule rule;
  // Expected:
  CallPhase phase;
  CallerHears hears;
  CallEnd end;
  // The disconnect mode is only compared when the call ends.
  DisconnectMode disconnect;
  std::u16string forwardedTo;
};

constexpr auto kIn = CallDirection::Incoming;
constexpr auto kOut = CallDirection::Outgoing;
constexpr auto kNormal = DisconnectMode::Normal;

class CallMachineTransitions : public ::testing::TestWithParam<Transition> {};

TEST_P(CallMachineTransitions, LeadWhereAPhoneNetworkLeads) {
  const Transition& t = GetParam();
  // 10086 is the transfer target, which the transfer row expects back as forwardedTo.
  const auto next = NextCallState(In(t.direction, t.from), t.input, t.rule, u"10086");
  ASSERT_TRUE(next) << t.name;
  EXPECT_EQ(next->phase, t.phase) << t.name;
  // CallerHearsText makes the failure message readable.
  EXPECT_EQ(next->hears, t.hears) << t.name << ": " << CallerHearsText(next->hears);
  EXPECT_EQ(next->end, t.end) << t.name;
  if (next->phase == CallPhase::Ended) {
    EXPECT_EQ(next->disconnect, t.disconnect) << t.name;
  }
  EXPECT_EQ(next->forwardedTo, t.forwardedTo) << t.name;
}

// Note what the rows show. Only a rejection uses the forwarding rule: hanging up a connected call
// under kToFriend forwards nothing. Giving up ends with NoAnswer, a transfer ends with Forwarded
// and radio loss ends with Unavailable; a caller ringing when the radio is lost hears the
// switched-off announcement.
INSTANTIATE_TEST_SUITE_P(
    Table, CallMachineTransitions,
    ::testing::Values(
        Transition{"answer a ringing call", kIn, CallPhase::Offering, CallInput::PhoneAnswers,
                   kNoForwarding, CallPhase::Connected, CallerHears::Connected, CallEnd::None,
                   kNormal, u""},
        Transition{"answer a waiting call", kIn, CallPhase::Waiting, CallInput::PhoneAnswers,
                   kNoForwarding, CallPhase::Connected, CallerHears::Connected, CallEnd::None,
                   kNormal, u""},
        Transition{"take back a held call", kIn, CallPhase::OnHold, CallInput::PhoneAnswers,
                   kNoForwarding, CallPhase::Connected, CallerHears::Connected, CallEnd::None,
                   kNormal, u""},
        Transition{"reject without forwarding", kIn, CallPhase::Offering, CallInput::PhoneEnds,
                   kNoForwarding, CallPhase::Ended, CallerHears::BusyTone, CallEnd::RejectedByPhone,
                   kNormal, u""},
        Transition{"reject to the not-exist number", kIn, CallPhase::Offering, CallInput::PhoneEnds,
                   kToNotExist, CallPhase::Ended, CallerHears::NotExistAnnouncement,
                   CallEnd::RejectedByPhone, kNormal, u"13800000000"},
        Transition{"reject to the power-off number, written with spaces", kIn, CallPhase::Waiting,
                   CallInput::PhoneEnds, kToPowerOff, CallPhase::Ended,
                   CallerHears::SwitchedOffAnnouncement, CallEnd::RejectedByPhone, kNormal,
                   u"139 0000 0000"},
        Transition{"reject to another number", kIn, CallPhase::Offering, CallInput::PhoneEnds,
                   kToFriend, CallPhase::Ended, CallerHears::Forwarded, CallEnd::RejectedByPhone,
                   kNormal, u"13512345678"},
        Transition{"hang up a connected call", kIn, CallPhase::Connected, CallInput::PhoneEnds,
                   kToFriend, CallPhase::Ended, CallerHears::CallEnded, CallEnd::EndedByPhone,
                   kNormal, u""},
        Transition{"hang up a held call", kIn, CallPhase::OnHold, CallInput::PhoneEnds,
                   kNoForwarding, CallPhase::Ended, CallerHears::CallEnded, CallEnd::EndedByPhone,
                   kNormal, u""},
        Transition{"the caller hangs up while it rings", kIn, CallPhase::Offering,
                   CallInput::RemoteEnds, kToFriend, CallPhase::Ended, CallerHears::HungUp,
                   CallEnd::EndedByRemote, kNormal, u""},
        Transition{"the caller hangs up while talking", kIn, CallPhase::Connected,
                   CallInput::RemoteEnds, kNoForwarding, CallPhase::Ended, CallerHears::HungUp,
                   CallEnd::EndedByRemote, kNormal, u""},
        Transition{"the caller gives up", kIn, CallPhase::Offering, CallInput::CallerGivesUp,
                   kToFriend, CallPhase::Ended, CallerHears::HungUp, CallEnd::CallerGaveUp,
                   DisconnectMode::NoAnswer, u""},
        Transition{"the radio goes while it rings", kIn, CallPhase::Offering, CallInput::RadioLost,
                   kNoForwarding, CallPhase::Ended, CallerHears::SwitchedOffAnnouncement,
                   CallEnd::RadioLost, DisconnectMode::Unavailable, u""},
        Transition{"the radio goes while talking", kIn, CallPhase::Connected, CallInput::RadioLost,
                   kNoForwarding, CallPhase::Ended, CallerHears::CallEnded, CallEnd::RadioLost,
                   DisconnectMode::Unavailable, u""},
        Transition{"transfer a ringing call", kIn, CallPhase::Offering, CallInput::PhoneTransfers,
                   kNoForwarding, CallPhase::Ended, CallerHears::Forwarded, CallEnd::Transferred,
                   DisconnectMode::Forwarded, u"10086"},
        Transition{"hold the connected call", kIn, CallPhase::Connected, CallInput::PhoneHolds,
                   kNoForwarding, CallPhase::OnHold, CallerHears::OnHold, CallEnd::None, kNormal,
                   u""},
        Transition{"a waiting call left alone rings", kIn, CallPhase::Waiting,
                   CallInput::OthersEnded, kNoForwarding, CallPhase::Offering, CallerHears::Ringing,
                   CallEnd::None, kNormal, u""},
        Transition{"the called phone rings", kOut, CallPhase::Dialing, CallInput::RemoteAlerting,
                   kNoForwarding, CallPhase::RingBack, CallerHears::Ringing, CallEnd::None, kNormal,
                   u""},
        Transition{"the called party answers", kOut, CallPhase::RingBack, CallInput::RemoteAnswers,
                   kNoForwarding, CallPhase::Connected, CallerHears::Connected, CallEnd::None,
                   kNormal, u""},
        Transition{"the user cancels a dialled call", kOut, CallPhase::RingBack,
                   CallInput::PhoneEnds, kToFriend, CallPhase::Ended, CallerHears::HungUp,
                   CallEnd::EndedByPhone, kNormal, u""},
        Transition{"the called party hangs up", kOut, CallPhase::Connected, CallInput::RemoteEnds,
                   kNoForwarding, CallPhase::Ended, CallerHears::CallEnded, CallEnd::EndedByRemote,
                   kNormal, u""}),
    [](const auto& info) {
      // Each row's name becomes the test name with every non-alphanumeric character replaced by an
      // underscore, so "the not-exist number" turns into "the_not_exist_number".
      std::string name = info.param.name;
      for (char& c : name) {
        // The cast to unsigned char keeps isalnum defined for bytes above 127.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

// An input that NextCallState must refuse by returning an empty result.
struct Refused {
  CallDirection direction;
  CallPhase from;
  CallInput input;
};

// Every case uses kToFriend, showing that a forwarding rule does not make a meaningless input
// acceptable.
TEST(CallMachine, RefusesWhatMeansNothingInThePhase) {
  const Refused cases[] = {
      {kIn, CallPhase::Connected, CallInput::PhoneAnswers},
      {kIn, CallPhase::Ended, CallInput::PhoneAnswers},
      {kIn, CallPhase::Ended, CallInput::PhoneEnds},
      {kIn, CallPhase::Ended, CallInput::RemoteEnds},
      {kIn, CallPhase::Ended, CallInput::RadioLost},
      {kIn, CallPhase::Connected, CallInput::CallerGivesUp},
      {kIn, CallPhase::Connected, CallInput::PhoneTransfers},
      {kIn, CallPhase::Offering, CallInput::PhoneHolds},
      {kIn, CallPhase::Offering, CallInput::OthersEnded},
      {kOut, CallPhase::Dialing, CallInput::PhoneAnswers},
      {kOut, CallPhase::RingBack, CallInput::RemoteAlerting},
      {kOut, CallPhase::Connected, CallInput::RemoteAnswers},
  };
  for (const Refused& c : cases) {
    EXPECT_FALSE(NextCallState(In(c.direction, c.from), c.input, kToFriend, u"10086"))
        << CallPhaseName(c.from) << " input " << static_cast<int>(c.input);
  }
  // Without the transfer-number argument, even a ringing call refuses a transfer.
  EXPECT_FALSE(NextCallState(In(kIn, CallPhase::Offering), CallInput::PhoneTransfers, kToFriend))
      << "a transfer needs a number";
}

TEST(CallMachine, AnsweringIsRememberedAfterTheEnd) {
  // Answering sets answered, and the flag survives the remote end. A caller who gives up leaves it
  // false.
  auto s = NextCallState(NewIncomingCall(false), CallInput::PhoneAnswers, kNoForwarding);
  ASSERT_TRUE(s);
  s = NextCallState(*s, CallInput::RemoteEnds, kNoForwarding);
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->answered);
  EXPECT_FALSE(
      NextCallState(NewIncomingCall(false), CallInput::CallerGivesUp, kNoForwarding)->answered);
}

TEST(CallMachine, CallsThatNeverReachThePhone) {
  // UnreachedCall builds an already ended state. With no service the caller hears the switched-off
  // announcement whatever the rule; a busy network gives a busy tone, unless the rule forwards to
  // the not-exist number.
  const CallMachineState off = UnreachedCall(CallEnd::NoService, kToFriend);
  EXPECT_EQ(off.phase, CallPhase::Ended);
  EXPECT_EQ(off.hears, CallerHears::SwitchedOffAnnouncement);
  const CallMachineState busy = UnreachedCall(CallEnd::NetworkBusy, kNoForwarding);
  EXPECT_EQ(busy.hears, CallerHears::BusyTone);
  const CallMachineState forwarded = UnreachedCall(CallEnd::NetworkBusy, kToNotExist);
  EXPECT_EQ(forwarded.hears, CallerHears::NotExistAnnouncement);
  EXPECT_EQ(forwarded.forwardedTo, u"13800000000");
  EXPECT_EQ(NewIncomingCall(true).phase, CallPhase::Waiting);
}

TEST(CallMachine, NumbersCompareWithoutTheirSeparators) {
  // Dashes, spaces and brackets are ignored, but a "+86" prefix or one missing digit makes the
  // numbers differ. This is stricter than PhoneNumbersMatch.
  EXPECT_TRUE(SameNumber(u"138-0000 0000", u"13800000000"));
  EXPECT_TRUE(SameNumber(u"(010) 1234", u"0101234"));
  EXPECT_FALSE(SameNumber(u"+8613800000000", u"13800000000"));
  EXPECT_FALSE(SameNumber(u"1380000000", u"13800000000"));
}

}  // namespace
}  // namespace orvane::device
