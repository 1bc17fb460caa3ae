// The ringer: what the phone rings with, read after every client handled
// the call's first events, followed while it rings, and recorded.
#include "device/network/ringer.h"

#include <gtest/gtest.h>

#include <future>

#include "tests/device/network/live_phone_fixture.h"

namespace orvane::test {
namespace {

using device::CallId;
using device::EventSoundRecord;
using device::SoundRecordKind;

// RingerTest writes ring settings into the current user's registry and reads the Ring records from
// the device's sound log.
class RingerTest : public LivePhoneTest {
 public:
  // The sound is written with a terminating null and the script without one.
  void SetRing(std::u16string_view sound, std::u16string_view script) {
    Registry& reg = device().registry();
    WriteString(reg, Hive::CurrentUser, device::kRingToneKey, u"Sound", sound);
    WriteStringNoTerminator(reg, Hive::CurrentUser, device::kRingToneKey, u"Script", script);
  }
  void SetVolume(uint32_t volume) {
    WriteDword(device().registry(), Hive::CurrentUser, device::kRingVolumeKey, u"InitVol", volume);
  }
  std::vector<EventSoundRecord> Rings() {
    std::vector<EventSoundRecord> out;
    for (auto& r : device().device().sounds().Records()) {
      if (r.kind == SoundRecordKind::Ring) out.push_back(std::move(r));
    }
    return out;
  }
  // Rings are recorded after the call's first events were handled, so this polls until at least
  // count Ring records exist.
  bool WaitForRings(size_t count) {
    return WaitUntil([&] { return Rings().size() >= count; });
  }
};

// A new phone rings Ring.wav with script "apw3r", volume 3 and no vibration. The clock moves 4000
// ms before the answer, so the stop record answering writes has lengthMs 4000, and Status() no
// longer reports ringing.
TEST_F(RingerTest, ANewPhoneRingsWithItsOwnRingToneUntilTheCallIsAnswered) {
  auto owner = OpenLine(kPrivilegeOwner);
  const CallId call = Ring(u"13912345678");
  ASSERT_TRUE(WaitForRings(1));
  const auto status = phone().ringer().Status();
  EXPECT_TRUE(status.ringing);
  EXPECT_EQ(status.call, call);
  EXPECT_EQ(status.settings.sound, u"\\Windows\\Ring.wav");

  Advance(4'000);
  ASSERT_TRUE(owner->events.WaitForReply(owner->session->Answer(call)));
  phone().Flush();
  const auto rings = Rings();
  ASSERT_EQ(rings.size(), 2u);
  EXPECT_EQ(rings[0].event, u"RingTone0");
  EXPECT_EQ(rings[0].sound, u"\\Windows\\Ring.wav");
  EXPECT_EQ(rings[0].script, u"apw3r");
  EXPECT_EQ(rings[0].volume, 3u);
  EXPECT_EQ(rings[0].vibrate, false);
  EXPECT_TRUE(rings[0].playable) << rings[0].playback;
  EXPECT_EQ(rings[0].playback, "PCM 22050 Hz, 1 channel, 16 bit, 1600 ms");
  EXPECT_EQ(rings[0].call, call);
  EXPECT_TRUE(rings[1].stop);
  EXPECT_EQ(rings[1].lengthMs, 4'000u);
  EXPECT_FALSE(phone().ringer().Status().ringing);
}

// Setting is one table row: a trace name, the script and volume to store, and the vibrate flag and
// playback text expected in the ring record.
struct Setting {
  const char* name;
  const char16_t* script;
  uint32_t volume;
  bool vibrate;
  const char* playback;
};

// Each row rings once and hangs up remotely, which adds a start and a stop record. seen counts the
// records from earlier rows. In the third row, for example, seen is 4: the test waits for 5
// records, expects 6 after the hangup, and reads the ring at index 4. Volume 0 is silent even with
// a script that plays.
TEST_F(RingerTest, TheScriptAndVolumeDecideSoundAndVibration) {
  const Setting settings[] = {
      {"ring", u"apw3r", 4, false, "PCM 22050 Hz, 1 channel, 16 bit, 1600 ms"},
      {"silent", u"a", 4, false, "silent (script)"},
      {"vibrate", u"av3w3r", 4, true, "silent (script)"},
      {"vibrate and ring", u"av0pw3r", 2, true, "PCM 22050 Hz, 1 channel, 16 bit, 1600 ms"},
      {"volume 0", u"apw3r", 0, false, "silent (volume 0)"},
  };
  size_t seen = 0;
  for (const Setting& s : settings) {
    SCOPED_TRACE(s.name);
    SetRing(u"\\Windows\\Ring.wav", s.script);
    SetVolume(s.volume);
    const CallId call = Ring(u"13912345678");
    ASSERT_TRUE(WaitForRings(seen + 1));
    ASSERT_EQ(network().RemoteHangup(call), device::NetworkResult::Ok);
    phone().Flush();
    const auto rings = Rings();
    ASSERT_EQ(rings.size(), seen + 2);
    const EventSoundRecord& ring = rings[seen];
    EXPECT_EQ(ring.script, s.script);
    EXPECT_EQ(ring.volume, s.volume);
    EXPECT_EQ(ring.vibrate, s.vibrate);
    EXPECT_EQ(ring.playback, s.playback);
    EXPECT_TRUE(rings[seen + 1].stop);
    seen += 2;
  }
}

// Both callbacks change the settings while the first events of the call are being delivered. The
// ringer reads its settings only after every client handled them, so the single ring uses script
// "a" and volume 1.
TEST_F(RingerTest, SettingsAProgramChangesForTheCallInItsCallbackAreTheOnesThatRing) {
  auto program = OpenLine(kPrivilegeOwner | kPrivilegeMonitor);
  auto radioEvents = OpenRadio();
  program->events.SetHook([&](const LineEvent& e) {
    if (e.message == LineMessage::CallInfo && e.param1 == kCallInfoCallerId) {
      SetRing(u"\\Windows\\Ring.wav", u"a");  // the firewall silences this caller
    }
  });
  radioEvents->notifications.SetHook([&](const RadioNotification& n) {
    if (n.code == RadioNotificationCode::CallerId) SetVolume(1);
  });
  Ring(u"13912345678");
  ASSERT_TRUE(WaitForRings(1));
  phone().Flush();
  const auto rings = Rings();
  ASSERT_EQ(rings.size(), 1u) << "no ring with the settings from before the callbacks";
  EXPECT_EQ(rings[0].script, u"a");
  EXPECT_EQ(rings[0].volume, 1u);
}

// Rewriting the settings while the phone rings writes a second, non-stop record with the new sound
// and vibration, and Status() shows the new script.
TEST_F(RingerTest, AChangeWhileItRingsIsRecordedAsANewRing) {
  Ring(u"13912345678");
  ASSERT_TRUE(WaitForRings(1));
  SetRing(u"\\Windows\\Other.wav", u"av3w3r");
  ASSERT_TRUE(WaitForRings(2));
  const auto rings = Rings();
  EXPECT_EQ(rings[1].sound, u"\\Windows\\Other.wav");
  EXPECT_EQ(rings[1].vibrate, true);
  EXPECT_FALSE(rings[1].stop);
  EXPECT_EQ(phone().ringer().Status().settings.script, u"av3w3r");
}

// The monitor's callback blocks until the promise is set, yet the ring is still recorded. The
// promise is set at the end so the blocked callback can return before teardown.
TEST_F(RingerTest, AStuckClientCannotKeepThePhoneSilent) {
  auto stuck = OpenLine(kPrivilegeMonitor);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  stuck->events.SetHook([released](const LineEvent&) { released.wait(); });
  Ring(u"13912345678");
  EXPECT_TRUE(WaitForRings(1));
  release.set_value();
}

// A second call arriving while the first is active is waiting and adds no ring. Once the remote
// side hangs up the first call, the second becomes the only call and rings.
TEST_F(RingerTest, AWaitingCallDoesNotRingUntilItIsTheOnlyCall) {
  auto owner = OpenLine(kPrivilegeOwner);
  const CallId first = Ring(u"13912345678");
  ASSERT_TRUE(owner->events.WaitForReply(owner->session->Answer(first)));
  phone().Flush();
  const size_t before = Rings().size();
  const CallId second = Ring(u"13587654321");
  phone().Flush();
  EXPECT_EQ(Rings().size(), before);
  ASSERT_EQ(network().RemoteHangup(first), device::NetworkResult::Ok);
  ASSERT_TRUE(WaitForRings(before + 1));
  EXPECT_EQ(Rings().back().call, second);
}

}  // namespace
}  // namespace orvane::test
