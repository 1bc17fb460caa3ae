// Calls on a live phone with the program running, one road each, checked by
// what the phone recorded: the network's end of the call and what the
// caller heard, the phone's call log, the SMS outbox, the ringer's and the
// vibrator's records in the sound log, the registry and the radio's state.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "base/text.h"
#include "callerid/area_database.h"
#include "device/network/ringer.h"
#include "firewall/ring_settings.h"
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

// The radio states the phone went through, as its task bar hears of them.
class RadioHistory {
 public:
  void Add(const device::RadioStatus& status) {
    std::lock_guard lock(mutex_);
    seen_.push_back(status);
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    seen_.clear();
  }
  // Waits until a state after the last Clear, and after the state *from
  // when given, satisfies the predicate; *from becomes the one that did.
  bool WaitFor(const std::function<bool(const device::RadioStatus&)>& predicate,
               size_t* from = nullptr) {
    const size_t first = from ? *from : 0;
    return test::WaitUntil(
        [&] {
          std::lock_guard lock(mutex_);
          for (size_t i = first; i < seen_.size(); ++i) {
            if (!predicate(seen_[i])) continue;
            if (from) *from = i;
            return true;
          }
          return false;
        },
        std::chrono::seconds(15));
  }

 private:
  std::mutex mutex_;
  std::vector<device::RadioStatus> seen_;
};

