// SoundPlayer: plays sound files for the program's own alerts (the missed-
// call reminder, the fake call) through the phone's media player library
// when there is one, which can loop a file by telling the main window when
// it ends; otherwise through the platform's own one-shot playback.
#pragma once

#include <memory>
#include <mutex>
#include <string_view>

#include "platform/platform.h"

namespace orvane {

inline constexpr int kMediaPlayerKey = 5555;

class SoundPlayer {
 public:
  explicit SoundPlayer(const Platform& platform) : platform_(platform) {}
  ~SoundPlayer() { Unload(); }
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;

  // Takes a player from the library; without one, playback falls back.
  void Load();
  // Tells the player the window for its end-of-file messages.
  void Attach(WindowHandle window);
  void Unload();
  bool HasPlayer() const;

  void Play(std::u16string_view file);
  void Stop();
  // The player's message (wParam, lParam); returns true when the file
  // ended and should be played again by the caller's choice.
  bool EndedPlaying(uint64_t wParam, int64_t lParam);

 private:
  Platform platform_;
  mutable std::mutex mutex_;
  std::unique_ptr<MediaPlayer> player_;
};

}  // namespace orvane
