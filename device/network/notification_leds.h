// The notification-LED driver of the live phone. LED 1 is the vibrator on a
// phone with at least two LEDs; each time it goes on or off the event-sound
// log records it (kind Vibrator, with how long it ran when it stops).
#pragma once

#include <mutex>
#include <vector>

#include "device/event_sound_log.h"
#include "device/network/failure_switches.h"
#include "platform/power.h"

namespace orvane::device {

inline constexpr int kVibratorLed = 1;
inline constexpr char16_t kVibratorEventName[] = u"Vibrator";

class NotificationLedService : public NotificationLeds {
 public:
  NotificationLedService(int count, EventSoundLog& log, const Clock& clock,
                         const FailureSwitches& failures);

  int Count() const override { return static_cast<int>(states_.size()); }
  // False for an LED the phone lacks, or with the LED switch set to fail.
  bool SetState(int led, LedState state) override;

  std::vector<LedState> States() const;
  bool VibratorOn() const;

 private:
  EventSoundLog& log_;
  const Clock& clock_;
  const FailureSwitches& failures_;
  mutable std::mutex mutex_;
  std::vector<LedState> states_;
  FileTime vibratorSince_ = 0;
};

}  // namespace orvane::device
