// The phone's event sounds: each event ("RingPreview", ...) has a key under
// "ControlPanel\Sounds\" of HKEY_CURRENT_USER whose "Sound" value names the
// file and whose "Script" value the ring script. Playing an event plays what
// the key holds at that moment.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace orvane {

class EventSounds {
 public:
  virtual ~EventSounds() = default;
  // Plays the event's sound (flags 0: once) without waiting for it to end.
  // False when the phone cannot play it.
  virtual bool PlayEventSound(std::u16string_view event, uint32_t flags) = 0;
  // Stops the event's sound if it is playing.
  virtual bool StopEventSounds(std::u16string_view event) = 0;
};

}  // namespace orvane

namespace orvane {

// A media player library beside the phone's own sounds: it plays one opened
// sound file at a time, asynchronously, and tells a window when playback
// ends by posting kPlayerNotifyMessage (wParam 0, lParam 0: the end of the
// file).
inline constexpr uint32_t kPlayerNotifyMessage = 11025;

class MediaPlayer {
 public:
  virtual ~MediaPlayer() = default;
  virtual void SetMessageWindow(uint32_t window) = 0;
  // Prepares the file; false when it cannot be read.
  virtual bool Open(std::u16string_view path) = 0;
  // Starts, or restarts, playback of the opened file.
  virtual bool Play() = 0;
  virtual bool Stop() = 0;
  // 1 while playing, 0 otherwise.
  virtual int Status() const = 0;
  virtual void Close() = 0;
};

class MediaPlayerLibrary {
 public:
  virtual ~MediaPlayerLibrary() = default;
  // A player instance for the key; null when the library gives none.
  virtual std::unique_ptr<MediaPlayer> Initialize(int key) = 0;
};

}  // namespace orvane
