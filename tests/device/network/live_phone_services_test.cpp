// The live phone as one piece: the platform it hands out, its state, the
// radio watchers and what survives a restart.
#include <gtest/gtest.h>

#include "tests/device/network/live_phone_fixture.h"

namespace orvane::test {
namespace {

// The fixture adds nothing; each test gets a fresh device and a live phone with default options.
class LivePhone : public LivePhoneTest {};

TEST_F(LivePhone, HandsOutEveryServiceOfTheLivePhone) {
  // The device's platform starts without telephony; the checks compare addresses, so each filled
  // pointer must be the live phone's own service object.
  Platform p = device().platform();
  EXPECT_FALSE(p.telephony);
  phone().FillPlatform(p);
  EXPECT_EQ(p.telephony, &phone().telephony());
  EXPECT_EQ(p.radio, &phone().radio());
  EXPECT_EQ(p.sms, &phone().sms());
  EXPECT_EQ(p.leds, &phone().leds());
  EXPECT_EQ(p.display, &phone().display());
  EXPECT_EQ(p.phoneDevices, &phone().phoneDevices());
  EXPECT_EQ(p.systemSounds, &phone().systemSounds());
  EXPECT_EQ(p.mediaPlayers, &phone().mediaPlayers());
  ASSERT_TRUE(p.calls);
  // A program dials through the platform and the live phone places the call.
  ASSERT_TRUE(p.calls->RequestMakeCall(u"10086"));
  // Flush lets the phone handle the dial request before Status is read.
  phone().Flush();
  const auto calls = phone().Status().network.calls;
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].number, u"10086");
}

TEST_F(LivePhone, TheStatusShowsCallsRadioRingAndForwarding) {
  ASSERT_TRUE(network().SetBusyForwarding(u"13800000000"));
  const device::CallId call = Ring(u"13912345678");
  // The ring reaches the status on its own time, so the test polls until it rings.
  ASSERT_TRUE(WaitUntil([&] { return phone().Status().ring.ringing; }));
  device::PhoneStatus status = phone().Status();
  ASSERT_EQ(status.network.calls.size(), 1u);
  EXPECT_EQ(status.network.calls[0].id, call);
  EXPECT_EQ(status.network.calls[0].phase(), device::CallPhase::Offering);
  EXPECT_EQ(status.network.calls[0].state.hears, device::CallerHears::Ringing);
  EXPECT_EQ(status.network.radio.busyForwarding, u"13800000000");
  EXPECT_EQ(status.network.radio.network.longName, u"China Mobile");
  EXPECT_EQ(status.network.radio.signalBars, 5);
  EXPECT_EQ(status.ring.settings.script, u"apw3r");
  EXPECT_EQ(status.ring.settings.volume, 3u);
  EXPECT_EQ(status.ringSettings, status.ring.settings);
  EXPECT_EQ(status.display, DisplayPowerState::On);

  ASSERT_EQ(network().Drop(call), device::NetworkResult::Ok);
  phone().Flush();
  // The tone settings change after the call has ended; the status must still follow the registry
  // and report vibrating from the new script.
  WriteStringNoTerminator(device().registry(), Hive::CurrentUser, device::kRingToneKey, u"Script",
                          u"av3w3r");
  status = phone().Status();
  EXPECT_FALSE(status.ring.ringing);
  EXPECT_TRUE(status.ringSettings.vibrates()) << "the settings in force, also between calls";
  ASSERT_EQ(status.network.calls.size(), 1u) << "ended calls stay in the status";
  // Dropping the offered call counts as a rejection, so with busy forwarding to this number the
  // caller hears the not-exist announcement, as in the roads table.
  EXPECT_EQ(status.network.calls[0].state.hears, device::CallerHears::NotExistAnnouncement);
  EXPECT_EQ(status.network.calls[0].state.forwardedTo, u"13800000000");
}

TEST_F(LivePhone, RadioWatchersHearTheStateNowAndEveryChange) {
  Recorder<device::RadioStatus> seen;
  // The watcher hears the present state at once, so items[0] is the starting state and each later
  // item is a change.
  const uint64_t id = phone().WatchRadio([&](const device::RadioStatus& r) { seen.Add(r); });
  ASSERT_TRUE(seen.WaitFor([](const device::RadioStatus& r) { return r.InService(); }));
  ASSERT_EQ(network().SetEquipmentState(EquipmentState::Minimum), device::NetworkResult::Ok);
  network().SetSignalBars(2);
  ASSERT_EQ(network().SetEquipmentState(EquipmentState::Full), device::NetworkResult::Ok);
  phone().Flush();
  // Unwatch comes before Unregister, so that change must not be recorded and the count stays at
  // four.
  phone().Unwatch(id);
  ASSERT_EQ(network().Unregister(), device::NetworkResult::Ok);
  phone().Flush();
  const auto items = seen.items();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[1].registration, device::Registration::RadioOff);
  EXPECT_EQ(items[1].signalBars, 0);
  // The two bars set while the radio was off show in the last item, once the radio is back in
  // service.
  EXPECT_EQ(items[3].signalBars, 2);
  EXPECT_TRUE(items[3].InService());
}

TEST_F(LivePhone, TheRadioStateAndForwardingSurviveARestartButCallsDoNot) {
  ASSERT_TRUE(network().SetBusyForwarding(u"13512345678"));
  // A manual registration to this operator leaves the radio searching, and that state, together
  // with the manual operator, is what must survive.
  ASSERT_EQ(network().Register(RegisterMode::Manual, u"86", OperatorFormat::Numeric),
            device::NetworkResult::Ok);
  Ring(u"13912345678");
  // The ring before the restart leaves a call that the new phone must not carry.
  RestartLivePhone(device(), phone_);
  const device::RadioStatus radio = network().Radio();
  EXPECT_EQ(radio.busyForwarding, u"13512345678");
  EXPECT_EQ(radio.registration, device::Registration::Searching);
  EXPECT_EQ(radio.manualOperator, u"86");
  EXPECT_TRUE(network().Status().calls.empty());
  // An empty number clears forwarding; a value that is not a number is refused and leaves it
  // cleared.
  ASSERT_TRUE(network().SetBusyForwarding(u""));
  EXPECT_FALSE(network().SetBusyForwarding(u"not a number"));
  EXPECT_TRUE(network().Radio().busyForwarding.empty());
}

}  // namespace
}  // namespace orvane::test
