/*
 * Keeps each notification LED's state under one lock. When LED 1 is the vibrator, it also logs a
 * Vibrator record each time the vibrator switches on or off, building the record under the lock
 * and adding it to the log outside it.
 */
#include "device/network/notification_leds.h"

#include <algorithm>

namespace orvane::device {

NotificationLedService::NotificationLedService(int count, EventSoundLog& log, const Clock& clock,
                                               const FailureSwitches& failures)
    : log_(log),
      clock_(clock),
      failures_(failures),
      states_(static_cast<size_t>(std::clamp(count, 0, 32)), LedState::Off) {}

bool NotificationLedService::SetState(int led, LedState state) {
  if (led < 0 || led >= Count() || static_cast<uint32_t>(state) > 2) return false;
  if (failures_.Mode(PhoneOperation::Leds) == FailureMode::Fail) return false;
  const FileTime now = clock_.NowUtc();
  EventSoundRecord record;
  {
    std::lock_guard lock(mutex_);
    const bool wasOn = states_[led] != LedState::Off;
    states_[led] = state;
    const bool isOn = state != LedState::Off;
    // Only a crossing between off and not-off is logged, so going from blinking to on changes the
    // state without a record.
    if (led != kVibratorLed || Count() < 2 || wasOn == isOn) return true;
    record.kind = SoundRecordKind::Vibrator;
    record.utc = now;
    record.event = kVibratorEventName;
    record.stop = !isOn;
    if (isOn) {
      vibratorSince_ = now;
      record.playback = state == LedState::Blink ? "on (blinking)" : "on";
    } else {
      record.playback = "off";
      // The length is whole milliseconds since the vibrator went on, e.g. off 2500 ms after on
      // gives 2500. A clock that went back gives 0.
      record.lengthMs = static_cast<uint32_t>(
          now > vibratorSince_ ? (now - vibratorSince_) / kFileTimePerMillisecond : 0);
    }
  }
  log_.Add(record);
  return true;
}

std::vector<LedState> NotificationLedService::States() const {
  std::lock_guard lock(mutex_);
  return states_;
}

bool NotificationLedService::VibratorOn() const {
  std::lock_guard lock(mutex_);
  return Count() >= 2 && states_[kVibratorLed] != LedState::Off;
}

}  // namespace orvane::device
