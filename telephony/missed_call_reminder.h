// The missed-call reminder: a transient event of the TimeEventQueue that,
// after a missed call, alerts at a fixed period by vibration, sound or
// both, a set number of times (or until the program ends), as long as no
// newer call has come in meanwhile.
#pragma once

#include <atomic>
#include <cstdint>

#include "profiles/time_event.h"
#include "settings/app_settings.h"
#include "telephony/sound_player.h"

namespace orvane {

class MissedCallReminder : public TimeEvent {
 public:
  // First due AlertInterval milliseconds after nowLocal. lastCallMissed is
  // the call road's flag; the reminder only alerts while it is set.
  MissedCallReminder(const Platform& platform, const AppSettings& settings,
                     const std::atomic<bool>& lastCallMissed, SoundPlayer* player,
                     FileTime nowLocal);

  SystemTime NextStartTime(FileTime nowLocal) const override;
  int Fire() override;
  bool Save(Utf16TextWriter&) const override { return true; }
  bool Load(const std::vector<std::u16string>&) override { return true; }
  std::u16string Describe() const override { return {}; }
  int Persistent() const override { return 2; }

  int32_t firingCount() const { return firingCount_; }

 private:
  Platform platform_;
  const AppSettings& settings_;
  const std::atomic<bool>& lastCallMissed_;
  SoundPlayer* player_;
  FileTime firstLocal_;
  int32_t firingCount_ = 0;
};

}  // namespace orvane
