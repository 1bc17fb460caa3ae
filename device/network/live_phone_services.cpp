/*
 * Builds and tears down the live phone's services for one device. Create opens the SMS outbox and
 * reads the line and LED counts from the store unless the options give them. It then creates the
 * timers, network and services in dependency order, registers the observers on the network, and
 * connects the call requester to a CallRequestWatcher. The destructor undoes this in a fixed
 * order. Flush drains every client queue again and again until the network's change count stops
 * moving. Reactions is an internal observer that wakes the display for a new incoming call and
 * passes radio changes to watchers on its own queue.
 */
#include "device/network/live_phone_services.h"

#include "device/device_paths.h"
#include "device/phone_identity.h"

namespace orvane::device {

// The phone's own reactions to its network, on a thread of their own: the
// display lights up for a ringing call, and radio watchers hear of changes.
class LivePhoneServices::Reactions : public NetworkObserver {
 public:
  explicit Reactions(DisplayPowerService& display) : display_(display) {}
  ~Reactions() override { queue_.Stop(); }

  // Only a new incoming call while the display is not on wakes it. SetState runs on the reactions
  // queue, not inside this callback.
  void OnCallEvent(const CallEvent& event, const std::shared_ptr<RingGate>&) override {
    if (event.isNew() && event.call.direction() == CallDirection::Incoming &&
        display_.State() != DisplayPowerState::On) {
      queue_.Post([this] { display_.SetState(DisplayPowerState::On); });
    }
  }
  void OnRadioChanged(const RadioStatus& radio) override {
    queue_.Post([this, radio] { Tell(radio, 0); });
  }

  // The new watcher is told the given state on the queue, after any radio change already posted.
  // Tell with its id reaches only that watcher.
  uint64_t Watch(RadioWatcher watcher, const RadioStatus& now) {
    uint64_t id = 0;
    {
      std::lock_guard lock(mutex_);
      id = nextWatcher_++;
      watchers_.emplace(id, std::move(watcher));
    }
    queue_.Post([this, now, id] { Tell(now, id); });
    return id;
  }
  void Unwatch(uint64_t id) {
    std::lock_guard lock(mutex_);
    watchers_.erase(id);
  }
  void Drain() { queue_.Drain(); }

 private:
  // Tells one watcher (or all, for 0). Runs under the lock, so that Unwatch
  // waits for a call under way; a watcher may unwatch itself (recursive).
  void Tell(const RadioStatus& radio, uint64_t only) {
    std::lock_guard lock(mutex_);
    std::vector<RadioWatcher> targets;
    for (const auto& [id, watcher] : watchers_) {
      if (only == 0 || id == only) targets.push_back(watcher);
    }
    for (const RadioWatcher& watcher : targets) watcher(radio);
  }

