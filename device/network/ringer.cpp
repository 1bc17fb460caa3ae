/*
 * Rings the phone for incoming calls on one worker thread. OnCallEvent queues a job when an
 * incoming call is offered, and marks a queued or ringing call stopped when it leaves that phase.
 * Run takes the jobs one at a time, and Ring waits on the call's gate, publishes the status, logs
 * the ring, then polls the settings until the call stops. One mutex and one condition variable
 * cover the queue, the sets and the status, and also wake Drain and the destructor.
 */
#include "device/network/ringer.h"

namespace orvane::device {

RingSettings ReadRingSettings(Registry& registry) {
  RingSettings s;
  s.sound = ReadSoundValue(registry, kRingToneKey, u"Sound");
  s.script = ReadSoundValue(registry, kRingToneKey, u"Script");
  // A missing InitVol reads as volume 0, which audible() treats as silent.
  s.volume = ReadDword(registry, Hive::CurrentUser, kRingVolumeKey, u"InitVol").value_or(0);
  return s;
}

Ringer::Ringer(Registry& registry, FileSystem& files, EventSoundLog& log, const Clock& clock,
               RingerOptions options)
    : registry_(registry), files_(files), log_(log), clock_(clock), options_(options) {
  thread_ = std::thread([this] { Run(); });
}

Ringer::~Ringer() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so that Run, Ring's waits and Drain all see it on the wake-up below; join
    // then waits for the current job to return.
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void Ringer::OnCallEvent(const CallEvent& event, const std::shared_ptr<RingGate>& gate) {
  const CallSnapshot& c = event.call;
  // Outgoing calls never ring, so only incoming ones reach the queue.
  if (c.direction() != CallDirection::Incoming) return;
  {
    std::lock_guard lock(mutex_);
    // Inserting into wanted_ keeps one job per call. Only the event that creates the call hands
    // its gate to the job, so a call that returns to Offering rings without waiting for the
    // clients.
    if (c.phase() == CallPhase::Offering) {
      // A new call, or a waiting call left on its own (its clients know it already).
      if (wanted_.insert(c.id).second) jobs_.push_back(Job{c.id, event.isNew() ? gate : nullptr});
    } else if (wanted_.contains(c.id)) {
      // Any other phase of a queued or ringing call, such as connected or ended, marks it stopped.
      // Calls never queued are ignored, so stopped_ stays within wanted_.
      stopped_.insert(c.id);
    }
  }
  changed_.notify_all();
}

RingStatus Ringer::Status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

void Ringer::Drain() {
  std::unique_lock lock(mutex_);
  // Settled: nothing queued, and either idle or ringing for a call that still rings.
  changed_.wait(lock, [&] {
    // A ring whose call is in stopped_ has not settled, so Drain keeps waiting until Run clears
    // busy_ after RecordStop.
    return stopping_ ||
           (jobs_.empty() && (!busy_ || (status_.ringing && !stopped_.contains(status_.call))));
  });
}

void Ringer::Run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (jobs_.empty()) {
      changed_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      continue;
    }
    const Job job = jobs_.front();
    jobs_.pop_front();
    busy_ = true;
    Ring(job, lock);
    // Cleared only after the ring ends, so an event for this call during the ring lands in
    // stopped_ and does not queue a second job.
    wanted_.erase(job.call);
    stopped_.erase(job.call);
    busy_ = false;
    changed_.notify_all();
  }
}

// The gate wait and the registry reads run with the lock released so that OnCallEvent can still
// stop the call; each time the lock is taken again, stopping_ and stopped_ are checked again.
void Ringer::Ring(const Job& job, std::unique_lock<std::mutex>& lock) {
  if (job.gate) {
    lock.unlock();
    job.gate->WaitUntil(std::chrono::steady_clock::now() + options_.startBound);
    lock.lock();
  }
  if (stopping_ || stopped_.contains(job.call)) return;  // answered or gone before it rang
  lock.unlock();
  RingSettings settings = ReadRingSettings(registry_);
  const FileTime since = clock_.NowUtc();
  lock.lock();
  if (stopping_ || stopped_.contains(job.call)) return;
  // The status says it rings before the log does, so whoever reads the log sees it too.
  status_ = RingStatus{true, job.call, settings, since};
  changed_.notify_all();
  lock.unlock();
  RecordRing(job.call, settings);
  lock.lock();
  // Rereads the registry every settingsPoll (50 ms by default); a stop or shutdown ends the wait
  // early.
  while (!stopping_ && !stopped_.contains(job.call)) {
    changed_.wait_for(lock, options_.settingsPoll,
                      [&] { return stopping_ || stopped_.contains(job.call); });
    if (stopping_ || stopped_.contains(job.call)) break;
    lock.unlock();
    const RingSettings now = ReadRingSettings(registry_);
    lock.lock();
    if (now == settings) continue;
    settings = now;
    status_.settings = settings;
    lock.unlock();
    RecordRing(job.call, settings);
    lock.lock();
  }
  // Cleared before RecordStop, so the log never shows a stop while the status still says it rings.
  status_ = RingStatus{};
  lock.unlock();
  RecordStop(job.call, since);
  lock.lock();
}

void Ringer::RecordRing(CallId call, const RingSettings& settings) {
  EventSoundRecord r;
  r.kind = SoundRecordKind::Ring;
  r.utc = clock_.NowUtc();
  r.event = kRingEventName;
  r.sound = settings.sound;
  r.script = settings.script;
  r.volume = settings.volume;
  r.vibrate = settings.vibrates();
  r.call = call;
  if (settings.audible()) {
    r.playback = DescribePlayback(files_, settings.sound, &r.playable);
  } else {
    r.playback = settings.volume == 0 ? "silent (volume 0)" : "silent (script)";
  }
  log_.Add(r);
}

void Ringer::RecordStop(CallId call, FileTime since) {
  EventSoundRecord r;
  r.kind = SoundRecordKind::Ring;
  r.utc = clock_.NowUtc();
  r.event = kRingEventName;
  r.stop = true;
  r.playback = "stopped";
  r.call = call;
  // A current time not after since gives 0 and not a wrapped unsigned difference.
  r.lengthMs = static_cast<uint32_t>(r.utc > since ? (r.utc - since) / kFileTimePerMillisecond : 0);
  log_.Add(r);
}

}  // namespace orvane::device
