// Radio clients: notifications with their data, requests and their results.
#include <gtest/gtest.h>

#include "device/network/radio_service.h"
#include "tests/device/network/live_phone_fixture.h"

namespace orvane::test {
namespace {

using device::RadioAddressOf;

using device::CallEnd;
using device::CallerHears;
using device::CallId;
using device::CallPhase;
using Code = RadioNotificationCode;

// RadioSessions opens one radio session per test. events_ owns the recorder that holds the
// session, and radio_ points at that session.
class RadioSessions : public LivePhoneTest {
 public:
  // radio_ is only usable while events_ lives, so a test that resets events_ must stop using
  // radio_.
  void SetUp() override {
    events_ = OpenRadio();
    radio_ = events_->session.get();
  }
  // Radio requests return a command id, which is negative when they fail at once. A negative id
  // fails the first check. Otherwise this waits for that command's asynchronous result and, when
  // calls is given, the call list that comes with it. A failed wait reports the command id. When
  // the wait does not fill in result, it comes back as 99.
  uint32_t Result(int32_t command, std::vector<RadioCallInfo>* calls = nullptr) {
    EXPECT_GE(command, 0);
    uint32_t result = 99;
    EXPECT_TRUE(events_->WaitForResult(command, &result, calls)) << "command " << command;
    return result;
  }
  // Returns the earliest recorded notification with the given code. If there is none, it records a
  // failure showing the code in hex and returns a default notification so the test can go on.
  RadioNotification First(Code code) {
    for (const RadioNotification& n : events_->notifications.items()) {
      if (n.code == code) return n;
    }
    ADD_FAILURE() << "no notification 0x" << std::hex << static_cast<uint32_t>(code);
    return {};
  }