class CallRoadScenarioTest : public test::CallRoadFixture {
 protected:
  // A contact in the group rule "Friends", which vibrates at volume 2.
  void FriendsVibrateAtVolume2(std::u16string name, std::u16string mobile) {
    const int32_t id = AddContact(name, std::move(mobile));
    WriteRules([&](RuleStore& rules) {
      GroupRule& friends = rules.AddGroupRule();
      friends.SetName(u"Friends");
      ASSERT_TRUE(friends.AddMember(id, name));
      friends.slots.SetCode(kSlotRingType, static_cast<char16_t>(RingType::Vibrate));
      friends.slots.SetCode(kSlotRingVolume, static_cast<char16_t>(RingVolume::Volume2));
    });
  }
  // The blacklist of the user's profile: 555 hung up, with an SMS reply.
  void BlacklistWithReply() {
    WriteRules([](RuleStore& rules) {
      rules.blacklist().AddNumber(u"Pest", u"555");
      rules.blacklist().slots.SetCode(kSlotPhoneAction, 0);
      rules.blacklist().slots.Set(kSlotSmsReply, kReply);
    });
  }
  // True once the program waits for a time notification at that local
  // time of the test's day (until the clock reaches it, nothing fires).
  bool WaitUntilArmedFor(int hour, int minute, int second, int ms = 0) {
    return test::WaitUntil(
        [&] {
          for (const NotificationInfo& n : device().device().notifications().List()) {
            const SystemTime& t = n.localTime;
            if (n.kind == NotificationKind::Time && t.hour == hour && t.minute == minute &&
                t.second == second && t.milliseconds == ms) {
              return true;
            }
          }
          return false;
        },
        std::chrono::seconds(15));
  }
  // Seconds of the device clock between two records.
  static double SecondsBetween(const device::EventSoundRecord& a,
                               const device::EventSoundRecord& b) {
    return static_cast<double>(b.utc - a.utc) / kFileTimePerSecond;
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
  EXPECT_EQ(history[0].reason, u"чёрный список «BlackList»");
}

// The phone makes its call log at its first call: blacklisted calls leave
// it from that first call on, not from the next start.
TEST_F(CallRoadScenarioTest, BlacklistedCallsLeaveACallLogThePhoneMadeAfterTheStart) {
  Setting(u"DeleteCallLog", kDeleteBlacklistedCalls);
  BlacklistWithReply();
  Start();
  ASSERT_TRUE(PhoneLog().empty());
  const auto ringAndEnd = [&](const std::u16string& number) {
    const device::CallId call = Ring(number);
    if (Call(call)->phase() == CallPhase::Offering) {
      EXPECT_EQ(network().RemoteHangup(call), device::NetworkResult::Ok);
    }
    EXPECT_TRUE(WaitForEnd(call));
    phone().services().Flush();  // the call's record is written
  };
  ringAndEnd(u"021555");
  ringAndEnd(u"13800138000");  // no rule: stays in the log
  const auto onlyTheOtherCall = [&] {
    const auto log = PhoneLog();
    return log.size() == 1 && log[0].number == u"13800138000";
  };
  ASSERT_TRUE(test::WaitUntil(onlyTheOtherCall, std::chrono::seconds(15)));
  // Watched from now on: the next blacklisted call goes at once.
  ringAndEnd(u"555");
  ASSERT_TRUE(test::WaitUntil(onlyTheOtherCall, std::chrono::seconds(15)));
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
  FriendsVibrateAtVolume2(u"Anna", u"13912345678");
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
  EXPECT_EQ(history[0].reason, u"правило группы «Friends»");
}

// A call's ring settings are put back when the program ends before the
// post-call step, and after a crash at the next start.
TEST_F(CallRoadScenarioTest, RingSettingsAreNotLeftChangedWhenTheProgramEndsOrCrashed) {
  FriendsVibrateAtVolume2(u"Anna", u"13912345678");
  const device::RingSettings before = RingNow();
  Start();
  const device::CallId call = Ring(u"13912345678");
  ASSERT_TRUE(test::WaitUntil([&] { return !RingsOf(call).empty(); }));
  ASSERT_NE(RingNow(), before);
  ASSERT_EQ(network().RemoteHangup(call), device::NetworkResult::Ok);
  ASSERT_TRUE(WaitForEnd(call));
  Command(kCmdExit);  // within the five seconds of the post-call step
  ASSERT_TRUE(test::WaitUntil([&] { return !platform_.windows->IsWindow(main().window()); }));
  EXPECT_EQ(RingNow(), before);
  main_.reset();

  // A crash leaves the backups and the changed values in the registry.
  ApplyRingSetting(*platform_.registry, u"\\Windows\\quiet.wav", 1, false, kRingToneKey);
  SetRingVolume(*platform_.registry, 1);
  ASSERT_NE(RingNow(), before);
  instance_ = {};
  Start();
  EXPECT_EQ(RingNow(), before);
}

// A caller rings while the contacts load: a listed number is not kept
// waiting, and a blacklisted contact rings only until the load ends, when
// the caller is classified again and hung up.
TEST_F(CallRoadScenarioTest, ABlacklistedContactRingingWhileTheContactsLoadIsHungUpWhenTheyAre) {
  const int32_t pest = AddContact(u"Pest", u"13912345678");
  WriteRules([&](RuleStore& rules) {
    ASSERT_TRUE(rules.blacklist().AddMember(pest, u"Pest"));
    rules.blacklist().AddNumber(u"Spam", u"021555");
  });
  Start();
  // A load of the contacts again, which the test keeps waiting for the
  // cache's lock for as long as it likes.
  ContactCache& contacts = *main().contacts();
  std::unique_lock held(contacts.Lock());
  std::jthread reload([&] { contacts.LoadContacts(true, true); });
  ASSERT_TRUE(test::WaitUntil([&] { return !contacts.Complete(); }));

  const device::CallId listed = Ring(u"021555");
  ASSERT_TRUE(WaitForEnd(listed)) << "a listed number waits for no load";
  EXPECT_EQ(Call(listed)->state.end, CallEnd::RejectedByPhone);

  const device::CallId call = Ring(u"13912345678");
  ASSERT_TRUE(
      test::WaitUntil([&] { return main().actions()->LastMatch().number == u"13912345678"; }));
  EXPECT_EQ(main().actions()->LastMatch().rule.kind, RuleKind::UnknownRule);
  EXPECT_EQ(Call(call)->phase(), CallPhase::Offering);

  held.unlock();
  reload.join();
  // The load worker tells the window the contacts are there.
  platform_.windows->Post(main().window(), kCallRoadMessage,
                          static_cast<uint64_t>(CallRoadRequest::LoadFinished), 0);
  ASSERT_TRUE(WaitForEnd(call));
  EXPECT_EQ(Call(call)->state.end, CallEnd::RejectedByPhone);
  const auto history = History();
  ASSERT_EQ(history.size(), 2u) << "the call's first entry gives way to the second";
  const auto entry = std::find_if(history.begin(), history.end(),
                                  [](const CallEntry& e) { return e.number == u"13912345678"; });
  ASSERT_NE(entry, history.end());
  EXPECT_EQ(entry->name, u"Pest");
  EXPECT_EQ(entry->reason, u"чёрный список «BlackList»");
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
    ASSERT_TRUE(
        test::WaitUntil([&] { return network().Status().radio.busyForwarding == c.forwarding; }));
    const device::CallId call = Ring(u"021555");
    ASSERT_TRUE(WaitForEnd(call));
    EXPECT_EQ(Call(call)->state.end, CallEnd::RejectedByPhone);
    EXPECT_EQ(Call(call)->state.hears, c.hears);
    EXPECT_EQ(Call(call)->state.forwardedTo, c.forwarding);
    EXPECT_EQ(main().settings().HangupMode, c.command - kCmdUnavailableBusy);
    // Stored at once: a program killed now finds it at its next start.
    EXPECT_EQ(ReadDword(*platform_.registry, Hive::CurrentUser, kSettingsKey, u"HangupMode"),
              c.command - kCmdUnavailableBusy);
  }
  // Each call was acted on once, whichever road came first.
  EXPECT_TRUE(test::WaitUntil([&] { return Outbox().size() == 3; }));
  EXPECT_EQ(History().size(), 3u);
}

