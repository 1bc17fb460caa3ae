// The phone's event sounds: each event ("RingPreview", ...) has a key under
// "ControlPanel\Sounds\" of HKEY_CURRENT_USER whose "Sound" value names the
// file and whose "Script" value the ring script. Playing an event plays what
// the key holds at that moment.
#pragma once

#include <cstdint>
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