  std::unique_ptr<RadioRecorder> events_;
  RadioSession* radio_ = nullptr;
};

// A number starting with "+" arrives as an international address with the telephone numbering plan
// and all three address params set. CallerId, Ring and CallProgress all carry the ringing call's
// id. After Answer succeeds, Connect reports an active voice call.
TEST_F(RadioSessions, TheCallerIdCarriesTheAddressAndConnectTheVoiceCallType) {
  const CallId call = Ring(u"+8613912345678");
  phone().Flush();
  const RadioNotification id = First(Code::CallerId);
  EXPECT_EQ(id.params, kRadioParamAddress);
  EXPECT_EQ(id.address.params,
            kRadioAddressParamType | kRadioAddressParamNumPlan | kRadioAddressParamAddress);
  EXPECT_EQ(id.address.type, kRadioAddressTypeInternational);
  EXPECT_EQ(id.address.numPlan, kRadioNumPlanTelephone);
  EXPECT_EQ(id.address.address, u"+8613912345678");
  EXPECT_EQ(id.call.callId, call);
  EXPECT_EQ(First(Code::Ring).call.callId, call);
  const RadioNotification progress = First(Code::CallProgress);
  EXPECT_EQ(progress.call.status, RadioCallStatus::Incoming);
  EXPECT_TRUE(progress.call.incoming);

  EXPECT_EQ(Result(radio_->Answer()), kRadioResultOk);
  phone().Flush();
  const RadioNotification connect = First(Code::Connect);
  EXPECT_TRUE(connect.call.params & kRadioParamCallType);
  EXPECT_EQ(connect.call.type, kRadioCallTypeVoice);
  EXPECT_EQ(connect.call.status, RadioCallStatus::Active);
  EXPECT_EQ(Call(call).phase(), CallPhase::Connected);
}

// Any old busy forwarding is removed first. The new one uses params 0x7, which include the
// address; the test below shows 0x3 without it is refused. Hangup on a ringing call rejects it as
// busy, so the caller is forwarded and hears the switched-off announcement.
TEST_F(RadioSessions, HangupRejectsARingingCallAsBusySoForwardingApplies) {
  ASSERT_EQ(Result(radio_->RemoveCallForwarding(kRadioForwardMobileBusy, kRadioInfoClassVoice)),
            kRadioResultOk);
  RadioForwardingSettings settings;
  settings.params = 0x7;
  settings.address = RadioAddressOf(u"13900000000");
  ASSERT_EQ(Result(radio_->AddCallForwarding(kRadioForwardMobileBusy, settings)), kRadioResultOk);
  EXPECT_EQ(network().Radio().busyForwarding, u"13900000000");

  const CallId call = Ring(u"13912345678");
  EXPECT_EQ(Result(radio_->Hangup()), kRadioResultOk);
  EXPECT_EQ(Call(call).state.hears, CallerHears::SwitchedOffAnnouncement);
  EXPECT_EQ(Call(call).state.forwardedTo, u"13900000000");
  EXPECT_EQ(Call(call).state.end, CallEnd::RejectedByPhone);
}

// Hangup ends the answered call as EndedByPhone and rejects the waiting second call. A later
// Hangup with no calls still gives Ok.
TEST_F(RadioSessions, HangupEndsEveryCall) {
  const CallId first = Ring(u"13912345678");
  ASSERT_EQ(Result(radio_->Answer()), kRadioResultOk);
  const CallId second = Ring(u"13587654321");
  EXPECT_EQ(Result(radio_->Hangup()), kRadioResultOk);
  EXPECT_EQ(Call(first).state.end, CallEnd::EndedByPhone);
  EXPECT_EQ(Call(second).state.end, CallEnd::RejectedByPhone);
  EXPECT_EQ(Result(radio_->Hangup()), kRadioResultOk) << "nothing to hang up is no error";
}

// Without a ringing call, Answer and a valid transfer are accepted but result in NoCarrier. An
// empty or non-numeric address fails at once with InvalidArgument, so those return values are
// compared directly instead of being waited on.
TEST_F(RadioSessions, AnswerAndTransferNeedARingingCall) {
  EXPECT_EQ(Result(radio_->Answer()), kRadioResultNoCarrier);
  EXPECT_EQ(Result(radio_->TransferCall(RadioAddressOf(u"10086"))), kRadioResultNoCarrier);
  EXPECT_EQ(radio_->TransferCall(RadioAddressOf(u"")), kRadioErrInvalidArgument);
  EXPECT_EQ(radio_->TransferCall(RadioAddressOf(u"call me")), kRadioErrInvalidArgument);

  // The monitor line opens before the call rings because a session only sees calls that start
  // after it opened its line. After the transfer, the monitor's second-to-last event carries the
  // Forwarded disconnect mode.
  auto monitor = OpenLine(kPrivilegeMonitor);
  const CallId call = Ring(u"13912345678");
  EXPECT_EQ(Result(radio_->TransferCall(RadioAddressOf(u"13800000000"))), kRadioResultOk);
  phone().Flush();
  EXPECT_EQ(Call(call).state.end, CallEnd::Transferred);
  EXPECT_EQ(Call(call).state.hears, CallerHears::NotExistAnnouncement);
  const auto items = monitor->events.items();
  ASSERT_GE(items.size(), 2u);
  EXPECT_EQ(items[items.size() - 2].param2, static_cast<uint32_t>(DisconnectMode::Forwarded));
}

// The list follows call order: the answered call is Active and the second is Waiting. The second
// came from an empty number, so its address has no params.
TEST_F(RadioSessions, TheCallListHasEveryCallInProgress) {
  const CallId first = Ring(u"13912345678");
  ASSERT_EQ(Result(radio_->Answer()), kRadioResultOk);
  const CallId second = Ring(u"");
  std::vector<RadioCallInfo> calls;
  ASSERT_EQ(Result(radio_->GetCallList(), &calls), kRadioResultOk);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].callId, first);
  EXPECT_EQ(calls[0].status, RadioCallStatus::Active);
  EXPECT_EQ(calls[0].address.address, u"13912345678");
  EXPECT_EQ(calls[1].callId, second);
  EXPECT_EQ(calls[1].status, RadioCallStatus::Waiting);
  EXPECT_EQ(calls[1].address.params, 0u) << "withheld";
}