  DisplayPowerService& display_;
  std::recursive_mutex mutex_;
  std::map<uint64_t, RadioWatcher> watchers_;
  uint64_t nextWatcher_ = 1;
  DispatchQueue queue_{"phone reactions"};
};

LivePhoneServices::LivePhoneServices(Device& device) : device_(device) {}

std::unique_ptr<LivePhoneServices> LivePhoneServices::Create(Device& device, std::string* error,
                                                             const LivePhoneOptions& options) {
  std::unique_ptr<LivePhoneServices> phone(new LivePhoneServices(device));
  DeviceStore& store = device.store();
  phone->outbox_ =
      SmsOutbox::Open(DevicePaths(device.root()).SystemFolder() / "device.sqlite", error);
  if (!phone->outbox_) return nullptr;

  NetworkOptions networkOptions = options.network;
  // A stored line count below 1 is raised to 1; for example, a property of 0 gives one line.
  networkOptions.lineCount = options.lineCount.value_or(
      static_cast<uint32_t>(std::max<int64_t>(1, store.IntProperty(kLineCountProperty, 1))));
  const int ledCount =
      options.ledCount.value_or(static_cast<int>(store.IntProperty(kLedCountProperty, 2)));

  const Clock& clock = device.clock();
  // The timers come before the network and the media players, which both take a reference to them.
  phone->timers_ = std::make_unique<ClockTimers>(clock);
  phone->network_ =
      std::make_unique<Network>(store, device.registry(), *phone->timers_, networkOptions);
  phone->telephony_ = std::make_unique<TelephonyService>(*phone->network_, phone->failures_,
                                                         PhoneEquipmentIdentity(store));
  phone->radio_ = std::make_unique<RadioService>(*phone->network_, phone->failures_);
  phone->ringer_ = std::make_unique<Ringer>(device.registry(), device.files(), device.sounds(),
                                            clock, options.ringer);
  phone->callLog_ =
      std::make_unique<PhoneCallLogWriter>(device.records(), device.info().Os(), device.registry());
  phone->sms_ = std::make_unique<SmsService>(*phone->network_, *phone->outbox_, phone->failures_);
  phone->leds_ =
      std::make_unique<NotificationLedService>(ledCount, device.sounds(), clock, phone->failures_);
  phone->display_ = std::make_unique<DisplayPowerService>(options.displayPowerManagement);
  phone->phoneDevices_ = std::make_unique<PhoneDeviceService>();
  phone->systemSounds_ =
      std::make_unique<SystemSoundService>(device.sounds(), device.files(), clock);
  phone->players_ =
      std::make_unique<MediaPlayerService>(*phone->timers_, device.files(), device.sounds());
  phone->reactions_ = std::make_unique<Reactions>(*phone->display_);

  Network& network = *phone->network_;
  // The destructor removes these same five observers.
  network.AddObserver(phone->telephony_.get());
  network.AddObserver(phone->radio_.get());
  network.AddObserver(phone->ringer_.get());
  network.AddObserver(phone->callLog_.get());
  network.AddObserver(phone->reactions_.get());

  // The watcher is created after every observer is on the network, so any call it dials is seen by
  // all of them.
  phone->requests_ = std::make_unique<CallRequestWatcher>(store, network);
  device.callRequester().SetOnRequest(phone->requests_->Poker());
  return phone;
}

LivePhoneServices::~LivePhoneServices() {
  // The requester's callback is cleared before the watcher goes. A leftover poker would do nothing
  // anyway, since it holds only a weak pointer.
  if (requests_) device_.callRequester().SetOnRequest(nullptr);
  // Destroying the watcher joins its thread, so no dial runs after this line.
  requests_.reset();
  if (network_) {
    for (NetworkObserver* observer : std::initializer_list<NetworkObserver*>{
             telephony_.get(), radio_.get(), ringer_.get(), callLog_.get(), reactions_.get()}) {
      if (observer) network_->RemoveObserver(observer);
    }
  }
  // No timer task may run into what goes next.
  if (timers_) timers_->Stop();
  reactions_.reset();
  callLog_.reset();  // writes what is queued
  ringer_.reset();
}

void LivePhoneServices::FillPlatform(Platform& p) {
  p.telephony = telephony_.get();
  p.radio = radio_.get();
  p.sms = sms_.get();
  p.leds = leds_.get();
  p.display = display_.get();
  p.phoneDevices = phoneDevices_.get();
  p.systemSounds = systemSounds_.get();
  p.mediaPlayers = players_.get();
  p.calls = &device_.callRequester();
}

PhoneStatus LivePhoneServices::Status() {
  PhoneStatus s;
  s.network = network_->Status();
  s.ringSettings = ReadRingSettings(device_.registry());
  s.ring = ringer_->Status();
  s.vibratorOn = leds_->VibratorOn();
  s.leds = leds_->States();
  s.display = display_->State();
  s.speakerHookSwitch = phoneDevices_->HookSwitchMode(kHookSwitchSpeaker);
  return s;
}

std::vector<PhoneCallLogEntry> LivePhoneServices::CallLog() {
  return ReadPhoneCallLog(device_.records(), device_.info().Os());
}

void LivePhoneServices::Flush() {
  // Call requests are dialled first, so the changes they make are drained below.
  requests_->CatchUp();
  // A client may change a call from its callback; go round until nothing moves.
  uint64_t changes = 0;
  do {
    changes = network_->ChangeCount();
    telephony_->Drain();
    radio_->Drain();
    ringer_->Drain();
    callLog_->Drain();
    reactions_->Drain();
  } while (changes != network_->ChangeCount());
}

uint64_t LivePhoneServices::WatchRadio(RadioWatcher watcher) {
  // Reads the radio state now and hands it to Reactions, which tells the new watcher before any
  // later change.
  return reactions_->Watch(std::move(watcher), network_->Radio());
}

void LivePhoneServices::Unwatch(uint64_t id) {
  reactions_->Unwatch(id);
}

}  // namespace orvane::device
