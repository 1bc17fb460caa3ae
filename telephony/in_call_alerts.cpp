/*
 * Times the two alerts of a connected call. Start sets the first per-minute interval from the
 * settings, stores the start time and starts the main window's timer, then plays the connect alert
 * for outgoing calls. OnMinuteTimer compares the seconds since midnight with the last alert.
 */
#include "telephony/in_call_alerts.h"

#include "telephony/alert_primitives.h"

namespace orvane {
namespace {

constexpr uint32_t kAlertOff = 0;
constexpr uint32_t kAlertVibrate = 1;
constexpr uint32_t kAlertSound = 2;
constexpr int kRingTypeRing = 1;

}  // namespace

uint32_t InCallAlerts::SecondsSinceMidnight() const {
  if (!platform_.clock) return 0;
  const SystemTime now = platform_.clock->LocalTime();
  return now.hour * 3600u + now.minute * 60u + now.second;
}

void InCallAlerts::Start(bool outgoing) {
  if (settings_.PhoneAlert != kAlertOff) {
    // Example: StartMin 1 and SecondPerMin 50 give a first alert 110 s after the connect.
    interval_ = settings_.SecondPerMin + 60 * settings_.StartMin;
    last_ = SecondsSinceMidnight();
    if (startMinuteTimer_) startMinuteTimer_();
  }
  // The per-minute setup above runs for both directions; only an outgoing call gets the connect
  // alert.
  if (!outgoing) return;
  switch (settings_.ConnectAlert) {
    case kAlertVibrate:
      Vibrate(platform_, settings_.AlertLength, settings_.VibrateWay);
      return;
    case kAlertSound:
      if (!settings_.ConnectAlertSound.empty()) {
        PlayThroughPreview(platform_, settings_.ConnectAlertSound, kRingTypeRing);
      }
      return;
    default:
      return;
  }
}

void InCallAlerts::OnMinuteTimer() {
  const uint32_t now = SecondsSinceMidnight();
  // Unsigned: across midnight the difference is huge and the alert comes at once.
  if (now - last_ < interval_) return;
  // After the first alert the interval is always 60 s, so later alerts fall at the same second of
  // each minute.
  interval_ = 60;
  last_ = now;
  if (settings_.PhoneAlert == kAlertSound) {
    if (!settings_.PhoneAlertSound.empty()) {
      PlayThroughPreview(platform_, settings_.PhoneAlertSound, kRingTypeRing);
    }
  } else {
    Vibrate(platform_, settings_.AlertLength, settings_.VibrateWay);
  }
}

}  // namespace orvane
