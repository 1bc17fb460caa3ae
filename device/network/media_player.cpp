/*
 * Runs the media player library: each Player keeps its open file, play state and a generation
 * counter in a State held by shared pointer, so clock timer callbacks reach it only through a weak
 * pointer and do nothing once the player is destroyed. Play stamps a new generation and arms one
 * timer for the file's length. Stop, Close and a later Play bump the generation or cancel the
 * timer, and Ended acts only while the generation still matches. Every start, stop and end goes to
 * the event-sound log outside the state lock, and the end notification is posted through the
 * service's Shared post function, which is copied under its own mutex.
 */
#include "device/network/media_player.h"

#include "base/log.h"
#include "base/text.h"

namespace orvane::device {

// Holds the post function behind its own mutex and is shared by pointer with timer callbacks, so
// SetPost and a firing timer can run on different threads.
struct MediaPlayerService::Shared {
  std::mutex mutex;
  WindowPost post;
};

class MediaPlayerService::Player : public MediaPlayer {
 public:
  explicit Player(MediaPlayerService& service)
      : service_(service), state_(std::make_shared<State>()) {}
  ~Player() override { Close(); }

  void SetMessageWindow(uint32_t window) override {
    std::lock_guard lock(state_->mutex);
    state_->window = window;
  }

  // Any earlier file is stopped and closed first. A file DescribePlayback reports as unplayable
  // leaves the player closed and returns false.
  bool Open(std::u16string_view path) override {
    Close();
    bool playable = false;
    uint32_t length = 0;
    const std::string description = DescribePlayback(service_.files_, path, &playable, &length);
    if (!playable) {
      LogDebug("orvane.player", "cannot open " + ToUtf8(path) + ": " + description);
      return false;
    }
    std::lock_guard lock(state_->mutex);
    state_->path = path;
    state_->description = description;
    state_->lengthMs = length;
    return true;
  }

  bool Play() override {
    std::unique_lock lock(state_->mutex);
    if (state_->path.empty()) return false;
    CancelLocked();
    // The new generation marks this playback; a timer left from an older one finds a different
    // value in Ended and does nothing.
    const uint64_t generation = ++state_->generation;
    state_->playing = true;
    state_->startTick = Clock().TickCount();
    EventSoundRecord r = RecordLocked(false, "playing " + state_->description);
    r.lengthMs = state_->lengthMs;
    const uint32_t length = state_->lengthMs;
    // The log entry and the timer start happen without the state lock, which is retaken afterwards
    // to store the timer id.
    lock.unlock();
    service_.log_.Add(r);
    const std::weak_ptr<State> weak = state_;
    const ClockTimers::Id timer = service_.timers_.Start(
        length,
        [weak, generation, shared = service_.shared_, &log = service_.log_, &clock = Clock()] {
          if (const auto state = weak.lock()) Ended(*state, generation, *shared, log, clock);
        });
    lock.lock();
    if (state_->generation == generation) {
      state_->timer = timer;
    } else {
      service_.timers_.Cancel(timer);  // stopped or restarted meanwhile
    }
    return true;
  }

  bool Stop() override {
    std::unique_lock lock(state_->mutex);
    // Stopping an idle player succeeds without writing a log entry.
    if (!state_->playing) return true;
    CancelLocked();
    ++state_->generation;
    state_->playing = false;
    EventSoundRecord r = RecordLocked(true, "stopped");
    // Elapsed ticks use unsigned 32-bit arithmetic, so a wrap still gives the right span: start
    // 4294967000 and now 200 give 496.
    r.lengthMs = Clock().TickCount() - state_->startTick;
    lock.unlock();
    service_.log_.Add(r);
    return true;
  }

  int Status() const override {
    std::lock_guard lock(state_->mutex);
    return state_->playing ? 1 : 0;
  }

  void Close() override {
    Stop();
    std::lock_guard lock(state_->mutex);
    state_->path.clear();
  }

 private:
  struct State {
    std::mutex mutex;
    uint32_t window = 0;
    std::u16string path;
    std::string description;
    uint32_t lengthMs = 0;
    bool playing = false;
    uint32_t startTick = 0;
    uint64_t generation = 0;
    ClockTimers::Id timer = 0;
  };

  const orvane::Clock& Clock() const { return service_.timers_.clock(); }

  void CancelLocked() {
    if (state_->timer != 0) service_.timers_.Cancel(state_->timer);
    state_->timer = 0;
  }

  static EventSoundRecord RecordOf(const State& state, const orvane::Clock& clock, bool stop,
                                   std::string playback) {
    EventSoundRecord r;
    r.kind = SoundRecordKind::Player;
    r.utc = clock.NowUtc();
    r.event = u"Player";
    r.stop = stop;
    r.sound = state.path;
    r.playback = std::move(playback);
    r.playable = true;
    return r;
  }
  EventSoundRecord RecordLocked(bool stop, std::string playback) const {
    return RecordOf(*state_, Clock(), stop, std::move(playback));
  }

  // The file has played to its end.
  static void Ended(State& state, uint64_t generation, Shared& shared, EventSoundLog& log,
                    const orvane::Clock& clock) {
    uint32_t window = 0;
    EventSoundRecord r;
    {
      std::lock_guard lock(state.mutex);
      // A stale generation, or a stop that came first, makes the timer a no-op.
      if (state.generation != generation || !state.playing) return;
      state.playing = false;
      state.timer = 0;
      window = state.window;
      r = RecordOf(state, clock, true, "ended");
      r.lengthMs = state.lengthMs;
    }
    log.Add(r);
    WindowPost post;
    {
      std::lock_guard lock(shared.mutex);
      // The post function is copied and called after both locks are released; nothing is posted
      // without a window or a post function.
      post = shared.post;
    }
    if (window != 0 && post) post(window, kPlayerNotifyMessage, 0, 0);
  }

  MediaPlayerService& service_;
  std::shared_ptr<State> state_;
};

MediaPlayerService::MediaPlayerService(ClockTimers& timers, FileSystem& files, EventSoundLog& log)
    : timers_(timers), files_(files), log_(log), shared_(std::make_shared<Shared>()) {}

MediaPlayerService::~MediaPlayerService() = default;

// Only the library's key yields a player, and that player keeps a reference to this service.
std::unique_ptr<MediaPlayer> MediaPlayerService::Initialize(int key) {
  if (key != kMediaPlayerKey) return nullptr;
  return std::make_unique<Player>(*this);
}

void MediaPlayerService::SetPost(WindowPost post) {
  std::lock_guard lock(shared_->mutex);
  shared_->post = std::move(post);
}

}  // namespace orvane::device