// Only busy forwarding for the voice class is accepted. Unconditional forwarding, removing
// no-reply forwarding and an empty class mask each give an Error result. Params 0x3 leave out the
// address and fail at once. None of these attempts stores a target.
TEST_F(RadioSessions, OnlyVoiceBusyForwardingIsOffered) {
  RadioForwardingSettings settings;
  settings.params = 0x7;
  settings.address = RadioAddressOf(u"13512345678");
  EXPECT_EQ(Result(radio_->AddCallForwarding(kRadioForwardUnconditional, settings)),
            kRadioResultError);
  EXPECT_EQ(Result(radio_->RemoveCallForwarding(kRadioForwardNoReply, kRadioInfoClassVoice)),
            kRadioResultError);
  settings.infoClasses = 0;
  EXPECT_EQ(Result(radio_->AddCallForwarding(kRadioForwardMobileBusy, settings)),
            kRadioResultError);
  settings.infoClasses = kRadioInfoClassVoice;
  settings.params = 0x3;  // no address
  EXPECT_EQ(radio_->AddCallForwarding(kRadioForwardMobileBusy, settings), kRadioErrInvalidArgument);
  EXPECT_TRUE(network().Radio().busyForwarding.empty());
}

// Registering with mode 2 on the unknown operator "86" fails and leaves the radio Searching, while
// "CMCC" succeeds. After deregistration an incoming call ends with NoService. Mode 3 with "86"
// succeeds, and mode 7 with an empty operator fails at once.
TEST_F(RadioSessions, RegistrationOnAMissingOperatorLeavesThePhoneWithoutService) {
  EXPECT_EQ(Result(radio_->RegisterOnNetwork(2, u"86")), kRadioResultError);
  EXPECT_EQ(network().Radio().registration, device::Registration::Searching);
  EXPECT_EQ(Result(radio_->RegisterOnNetwork(2, u"CMCC")), kRadioResultOk);
  EXPECT_TRUE(network().Radio().InService());
  EXPECT_EQ(Result(radio_->UnregisterFromNetwork()), kRadioResultOk);
  EXPECT_EQ(network().Radio().registration, device::Registration::Deregistered);
  EXPECT_EQ(Call(Ring(u"13912345678")).state.end, CallEnd::NoService);
  EXPECT_EQ(Result(radio_->RegisterOnNetwork(3, u"86")), kRadioResultOk) << "falls back";
  EXPECT_EQ(radio_->RegisterOnNetwork(7, u""), kRadioErrInvalidArgument);
}

// The class mask given here lets only CallerId through to this second recorder. Initializing
// without a recorder is refused.
TEST_F(RadioSessions, AClientHearsOnlyTheClassesItAskedFor) {
  RadioRecorder callerIdOnly;
  auto session = phone().radio().Initialize(1, &callerIdOnly, 0x00080000);
  ASSERT_TRUE(session);
  Ring(u"13912345678");
  phone().Flush();
  EXPECT_EQ(callerIdOnly.Codes(), std::vector<Code>{Code::CallerId});
  EXPECT_FALSE(phone().radio().Initialize(1, nullptr, kRadioAllNotificationClasses));
}

// Resetting events_ closes the radio session before the phone restarts. The busy forwarding target
// set before the restart is still in place afterwards.
TEST_F(RadioSessions, BusyForwardingSurvivesARestartOfThePhone) {
  RadioForwardingSettings settings;
  settings.params = 0x7;
  settings.address = RadioAddressOf(u"13800000000");
  ASSERT_EQ(Result(radio_->AddCallForwarding(kRadioForwardMobileBusy, settings)), kRadioResultOk);
  events_.reset();
  RestartLivePhone(device(), phone_);
  EXPECT_EQ(network().Radio().busyForwarding, u"13800000000");
}

}  // namespace
}  // namespace orvane::test
