// The phone's ringer. When an incoming call is offered the phone rings as its
// sound settings say at that moment: the sound file and ring script of
// HKCU "ControlPanel\Sounds\RingTone0" and the ring volume "InitVol" of
// "ControlPanel\SoundCategories\Ring". It starts once every telephony and
// radio client has handled the call's first events (programs change the
// ring settings there for this one call), or after startBound when a client
// is stuck. While it rings it follows the settings, and it stops when the
// call is answered, rejected or given up.
//
// The ring script's letters: "v" vibrates, "p" plays the sound file; a
// script without "p" (such as "a" alone) is silent, and so is volume 0. The
// phone has no loudspeaker: every ring, every change of the settings while
// it rings, and its end are recorded in the event-sound log (kind Ring,
// event "RingTone0").
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

#include "device/event_sound_log.h"
#include "device/network/network_observer.h"
#include "platform/file_system.h"
#include "platform/registry.h"

namespace orvane::device {

inline constexpr char16_t kRingToneKey[] = u"ControlPanel\\Sounds\\RingTone0";
inline constexpr char16_t kRingVolumeKey[] = u"ControlPanel\\SoundCategories\\Ring";
inline constexpr char16_t kRingEventName[] = u"RingTone0";

struct RingSettings {
  std::u16string sound;
  std::u16string script;
  uint32_t volume = 0;

  bool vibrates() const { return script.find(u'v') != std::u16string::npos; }
  bool audible() const { return volume > 0 && script.find(u'p') != std::u16string::npos; }
  friend bool operator==(const RingSettings&, const RingSettings&) = default;
};

// The ring settings in force (a missing volume reads as 0).
RingSettings ReadRingSettings(Registry& registry);

struct RingStatus {
  bool ringing = false;
  CallId call = 0;
  RingSettings settings;
  FileTime sinceUtc = 0;
};

struct RingerOptions {
  std::chrono::milliseconds startBound{1000};
  std::chrono::milliseconds settingsPoll{50};
};

class Ringer : public NetworkObserver {
 public:
  Ringer(Registry& registry, FileSystem& files, EventSoundLog& log, const Clock& clock,
         RingerOptions options = {});
  ~Ringer() override;

  void OnCallEvent(const CallEvent& event, const std::shared_ptr<RingGate>& gate) override;

  RingStatus Status() const;
  // Waits until every ring asked for so far has started or been dropped,
  // and a ring that was told to stop has stopped.
  void Drain();

 private:
  struct Job {
    CallId call = 0;
    std::shared_ptr<RingGate> gate;
  };
  void Run();
  void Ring(const Job& job, std::unique_lock<std::mutex>& lock);
  void RecordRing(CallId call, const RingSettings& settings);
  void RecordStop(CallId call, FileTime since);

  Registry& registry_;
  FileSystem& files_;
  EventSoundLog& log_;
  const Clock& clock_;
  const RingerOptions options_;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  std::set<CallId> wanted_;   // calls queued or ringing
  std::set<CallId> stopped_;  // of those, calls that no longer ring
  bool busy_ = false;         // a job is being handled
  RingStatus status_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace orvane::device
