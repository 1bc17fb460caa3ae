// Telephony sessions: requests and their replies, privileges and owners,
// lines, and programs that call back into the service from their callbacks.
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "tests/device/network/live_phone_fixture.h"

namespace orvane::test {
namespace {

using device::CallId;
using device::CallPhase;

// TelephonySessions uses the live phone fixture unchanged.
class TelephonySessions : public LivePhoneTest {};

// Request ids are positive and increase from one request to the next. Each reply arrives after the
// state events its request caused. The answer's reply follows Connected, and the drop's reply
// follows Disconnected and Idle. Reply events carry the request id in param1, and other events
// carry the state or info code there.
TEST_F(TelephonySessions, RepliesCarryTheRequestIdAndFollowTheChangeTheyMade) {
  auto owner = OpenLine(kPrivilegeOwner | kPrivilegeMonitor);
  const CallId call = Ring(u"13912345678");
  const int32_t answer = owner->session->Answer(call);
  ASSERT_GT(answer, 0);
  ASSERT_TRUE(owner->events.WaitForReply(answer));
  const int32_t drop = owner->session->Drop(call);
  ASSERT_GT(drop, answer);
  int32_t result = -1;
  ASSERT_TRUE(owner->events.WaitForReply(drop, &result));
  EXPECT_EQ(result, 0);

  std::vector<std::pair<LineMessage, uint32_t>> order;
  for (const LineEvent& e : owner->events.items()) {
    order.emplace_back(e.message, e.message == LineMessage::Reply ? e.param1 : e.param1);
  }
  const std::vector<std::pair<LineMessage, uint32_t>> expected = {
      {LineMessage::CallState, static_cast<uint32_t>(CallState::Offering)},
      {LineMessage::CallInfo, kCallInfoCallerId},
      {LineMessage::CallState, static_cast<uint32_t>(CallState::Connected)},
      {LineMessage::Reply, static_cast<uint32_t>(answer)},
      {LineMessage::CallState, static_cast<uint32_t>(CallState::Disconnected)},
      {LineMessage::CallState, static_cast<uint32_t>(CallState::Idle)},
      {LineMessage::Reply, static_cast<uint32_t>(drop)},
  };
  EXPECT_EQ(order, expected);
}

// Requests that cannot proceed return a negative error at once: an unknown call handle, a monitor
// acting as owner, answering a connected call, dropping a call the remote side ended, an unknown
// line handle, the Unknown equipment state, manual registration without an operator, and privilege
// None.
TEST_F(TelephonySessions, RequestsThatCannotBeMadeFailAtOnce) {
  auto owner = OpenLine(kPrivilegeOwner | kPrivilegeMonitor);
  auto monitor = OpenLine(kPrivilegeMonitor);
  const CallId call = Ring(u"13912345678");
  phone().Flush();
  EXPECT_EQ(owner->session->Answer(call + 1000), kLineErrInvalidCallHandle);
  EXPECT_EQ(monitor->session->Answer(call), kLineErrNotOwner);
  EXPECT_EQ(monitor->session->Drop(call), kLineErrNotOwner);
  const int32_t answer = owner->session->Answer(call);
  ASSERT_TRUE(owner->events.WaitForReply(answer));
  EXPECT_EQ(owner->session->Answer(call), kLineErrInvalidCallState);
  ASSERT_EQ(network().RemoteHangup(call), device::NetworkResult::Ok);
  phone().Flush();
  EXPECT_EQ(owner->session->Drop(call), kLineErrInvalidCallState);
  EXPECT_EQ(owner->session->GetEquipmentState(owner->line + 99, nullptr),
            kLineErrInvalidLineHandle);
  EXPECT_EQ(owner->session->SetEquipmentState(owner->line, EquipmentState::Unknown),
            kLineErrInvalidParameter);
  EXPECT_EQ(owner->session->Register(owner->line, RegisterMode::Manual, u"", OperatorFormat::Long),
            kLineErrInvalidParameter);
  EXPECT_EQ(owner->session->SetCallPrivilege(call, kPrivilegeNone), kLineErrInvalidParameter);
}

// Negotiation returns the highest version the phone supports within the requested range, capped at
// kHighestLineApiVersion. It returns 0 for a range wholly above it or for a device that does not
// exist. OpenLine returns 0 for a bad device, version or privilege, for an owner without
// interactive voice, and for a second open of the same device in one session. Closing a handle
// twice fails.
TEST_F(TelephonySessions, LinesOpenOncePerSessionWithKnownVersionsAndPrivileges) {
  auto session = phone().telephony().Initialize(u"app", nullptr);
  EXPECT_FALSE(session) << "a session needs a callback";
  LineRecorder events;
  session = phone().telephony().Initialize(u"app", &events);
  ASSERT_TRUE(session);
  EXPECT_EQ(session->DeviceCount(), 1u);
  EXPECT_EQ(session->NegotiateApiVersion(0, 0x00010004, 0x00020000), 0x00020000u);
  EXPECT_EQ(session->NegotiateApiVersion(0, 0x00010004, 0x00030000),
            device::kHighestLineApiVersion);
  EXPECT_FALSE(session->NegotiateApiVersion(0, 0x00030000, 0x00040000));
  EXPECT_FALSE(session->NegotiateApiVersion(1, 0x00010004, 0x00020000));
  EXPECT_EQ(session->OpenLine(1, 0x00020000, kPrivilegeOwner, kMediaModeInteractiveVoice), 0u);
  EXPECT_EQ(session->OpenLine(0, 0x00090000, kPrivilegeOwner, kMediaModeInteractiveVoice), 0u);
  EXPECT_EQ(session->OpenLine(0, 0x00020000, 0x80, kMediaModeInteractiveVoice), 0u);
  EXPECT_EQ(session->OpenLine(0, 0x00020000, kPrivilegeOwner, 0), 0u) << "an owner takes voice";
  const LineHandle line =
      session->OpenLine(0, 0x00020000, kPrivilegeOwner, kMediaModeInteractiveVoice);
  ASSERT_NE(line, 0u);
  EXPECT_EQ(session->OpenLine(0, 0x00020000, kPrivilegeMonitor, kMediaModeInteractiveVoice), 0u);
  EXPECT_EQ(session->CloseLine(line), 0);
  EXPECT_EQ(session->CloseLine(line), kLineErrInvalidLineHandle);
}

// Each call counts its owners and monitors. Promoting the watcher sends NumOwnersIncreased to the
// other owners, and closing the program's session sends NumOwnersDecreased. The sole owner cannot
// deallocate a call in progress, but it can after dropping it, after which the handle is invalid
// for it. The watcher then reads zero owners and deallocates too.
TEST_F(TelephonySessions, OwnersAreCountedAndHearWhenAnotherOwnerLeaves) {
  auto phoneApp = OpenLine(kPrivilegeOwner);
  auto program = OpenLine(kPrivilegeOwner | kPrivilegeMonitor);
  auto watcher = OpenLine(kPrivilegeMonitor);
  const CallId call = Ring(u"13912345678");
  phone().Flush();
  CallInfo info;
  ASSERT_TRUE(watcher->session->GetCallInfo(call, &info));
  EXPECT_EQ(info.numOwners, 2u);
  EXPECT_EQ(info.numMonitors, 1u);

  // A monitor becomes an owner: the others hear of it.
  EXPECT_EQ(watcher->session->SetCallPrivilege(call, kPrivilegeOwner), 0);
  phone().Flush();
  const auto increased = [&](const LineEvent& e) {
    return e.message == LineMessage::CallInfo && e.param1 == kCallInfoNumOwnersIncreased;
  };
  EXPECT_TRUE(program->events.WaitFor(increased));
  EXPECT_TRUE(phoneApp->events.WaitFor(increased));
  EXPECT_EQ(watcher->session->SetCallPrivilege(call, kPrivilegeMonitor), 0);

  // The only owner of a call in progress cannot let go of it; after it ends it can.
  program->session.reset();  // closing the session gives up its ownership
  ASSERT_TRUE(phoneApp->events.WaitFor([](const LineEvent& e) {
    return e.message == LineMessage::CallInfo && e.param1 == kCallInfoNumOwnersDecreased;
  }));
  ASSERT_TRUE(watcher->session->GetCallInfo(call, &info));
  EXPECT_EQ(info.numOwners, 1u);
  EXPECT_EQ(phoneApp->session->Deallocate(call), kLineErrInvalidCallState);
  const int32_t drop = phoneApp->session->Drop(call);
  ASSERT_TRUE(phoneApp->events.WaitForReply(drop));
  EXPECT_EQ(phoneApp->session->Deallocate(call), 0);
  EXPECT_FALSE(phoneApp->session->GetCallInfo(call, &info));
  EXPECT_EQ(phoneApp->session->Deallocate(call), kLineErrInvalidCallHandle);

  ASSERT_TRUE(watcher->events.WaitFor([&](const LineEvent& e) {
    return e.message == LineMessage::CallInfo && e.param1 == kCallInfoNumOwnersDecreased &&
           e.call == call;
  }));
  ASSERT_TRUE(watcher->session->GetCallInfo(call, &info));
  EXPECT_EQ(info.numOwners, 0u) << "the program deallocates when it reads no owner left";
  EXPECT_EQ(watcher->session->Deallocate(call), 0);
}

// The program becomes owner and drops the call from inside its Offering callback, and dropped
// keeps the request id. The ringer waits for clients to handle the first events, so the call ends
// as rejected and no Ring record is ever written.
TEST_F(TelephonySessions, AProgramMayRejectFromItsOfferingCallbackAndThePhoneNeverRings) {
  auto program = OpenLine(kPrivilegeOwner | kPrivilegeMonitor);
  std::atomic<int32_t> dropped{0};
  program->events.SetHook([&](const LineEvent& e) {
    if (e.message == LineMessage::CallState &&
        e.param1 == static_cast<uint32_t>(CallState::Offering)) {
      EXPECT_EQ(program->session->SetCallPrivilege(e.call, kPrivilegeOwner), 0);
      dropped = program->session->Drop(e.call);
    }
  });
  const CallId call = Ring(u"13912345678");
  ASSERT_TRUE(program->events.WaitFor([](const LineEvent& e) {
    return e.message == LineMessage::CallState &&
           e.param1 == static_cast<uint32_t>(CallState::Idle);
  }));
  phone().Flush();
  EXPECT_GT(dropped.load(), 0);
  EXPECT_EQ(Call(call).state.end, device::CallEnd::RejectedByPhone);
  for (const auto& r : device().device().sounds().Records()) {
    EXPECT_NE(r.kind, device::SoundRecordKind::Ring) << "rang for a call rejected before ringing";
  }
}

// The test thread waits up to 10 s on a promise that the callback fulfils, so the callback must
// run without needing the asking thread. The reply's param1 is the request id and param2 is 0 for
// success.
TEST_F(TelephonySessions, TheThreadThatAskedMayBlockUntilTheCallbackHasTheReply) {
  auto program = OpenLine(kPrivilegeOwner | kPrivilegeMonitor);
  // As a program's UI thread waits for its reply event, set by the callback.
  std::promise<LineEvent> replied;
  program->events.SetHook([&](const LineEvent& e) {
    if (e.message == LineMessage::Reply) replied.set_value(e);
  });
  auto reply = replied.get_future();
  const int32_t request =
      program->session->SetEquipmentState(program->line, EquipmentState::Minimum);
  ASSERT_GT(request, 0);
  ASSERT_EQ(reply.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  const LineEvent e = reply.get();
  EXPECT_EQ(static_cast<int32_t>(e.param1), request);
  EXPECT_EQ(e.param2, 0u);
  EXPECT_EQ(network().GetEquipmentState(), EquipmentState::Minimum);
}

// The first event's callback closes the session. That event is still recorded, and later events,
// including those of the hangup, never reach the callback. after counts any calls that arrive
// after closing.
TEST_F(TelephonySessions, ASessionMayCloseItselfFromItsCallback) {
  auto program = OpenLine(kPrivilegeMonitor);
  std::atomic<int> after{0};
  std::atomic<bool> closed{false};
  program->events.SetHook([&](const LineEvent&) {
    if (closed) {
      ++after;
      return;
    }
    closed = true;
    program->session.reset();
  });
  const CallId call = Ring(u"13912345678");
  // The callback that closed the session still records its event, then nothing more comes.
  ASSERT_TRUE(WaitUntil([&] { return program->events.items().size() == 1; }));
  ASSERT_EQ(network().RemoteHangup(call), device::NetworkResult::Ok);
  phone().Flush();
  EXPECT_TRUE(closed.load());
  EXPECT_EQ(after.load(), 0);
  EXPECT_EQ(program->events.items().size(), 1u);
}

// A call that rang before the line opened produces no events for the late session, and GetCallInfo
// does not find it.
TEST_F(TelephonySessions, ASessionSeesOnlyCallsThatStartAfterItOpenedItsLine) {
  const CallId early = Ring(u"13912345678");
  auto late = OpenLine(kPrivilegeMonitor);
  ASSERT_EQ(network().RemoteHangup(early), device::NetworkResult::Ok);
  phone().Flush();
  EXPECT_TRUE(late->events.items().empty());
  EXPECT_FALSE(late->session->GetCallInfo(early, nullptr));
}

// TwoLines starts the live phone with two lines through the fixture's options constructor.
class TwoLines : public LivePhoneTest {
 public:
  TwoLines() : LivePhoneTest(Options()) {}
  static device::LivePhoneOptions Options() {
    device::LivePhoneOptions o;
    o.lineCount = 2;
    return o;
  }
};

TEST_F(TwoLines, EachSessionHearsTheCallsOfTheLinesItOpened) {
  auto first = OpenLine(kPrivilegeOwner, 0);
  auto second = OpenLine(kPrivilegeOwner, 1);
  EXPECT_EQ(first->session->DeviceCount(), 2u);
  const CallId onSecond = Ring(u"13912345678", 1);
  phone().Flush();
  EXPECT_TRUE(first->events.items().empty());
  ASSERT_FALSE(second->events.items().empty());
  EXPECT_EQ(second->events.items()[0].line, second->line);
  CallInfo info;
  ASSERT_TRUE(second->session->GetCallInfo(onSecond, &info));
  EXPECT_EQ(info.line, 1u);
}

// The line count property is set before the live phone starts, and the network then reports two
// lines.
TEST(LineCount, ComesFromTheDevicesProperty) {
  TestDevice phone;
  ASSERT_TRUE(phone.device().store().SetProperty(device::kLineCountProperty, "2"));
  auto live = StartLivePhone(phone);
  EXPECT_EQ(live->network().LineCount(), 2u);
}

}  // namespace
}  // namespace orvane::test
