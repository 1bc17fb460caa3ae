// The live phone's services in one place: the network and everything behind
// the telephony, radio, SMS, sound, LED and power interfaces, made for one
// device in the process that shows the phone. It hands out the platform
// pointers for programs running on the phone, the world side (ring the
// phone, hang up as the caller, forwarding, failure switches) for the
// phone's control socket and test-call menu, and the phone's state for
// status listings and the task bar.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "device/device.h"
#include "device/network/call_request_watcher.h"
#include "device/network/clock_timers.h"
#include "device/network/display_power.h"
#include "device/network/failure_switches.h"
#include "device/network/media_player.h"
#include "device/network/network.h"
#include "device/network/notification_leds.h"
#include "device/network/phone_call_log.h"
#include "device/network/phone_devices.h"
#include "device/network/radio_service.h"
#include "device/network/ringer.h"
#include "device/network/sms_outbox.h"
#include "device/network/sms_service.h"
#include "device/network/system_sounds.h"
#include "device/network/telephony_service.h"

namespace orvane::device {

// Device properties (device.sqlite) that shape a phone's hardware.
inline constexpr char kLineCountProperty[] = "telephony.lines";  // line devices, default 1
inline constexpr char kLedCountProperty[] = "leds.count";        // notification LEDs, default 2

struct LivePhoneOptions {
  // Unset: from the device's properties.
  std::optional<uint32_t> lineCount;
  std::optional<int> ledCount;
  NetworkOptions network;  // its lineCount is replaced by the one above
  RingerOptions ringer;
  bool displayPowerManagement = true;
};

// Everything the phone shows of its state at one moment.
struct PhoneStatus {
  NetworkStatus network;
  // The ring settings in force now (what a call would ring with), and the
  // ring under way with the settings it rings with.
  RingSettings ringSettings;
  RingStatus ring;
  bool vibratorOn = false;
  std::vector<LedState> leds;
  std::optional<DisplayPowerState> display;
  uint32_t speakerHookSwitch = kHookSwitchModeOnHook;
};

class LivePhoneServices {
 public:
  // Null with *error when the phone's stores cannot be opened. The services
  // follow the clock the device has at this moment (a test swaps in its
  // ManualClock first). Programs close their sessions and players before
  // the live phone goes.
  static std::unique_ptr<LivePhoneServices> Create(Device& device, std::string* error,
                                                   const LivePhoneOptions& options = {});
  ~LivePhoneServices();
  LivePhoneServices(const LivePhoneServices&) = delete;
  LivePhoneServices& operator=(const LivePhoneServices&) = delete;

  // Sets the live phone's pointers of a program's platform: telephony,
  // radio, sms, leds, display, phoneDevices, systemSounds, mediaPlayers and
  // calls (the call requester whose requests this phone places).
  void FillPlatform(Platform& platform);

  Network& network() { return *network_; }
  // The timers on the phone's clock (a test that moves a ManualClock syncs them).
  ClockTimers& timers() { return *timers_; }
  FailureSwitches& failures() { return failures_; }
  TelephonyService& telephony() { return *telephony_; }
  RadioService& radio() { return *radio_; }
  SmsService& sms() { return *sms_; }
  SmsOutbox& outbox() { return *outbox_; }
  Ringer& ringer() { return *ringer_; }
  NotificationLedService& leds() { return *leds_; }
  DisplayPowerService& display() { return *display_; }
  PhoneDeviceService& phoneDevices() { return *phoneDevices_; }
  SystemSoundService& systemSounds() { return *systemSounds_; }
  MediaPlayerService& mediaPlayers() { return *players_; }

  PhoneStatus Status();
  // The phone's call log "clog.db", newest first.
  std::vector<PhoneCallLogEntry> CallLog();

  // Waits until everything that happened so far has had its effects: call
  // requests placed, events handed to every client, rings started or
  // stopped, calls written to the call log, watchers told.
  void Flush();

  // The task bar's view of the radio: watcher is called on the phone's own
  // thread with the state now and after every change of power,
  // registration, signal or forwarding. Unwatch waits for a call under way.
  using RadioWatcher = std::function<void(const RadioStatus&)>;
  uint64_t WatchRadio(RadioWatcher watcher);
  void Unwatch(uint64_t id);

  // Where media players post their end-of-file notifications (the window
  // system's Post).
  void SetPlayerPost(WindowPost post) { players_->SetPost(std::move(post)); }

 private:
  class Reactions;
  explicit LivePhoneServices(Device& device);

  Device& device_;
  FailureSwitches failures_;
  std::unique_ptr<ClockTimers> timers_;
  std::unique_ptr<SmsOutbox> outbox_;
  std::unique_ptr<Network> network_;
  std::unique_ptr<TelephonyService> telephony_;
  std::unique_ptr<RadioService> radio_;
  std::unique_ptr<Ringer> ringer_;
  std::unique_ptr<PhoneCallLogWriter> callLog_;
  std::unique_ptr<SmsService> sms_;
  std::unique_ptr<NotificationLedService> leds_;
  std::unique_ptr<DisplayPowerService> display_;
  std::unique_ptr<PhoneDeviceService> phoneDevices_;
  std::unique_ptr<SystemSoundService> systemSounds_;
  std::unique_ptr<MediaPlayerService> players_;
  std::unique_ptr<Reactions> reactions_;
  std::unique_ptr<CallRequestWatcher> requests_;
};

}  // namespace orvane::device
