// The media player library of the live phone: one player per Initialize
// with the library's key 5555. A player opens a WAV file (checking that the
// phone can play it), plays it asynchronously on the phone's clock, and when
// the file's length has passed tells its message window by posting
// kPlayerNotifyMessage with wParam 0 and lParam 0 through the post function
// the live phone connects to its window system. Every playback and stop is
// recorded in the event-sound log (kind Player).
//
// Players may outlive nothing of the phone: destroy them before the phone.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "device/event_sound_log.h"
#include "device/network/clock_timers.h"
#include "platform/sound.h"

namespace orvane::device {

inline constexpr int kMediaPlayerKey = 5555;

// Posts a message to a window: (window, message, wParam, lParam) -> posted.
using WindowPost = std::function<bool(uint32_t, uint32_t, uint64_t, int64_t)>;

class MediaPlayerService : public MediaPlayerLibrary {
 public:
  MediaPlayerService(ClockTimers& timers, FileSystem& files, EventSoundLog& log);
  ~MediaPlayerService() override;

  // A player for the library's key; null for any other key.
  std::unique_ptr<MediaPlayer> Initialize(int key) override;
  // Where players post their notifications; without one they post nothing.
  void SetPost(WindowPost post);

  struct Shared;

 private:
  class Player;
  ClockTimers& timers_;
  FileSystem& files_;
  EventSoundLog& log_;
  std::shared_ptr<Shared> shared_;
};

}  // namespace orvane::device
