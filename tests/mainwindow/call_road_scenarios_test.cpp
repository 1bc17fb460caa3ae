// Calls on a live phone with the program running, one road each, checked by
// what the phone recorded: the network's end of the call and what the
// caller heard, the phone's call log, the SMS outbox, the ringer's and the
// vibrator's records in the sound log, the registry and the radio's state.
#include <gtest/gtest.h>

#include <chrono>

#include "base/text.h"
#include "callerid/area_database.h"
#include "device/network/ringer.h"
#include "mainwindow/main_content.h"
#include "mainwindow/single_instance.h"
#include "mainwindow/view_code.h"
#include "platform/registry.h"
#include "resources/string_table.h"
#include "tests/mainwindow/call_road_fixture.h"
#include "tests/support/utf16_file.h"

namespace orvane {
namespace {

using device::CallEnd;
using device::CallerHears;
using device::CallPhase;
using device::SoundRecordKind;

constexpr char16_t kReply[] = u"In a meeting, I will call back";

class CallRoadScenarioTest : public test::CallRoadFixture {
 protected:
  // The blacklist of the user's profile: 555 hung up, with an SMS reply.
  void BlacklistWithReply() {
    WriteRules([](RuleStore& rules) {
      rules.blacklist().AddNumber(u"Pest", u"555");
      rules.blacklist().slots.SetCode(kSlotPhoneAction, 0);
      rules.blacklist().slots.Set(kSlotSmsReply, kReply);
    });
  }
  device::RingSettings RingNow() { return device::ReadRingSettings(*platform_.registry); }
  // The ringer's records of one call (rings and changes, not their stops).
  std::vector<device::EventSoundRecord> RingsOf(device::CallId call) {
    std::vector<device::EventSoundRecord> out;
    for (auto& record : Sounds(SoundRecordKind::Ring)) {
      if (record.call == call && !record.stop) out.push_back(record);
    }
    return out;
  }
};

TEST_F(CallRoadScenarioTest, ABlacklistedCallerIsDroppedWithinTheRingAndRepliedToAfterTheCall) {
  BlacklistWithReply();
  Start();
  const device::CallId call = Ring(u"021555");
  // The clock stands still: the call ends long before the caller would give up.
  ASSERT_TRUE(WaitForEnd(call));
  EXPECT_EQ(Call(call)->state.end, CallEnd::RejectedByPhone);
  EXPECT_EQ(Call(call)->state.hears, CallerHears::BusyTone);

  const auto log = PhoneLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].number, u"021555");
  EXPECT_EQ(log[0].flags, calllogdb::kMissed | calllogdb::kRejectedBit);

  ASSERT_TRUE(test::WaitUntil([&] { return !Outbox().empty(); }));
  const auto outbox = Outbox();
  ASSERT_EQ(outbox.size(), 1u);
  EXPECT_EQ(outbox[0].recipient, u"021555");
  EXPECT_EQ(outbox[0].text, kReply);
  EXPECT_EQ(outbox[0].status, "sent");
  EXPECT_GE(outbox[0].utc, Call(call)->endUtc);

  const auto history = History();
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].number, u"021555");
  EXPECT_EQ(history[0].kind, kCallMissed);
  EXPECT_EQ(history[0].reason, u"blacklist \"" + std::u16string(LoadString(kStrBlacklist)) + u"\"");
}

TEST_F(CallRoadScenarioTest, AReplyQueuedDuringAConversationLeavesOnlyWhenItEnds) {
  WriteRules([](RuleStore& rules) {
    rules.blacklist().AddNumber(u"Boss", u"13800138000");
    rules.blacklist().slots.SetCode(kSlotPhoneAction, static_cast<char16_t>(PhoneAction::Answer));
    rules.blacklist().slots.Set(kSlotSmsReply, kReply);
  });
  Start();
  const device::CallId call = Ring(u"13800138000");
  ASSERT_TRUE(WaitForPhase(call, CallPhase::Connected));
  // Everything the call has done so far has had its effects: no reply yet.
  phone().services().Flush();
  EXPECT_TRUE(Outbox().empty());
  ASSERT_EQ(network().RemoteHangup(call), device::NetworkResult::Ok);
  ASSERT_TRUE(test::WaitUntil([&] { return !Outbox().empty(); }));
  EXPECT_EQ(Outbox()[0].recipient, u"13800138000");
  EXPECT_EQ(PhoneLog()[0].flags, calllogdb::kIncoming);
}

