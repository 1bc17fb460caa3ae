// The alerts dialog's values as entered, the checks made on OK and how the
// values go into the settings, without any widget.
#pragma once

#include <optional>
#include <string>

#include "settings/app_settings.h"
#include "ui/refusal.h"

namespace orvane {

// Choices of the drop-downs: none, vibrate, sound (in-call alerts) and
// none, vibrate, sound, vibrate and sound (the missed-call reminder).
inline constexpr int kAlertSound = 2;
inline constexpr int kReminderSound = 2;
inline constexpr int kReminderVibrateAndSound = 3;

struct AlertsValues {
  int phoneAlert = 0;
  std::u16string phoneAlertSound;
  std::u16string startMin;
  std::u16string secondPerMin;
  int connectAlert = 0;
  std::u16string connectAlertSound;
  std::u16string alertLength;
  bool vibrateWay = false;
  int alertType = 0;
  std::u16string alertSound;
  std::u16string alertInterval;  // seconds
  std::u16string alertTime;
  bool popUpAcceptDialog = false;
  bool backgroundMusic = false;
  std::u16string callBackSound;
  bool showNumber = false;
  bool showCompany = false;
  bool showDepartment = false;
  bool showJobTitle = false;
  bool showArea = false;
};

// What the settings hold, as the dialog shows it.
AlertsValues AlertsValuesOf(const AppSettings& settings);
// Why OK is refused: a reminder with interval 0, a reminder with a sound
// but no sound file, a second of the minute or an alert length that is no
// number above 0.
std::optional<Refusal> CheckAlerts(const AlertsValues& values);
// Puts checked values into the settings (an empty second of the minute
// keeps the old one; an empty alert length is 100 ms; the interval is kept
// in milliseconds).
void StoreAlerts(const AlertsValues& values, AppSettings& settings);

// Which fields the choices enable.
bool PhoneAlertSoundEnabled(const AlertsValues& values);
bool ConnectAlertSoundEnabled(const AlertsValues& values);
bool ReminderFieldsEnabled(const AlertsValues& values);
bool ReminderSoundEnabled(const AlertsValues& values);

}  // namespace orvane