TEST_F(CallRoadScenarioTest, TheStoredUnavailableModeIsAppliedAgainAtStart) {
  Setting(u"HangupMode", 2);
  Setting(u"PowerOffNumber", u"13911112222");
  BlacklistWithReply();
  Start();
  ASSERT_TRUE(
      test::WaitUntil([&] { return network().Status().radio.busyForwarding == u"13911112222"; }));
  const device::CallId call = Ring(u"021555");
  ASSERT_TRUE(WaitForEnd(call));
  EXPECT_EQ(Call(call)->state.hears, CallerHears::SwitchedOffAnnouncement);
  EXPECT_EQ(Call(call)->state.forwardedTo, u"13911112222");
}

// A missed call whose rule reports it: the reminder comes AlertInterval
// after the post-call step, then every AlertInterval + 1 ms, AlertTime times.
TEST_F(CallRoadScenarioTest, AMissedCallIsRemindedAlertTimeTimes) {
  Setting(u"AlertType", 1);
  Setting(u"AlertInterval", 60000);
  Setting(u"AlertTime", 3);
  WriteRules([](RuleStore& rules) { rules.unknownRule().slots.SetPresent(kSlotReportMissed); });
  Start();
  const device::CallId call = Ring(u"13800138000");
  Advance(30'000);
  ASSERT_TRUE(WaitForEnd(call));
  EXPECT_EQ(Call(call)->state.end, CallEnd::CallerGaveUp);
  EXPECT_EQ(PhoneLog()[0].flags, calllogdb::kMissed);

  // The call ended at 09:00:30; the post-call step comes 5 s later (on the
  // window's timer) and the reminders fire a minute apart after it.
  const struct {
    int second;
    int ms;
    int64_t advance;
  } reminders[] = {{30, 0, 60'000}, {30, 1, 60'001}, {30, 2, 60'001}};
  int minute = 1;
  for (const auto& r : reminders) {
    SCOPED_TRACE(minute);
    ASSERT_TRUE(WaitUntilArmedFor(9, minute, r.second, r.ms));
    EXPECT_EQ(Vibrations().size(), static_cast<size_t>(minute - 1));
    Advance(r.advance);
    ASSERT_TRUE(
        test::WaitUntil([&] { return Vibrations().size() == static_cast<size_t>(minute); }));
    ++minute;
  }
  // The reminder has left the queue: nothing is armed for it any more.
  ASSERT_TRUE(test::WaitUntil([&] { return main().schedule()->Events().empty(); }));
  Advance(600'000);
  phone().services().Flush();
  EXPECT_EQ(Vibrations().size(), 3u);
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_NEAR(SecondsBetween(Vibrations()[i - 1], Vibrations()[i]), 60.001, 1e-6);
  }
}

// An outgoing call: the connect alert when the other side answers, then the
// per-minute alert 53 s into the call and every minute after.
TEST_F(CallRoadScenarioTest, MinuteAlertsComeAt53And113Seconds) {
  Setting(u"PhoneAlert", 1);
  Setting(u"StartMin", 0);
  Setting(u"SecondPerMin", 53);
  Setting(u"ConnectAlert", 1);
  Setting(u"AlertLength", 20);
  Start();
  ASSERT_TRUE(device().device().callRequester().RequestMakeCall(u"10086"));
  ASSERT_TRUE(test::WaitUntil([&] { return !network().Status().calls.empty(); }));
  const device::CallId call = network().Status().calls[0].id;
  Advance(2'000);
  ASSERT_TRUE(WaitForPhase(call, CallPhase::Connected));
  ASSERT_TRUE(test::WaitUntil([&] { return Vibrations().size() == 1; })) << "the connect alert";

  Advance(52'000);
  Advance(1'000);
  ASSERT_TRUE(test::WaitUntil([&] { return Vibrations().size() == 2; }));
  Advance(60'000);
  ASSERT_TRUE(test::WaitUntil([&] { return Vibrations().size() == 3; }));
  const auto vibrations = Vibrations();
  EXPECT_EQ(SecondsBetween(vibrations[0], vibrations[1]), 53);
  EXPECT_EQ(SecondsBetween(vibrations[0], vibrations[2]), 113);

  ASSERT_EQ(network().RemoteHangup(call), device::NetworkResult::Ok);
  ASSERT_TRUE(WaitForEnd(call));
  EXPECT_EQ(PhoneLog()[0].flags, calllogdb::kOutgoing);
}

// The radio reports the called number of an outgoing call as call
// progress; the firewall and reject-all are for callers only.
TEST_F(CallRoadScenarioTest, TheUserCanCallABlacklistedNumberAndCallOutInRejectAll) {
  BlacklistWithReply();
  Start();
  size_t calls = 0;
  for (const uint32_t mode : {kCmdModeNormal, kCmdModeRejectAll}) {
    SCOPED_TRACE(mode);
    Command(mode);
    ASSERT_TRUE(device().device().callRequester().RequestMakeCall(u"021555"));
    ASSERT_TRUE(test::WaitUntil([&] { return network().Status().calls.size() == calls + 1; }));
    const device::CallId call = network().Status().calls.front().id;  // in progress first
    Advance(2'000);
    ASSERT_TRUE(WaitForPhase(call, CallPhase::Connected));
    ASSERT_EQ(network().RemoteHangup(call), device::NetworkResult::Ok);
    ASSERT_TRUE(WaitForEnd(call));
    ++calls;
    EXPECT_EQ(PhoneLog()[0].flags, calllogdb::kOutgoing);
  }
  EXPECT_TRUE(Outbox().empty());
  EXPECT_TRUE(History().empty());
}

TEST_F(CallRoadScenarioTest, AnOutgoingCallShowsTheCalledAreaInTheTitleOfTheWindowInFront) {
  Setting(u"ShowCompany", kShowCalledArea);
  {
    AreaDatabase areas(*platform_.files, test::kOrvaneFolder);
    ASSERT_EQ(areas.AddUserArea(u"1391234", 11, u"Hangzhou"), UserAreaResult::Added);
  }
  Start();
  WindowSystem& windows = *platform_.windows;
  // The user dials from the phone application's call history, which is in
  // front: its title shows the area while the call is set up.
  ASSERT_TRUE(platform_.shellUi->Execute(u"\\Windows\\cprog.exe", u""));
  ASSERT_TRUE(
      test::WaitUntil([&] { return windows.ClassName(windows.Foreground()) == u"MSClog"; }));
  const WindowHandle titled = windows.Foreground();
  ASSERT_TRUE(device().device().callRequester().RequestMakeCall(u"13912345678"));
  ASSERT_TRUE(test::WaitUntil([&] { return windows.Text(titled) == u"Hangzhou"; }))
      << ToUtf8(windows.Text(titled));
  const device::CallId call = network().Status().calls[0].id;
  Advance(2'000);
  ASSERT_TRUE(WaitForPhase(call, CallPhase::Connected));
  // Connected runs the idle steps too: the title is emptied.
  EXPECT_TRUE(test::WaitUntil([&] { return windows.Text(titled).empty(); }));
  ASSERT_EQ(network().RemoteHangup(call), device::NetworkResult::Ok);
  ASSERT_TRUE(WaitForEnd(call));
}

// Super flight registers the phone by hand on a network that does not exist,
// then switches the radio off; when the radio does not confirm the minimum
// power in time, the sequence goes the whole way once more. Normal brings
// the phone back.
TEST_F(CallRoadScenarioTest, SuperFlightMakesThePhoneUnreachableWithRepliesAndAfterTimeOuts) {
  const struct {
    const char* name;
    device::FailureMode powerRequests;
    EquipmentState equipment;  // at the end of the sequence
    RegisterMode selection;
  } cases[] = {
      {"replies", device::FailureMode::None, EquipmentState::Minimum, RegisterMode::Manual},
      {"power requests unanswered", device::FailureMode::NoReply, EquipmentState::Full,
       RegisterMode::Automatic},
  };
  MainWindowOptions options;
  options.radioWaits = {2000, 10, 2000, 10, 300, 300};
  Start(std::move(options));
  RadioHistory radio;
  const uint64_t watch =
      phone().services().WatchRadio([&](const device::RadioStatus& status) { radio.Add(status); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    radio.Clear();
    phone().services().failures().Set(device::PhoneOperation::EquipmentState, c.powerRequests);
    Command(kCmdModeSuperFlight);
    EXPECT_EQ(main().callMode(), CallMode::SuperFlight);
    // First the search for the network "86", then the end of the sequence.
    size_t step = 0;
    ASSERT_TRUE(radio.WaitFor(
        [](const device::RadioStatus& s) {
          return s.selection == RegisterMode::Manual && s.manualOperator == u"86";
        },
        &step));
    ASSERT_TRUE(radio.WaitFor(
        [&](const device::RadioStatus& s) {
          return s.selection == c.selection && s.equipment == c.equipment &&
                 (c.selection == RegisterMode::Manual || s.InService());
        },
        &step));
    const bool reachable = c.selection == RegisterMode::Automatic;
    const device::CallId call = Ring(u"13800138000");
    if (reachable) {
      ASSERT_TRUE(WaitForPhase(call, CallPhase::Offering));
      ASSERT_EQ(network().RemoteHangup(call), device::NetworkResult::Ok);
    } else {
      ASSERT_TRUE(WaitForEnd(call));
      EXPECT_EQ(Call(call)->state.end, CallEnd::NoService);
      EXPECT_EQ(Call(call)->state.hears, CallerHears::SwitchedOffAnnouncement);
    }
    phone().services().failures().ClearAll();
    Command(kCmdModeNormal);
    const device::RadioStatus back = network().Status().radio;
    EXPECT_EQ(back.equipment, EquipmentState::Full);
    EXPECT_TRUE(radio.WaitFor(
        [](const device::RadioStatus& s) {
          return s.equipment == EquipmentState::Full && s.selection == RegisterMode::Automatic &&
                 s.InService();
        },
        &step));
  }
  phone().services().Unwatch(watch);
}

TEST_F(CallRoadScenarioTest, ASecondStartWithCallHistoryShowsTheRunningProgramsHistory) {
  BlacklistWithReply();
  Start();
  const device::CallId call = Ring(u"021555");
  ASSERT_TRUE(WaitForEnd(call));
  ASSERT_TRUE(test::WaitUntil([&] { return !PhoneLog().empty(); }));
  main().Hide();
  ASSERT_FALSE(platform_.windows->IsVisible(main().window()));

  const Handshake second = SingleInstanceHandshake(
      platform_, ViewCodeFromCommandLine(u"\\Windows\\Orvane.exe -callhistory"), [](int) {});
  EXPECT_EQ(second.result, HandshakeResult::Forwarded);
  EXPECT_EQ(second.mutex, nullptr);
  // The history opens in a window of its own, in front, with the call.
  ASSERT_TRUE(test::WaitUntil([&] { return main().callHistoryHost() != nullptr; }));
  const WindowHandle host = main().callHistoryHost()->window();
  EXPECT_TRUE(platform_.windows->IsVisible(host));
  EXPECT_EQ(platform_.windows->Foreground(), host);
  CallHistoryList& list = main().callHistoryHost()->list();
  ASSERT_FALSE(list.rows().empty());
  EXPECT_EQ(list.rows().front().number, u"021555");
  EXPECT_NE(list.RowText(0).find(u"021555"), std::u16string::npos) << ToUtf8(list.RowText(0));
}

// A missed call the rules report, with PopUpAcceptDlg on: after the call
// the history opens by itself on the missed calls only.
TEST_F(CallRoadScenarioTest, AMissedCallOpensTheHistoryOnTheMissedCalls) {
  Setting(u"PopUpAcceptDlg", 1);
  WriteRules([](RuleStore& rules) { rules.unknownRule().slots.SetPresent(kSlotReportMissed); });
  Start();
  const device::CallId call = Ring(u"13800138000");
  Advance(30'000);
  ASSERT_TRUE(WaitForEnd(call));
  EXPECT_EQ(PhoneLog()[0].flags, calllogdb::kMissed);
  // The post-call step comes 5 s after the call, on the window's timer.
  ASSERT_TRUE(test::WaitUntil([&] { return main().callHistoryHost() != nullptr; },
                              std::chrono::seconds(15)));
  CallHistoryHost& host = *main().callHistoryHost();
  EXPECT_FALSE(host.takenOver());
  EXPECT_TRUE(platform_.windows->IsVisible(host.window()));
  EXPECT_EQ(host.list().filter(), (HistoryFilter{kCallMissed, false, kPhoneCallLog}));
  ASSERT_FALSE(host.list().rows().empty());
  EXPECT_EQ(host.list().rows().front().number, u"13800138000");
  EXPECT_EQ(host.list().rows().front().picture, kPictureMissed);
}

TEST_F(CallRoadScenarioTest, TheScheduleSwitchesTheProfileWhileTheProgramRuns) {
  WriteRules(
      [](RuleStore& rules) {
        rules.blacklist().AddNumber(u"Pest", u"555");
        rules.SetIconIndex(3);
      },
      u"profiles\\Work.ini");
  test::WriteUtf16File(*platform_.files, std::u16string(test::kOrvaneFolder) + u"timer.ini",
                       {"I0", "H1Profile:Work", "D9:1:127", "END"});
  Start();
  const device::CallId before = Ring(u"021555");
  ASSERT_TRUE(test::WaitUntil([&] { return !RingsOf(before).empty(); }));
  EXPECT_EQ(Call(before)->phase(), CallPhase::Offering) << "no blacklist in the main profile";
  ASSERT_EQ(network().RemoteHangup(before), device::NetworkResult::Ok);
  ASSERT_TRUE(WaitForEnd(before));

  ASSERT_TRUE(WaitUntilArmedFor(9, 1, 0));
  Advance(60'000);
  ASSERT_TRUE(test::WaitUntil([&] { return main().content()->ModeTitle() == u"Work"; }))
      << ToUtf8(main().content()->ModeTitle());
  EXPECT_EQ(main().settings().CurrentProfile,
            std::u16string(test::kOrvaneFolder) + u"profiles\\Work.ini");
  const device::CallId after = Ring(u"021555");
  ASSERT_TRUE(WaitForEnd(after));
  EXPECT_EQ(Call(after)->state.end, CallEnd::RejectedByPhone);
}

}  // namespace
}  // namespace orvane
