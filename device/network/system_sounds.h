// The system's own sounds on the live phone: the simple beep and sound
// files played once. Both are recorded in the event-sound log (kinds Beep
// and SoundFile).
#pragma once

#include "device/event_sound_log.h"
#include "platform/power.h"

namespace orvane::device {

class SystemSoundService : public SystemSounds {
 public:
  SystemSoundService(EventSoundLog& log, FileSystem& files, const Clock& clock)
      : log_(log), files_(files), clock_(clock) {}
  void Beep() override;
  // False (recorded all the same) for a file the phone cannot play.
  bool PlaySoundFile(std::u16string_view path) override;

 private:
  EventSoundLog& log_;
  FileSystem& files_;
  const Clock& clock_;
};

}  // namespace orvane::device