TEST_F(CallRoadScenarioTest, AGroupRuleVibratesAtItsVolumeAndTheRingIsRestoredFiveSecondsAfter) {
  const int32_t anna = AddContact(u"Anna", u"13912345678");
  WriteRules([&](RuleStore& rules) {
    GroupRule& friends = rules.AddGroupRule();
    friends.SetName(u"Friends");
    ASSERT_TRUE(friends.AddMember(anna, u"Anna"));
    friends.slots.SetCode(kSlotRingType, static_cast<char16_t>(RingType::Vibrate));
    friends.slots.SetCode(kSlotRingVolume, static_cast<char16_t>(RingVolume::Volume2));
  });
  Start();
  const device::RingSettings before = RingNow();
  ASSERT_FALSE(before.vibrates());

  const device::CallId call = Ring(u"+8613912345678");
  ASSERT_TRUE(test::WaitUntil([&] { return !RingsOf(call).empty(); }));
  const auto ring = RingsOf(call).front();
  EXPECT_EQ(ring.vibrate, true);
  EXPECT_EQ(ring.volume, 2u);
  ASSERT_EQ(Call(call)->phase(), CallPhase::Offering) << "the group rule does not hang up";

  ASSERT_EQ(network().RemoteHangup(call), device::NetworkResult::Ok);
  ASSERT_TRUE(WaitForEnd(call));
  const auto idle = std::chrono::steady_clock::now();
  EXPECT_NE(RingNow(), before) << "kept until the post-call step";
  ASSERT_TRUE(test::WaitUntil([&] { return RingNow() == before; }, std::chrono::seconds(15)));
  EXPECT_GE(std::chrono::steady_clock::now() - idle, std::chrono::milliseconds(4500));
  const auto history = History();
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].name, u"Anna");
  EXPECT_EQ(history[0].reason, u"group rule \"Friends\"");
}

// Reject-all takes every call by both roads; each is tried with the other
// road's request made to fail. The radio road, which hears of every call,
// keeps each in the program's history as missed.
TEST_F(CallRoadScenarioTest, RejectAllDropsEveryCallThroughTheLineAndThroughTheRadio) {
  const struct {
    const char* road;
    device::PhoneOperation failing;
  } cases[] = {
      {"line", device::PhoneOperation::Hangup},
      {"radio", device::PhoneOperation::Drop},
  };
  Start();
  Command(kCmdModeRejectAll);
  ASSERT_EQ(main().callMode(), CallMode::RejectAll);
  size_t history = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.road);
    phone().services().failures().ClearAll();
    phone().services().failures().Set(c.failing, device::FailureMode::Fail);
    const device::CallId call = Ring(u"13800138000");
    ASSERT_TRUE(WaitForEnd(call));
    EXPECT_EQ(Call(call)->state.end, CallEnd::RejectedByPhone);
    for (const auto& ring : RingsOf(call)) EXPECT_FALSE(ring.volume > 0 && ring.vibrate);
    EXPECT_EQ(PhoneLog()[0].flags, calllogdb::kMissed | calllogdb::kRejectedBit);
    ++history;
    ASSERT_TRUE(test::WaitUntil([&] { return History().size() == history; }));
    EXPECT_EQ(History()[0].kind, kCallMissed);
    EXPECT_EQ(History()[0].number, u"13800138000");
  }
}

TEST_F(CallRoadScenarioTest, AllSilentLetsTheCallRingWithoutSoundUntilTheCallerGivesUp) {
  Start();
  ASSERT_TRUE(RingNow().audible());
  Command(kCmdModeAllSilent);
  const device::CallId call = Ring(u"13800138000");
  ASSERT_TRUE(test::WaitUntil([&] { return !RingsOf(call).empty(); }));
  for (const auto& ring : RingsOf(call)) {
    const device::RingSettings settings{ring.sound, ring.script, ring.volume.value_or(0)};
    EXPECT_FALSE(settings.audible()) << ToUtf8(ring.script);
  }
  EXPECT_EQ(Call(call)->phase(), CallPhase::Offering);
  Advance(30'000);
  ASSERT_TRUE(WaitForEnd(call));
  EXPECT_EQ(Call(call)->state.end, CallEnd::CallerGaveUp);
  EXPECT_EQ(PhoneLog()[0].flags, calllogdb::kMissed);
  EXPECT_TRUE(test::WaitUntil([&] { return RingNow().audible(); }, std::chrono::seconds(15)))
      << "the ring comes back after the call";
}

// The unavailable modes: what a caller the program turns away hears.
TEST_F(CallRoadScenarioTest, ARejectedCallerHearsWhatTheUnavailableModeForwardsHimTo) {
  const struct {
    uint32_t command;
    std::u16string forwarding;
    CallerHears hears;
  } cases[] = {
      {kCmdUnavailableNotExist, u"13800000000", CallerHears::NotExistAnnouncement},
      {kCmdUnavailableSwitchedOff, u"13900000000", CallerHears::SwitchedOffAnnouncement},
      {kCmdUnavailableBusy, u"", CallerHears::BusyTone},
  };
  BlacklistWithReply();
  Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    Command(c.command);
    ASSERT_TRUE(test::WaitUntil(
        [&] { return network().Status().radio.busyForwarding == c.forwarding; }));
    const device::CallId call = Ring(u"021555");
    ASSERT_TRUE(WaitForEnd(call));
    EXPECT_EQ(Call(call)->state.end, CallEnd::RejectedByPhone);
    EXPECT_EQ(Call(call)->state.hears, c.hears);
    EXPECT_EQ(Call(call)->state.forwardedTo, c.forwarding);
    EXPECT_EQ(main().settings().HangupMode, c.command - kCmdUnavailableBusy);
  }
}

}  // namespace
}  // namespace orvane
