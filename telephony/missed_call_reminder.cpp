/*
 * A TimeEvent for the missed-call reminder. The constructor fixes the first due time AlertInterval
 * milliseconds ahead and marks the event as kind 1, enabled, with dayMask kNeverDay. NextStartTime
 * places each later firing from the first one by the firing count, and Fire alerts while the
 * shared missed flag is set and decides when the event is removed.
 */
#include "telephony/missed_call_reminder.h"

#include "telephony/alert_primitives.h"

namespace orvane {
namespace {

constexpr uint32_t kReminderVibrationMs = 500;

}  // namespace

MissedCallReminder::MissedCallReminder(const Platform& platform, const AppSettings& settings,
                                       const std::atomic<bool>& lastCallMissed, SoundPlayer* player,
                                       FileTime nowLocal)
    : platform_(platform),
      settings_(settings),
      lastCallMissed_(lastCallMissed),
      player_(player),
      firstLocal_(nowLocal + settings.AlertInterval * kFileTimePerMillisecond) {
  kind = 1;
  enabled = true;
  dayMask = kNeverDay;
  start = FileTimeToSystemTime(firstLocal_);
}

SystemTime MissedCallReminder::NextStartTime(FileTime) const {
  // The argument is ignored, so a late firing does not shift the schedule. Example: with
  // AlertInterval 60000 and two firings, the next time is first + 2 × 60001 ms.
  const FileTime period =
      (static_cast<FileTime>(settings_.AlertInterval) + 1) * kFileTimePerMillisecond;
  return FileTimeToSystemTime(firstLocal_ + static_cast<FileTime>(firingCount_) * period);
}

int MissedCallReminder::Fire() {
  // A new caller ID clears the flag; firings still count while it is clear.
  if (lastCallMissed_) {
    const uint32_t type = settings_.AlertType;
    if (type == 1) Vibrate(platform_, kReminderVibrationMs, settings_.VibrateWay);
    // Type 2 sounds, type 3 sounds and vibrates. The sound falls back to a beep when no sound file
    // or player is set.
    if (type == 2 || type == 3) {
      DisplayOn(platform_);
      if (!settings_.ALertSound.empty() && player_) {
        player_->Play(settings_.ALertSound);
      } else if (platform_.systemSounds) {
        platform_.systemSounds->Beep();
      }
    }
    if (type == 3) Vibrate(platform_, kReminderVibrationMs, settings_.VibrateWay);
  }
  ++firingCount_;
  // AlertTime 0 never removes the event. With AlertTime 3, the third Fire returns kFireRemove.
  if (settings_.AlertTime != 0 && firingCount_ >= static_cast<int32_t>(settings_.AlertTime)) {
    return kFireRemove;
  }
  return kFireResort;
}

}  // namespace orvane
