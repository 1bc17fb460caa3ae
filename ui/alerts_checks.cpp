/*
 * Moves the alert settings between AppSettings and the text and choices the dialog shows.
 * AlertsValuesOf turns stored numbers into decimal text, CheckAlerts decides whether OK is
 * refused, and StoreAlerts parses the text back, so StoreAlerts expects values that passed
 * CheckAlerts. The Enabled functions decide from the chosen items which fields are usable.
 */
#include "ui/alerts_checks.h"
#include "ui/dialog_texts.h"

#include "base/text.h"

namespace orvane {
namespace {

constexpr uint32_t kTextIntervalZero = 42150;
constexpr uint32_t kTextNoReminderSound = 42151;
constexpr uint32_t kTextBadSecond = 42152;
constexpr uint32_t kTextBadLength = 42153;
constexpr uint32_t kDefaultAlertLength = 100;

std::u16string Number(uint32_t value) {
  return Format(u"%u", value);
}

// A field's number: 0 for text that gives none.
uint32_t ValueOf(std::u16string_view text) {
  const int64_t value = ParseDecimal64(text);
  // Values out of range also give 0: "-5" and "5000000000" both become 0, which the checks treat
  // as no number.
  return value > 0 && value <= UINT32_MAX ? static_cast<uint32_t>(value) : 0;
}

void SetBit(uint32_t& value, uint32_t bit, bool on) {
  value = on ? (value | bit) : (value & ~bit);
}

}  // namespace

AlertsValues AlertsValuesOf(const AppSettings& s) {
  AlertsValues v;
  v.phoneAlert = static_cast<int>(s.PhoneAlert);
  v.phoneAlertSound = s.PhoneAlertSound;
  v.startMin = Number(s.StartMin);
  v.secondPerMin = Number(s.SecondPerMin);
  v.connectAlert = static_cast<int>(s.ConnectAlert);
  v.connectAlertSound = s.ConnectAlertSound;
  v.alertLength = Number(s.AlertLength);
  v.vibrateWay = s.VibrateWay != 0;
  v.alertType = static_cast<int>(s.AlertType);
  v.alertSound = s.ALertSound;
  // Stored in milliseconds, shown in seconds: 30000 becomes "30", and any part below a second is
  // dropped.
  v.alertInterval = Number(s.AlertInterval / 1000);
  v.alertTime = Number(s.AlertTime);
  v.popUpAcceptDialog = s.PopUpAcceptDlg != 0;
  // Only this bit of DeleteCallLog belongs to the dialog; SetBit in StoreAlerts keeps the other
  // bits.
  v.backgroundMusic = (s.DeleteCallLog & kCallBackSoundOnConnect) != 0;
  v.callBackSound = s.CallBackSound;
  v.showNumber = s.ShowNumber != 0;
  v.showCompany = (s.ShowCompany & kShowCompanyName) != 0;
  v.showDepartment = (s.ShowCompany & kShowDepartment) != 0;
  v.showJobTitle = (s.ShowCompany & kShowJobTitle) != 0;
  v.showArea = s.ShowArea != 0;
  return v;
}

// The checks run in this order and only the first failure is returned; each Refusal's third field
// is the id of that field's control in the alerts dialog.
std::optional<Refusal> CheckAlerts(const AlertsValues& v) {
  if (v.alertType != 0 && ValueOf(v.alertInterval) == 0) {
    return Refusal{kTextIntervalZero, kTextCaptionWarning, 1109, {}};
  }
  if (ReminderSoundEnabled(v) && v.alertSound.empty()) {
    return Refusal{kTextNoReminderSound, kTextCaptionWarning, 1092, {}};
  }
  if (!v.secondPerMin.empty() && ValueOf(v.secondPerMin) == 0) {
    return Refusal{kTextBadSecond, kTextCaptionWarning, 1141, {}};
  }
  if (!v.alertLength.empty() && ValueOf(v.alertLength) == 0) {
    return Refusal{kTextBadLength, kTextCaptionWarning, 1146, {}};
  }
  return std::nullopt;
}

void StoreAlerts(const AlertsValues& v, AppSettings& s) {
  s.PhoneAlert = static_cast<uint32_t>(v.phoneAlert);
  s.PhoneAlertSound = v.phoneAlertSound;
  // An empty or unreadable start minute is stored as 0.
  s.StartMin = ValueOf(v.startMin);
  if (!v.secondPerMin.empty()) s.SecondPerMin = ValueOf(v.secondPerMin);
  s.ConnectAlert = static_cast<uint32_t>(v.connectAlert);
  s.ConnectAlertSound = v.connectAlertSound;
  s.AlertLength = v.alertLength.empty() ? kDefaultAlertLength : ValueOf(v.alertLength);
  s.VibrateWay = v.vibrateWay ? 1 : 0;
  s.AlertType = static_cast<uint32_t>(v.alertType);
  s.ALertSound = v.alertSound;
  // "30" becomes 30000; the dialog limits this field to six digits, so the product stays below
  // UINT32_MAX.
  s.AlertInterval = ValueOf(v.alertInterval) * 1000;
  s.AlertTime = ValueOf(v.alertTime);
  s.PopUpAcceptDlg = v.popUpAcceptDialog ? 1 : 0;
  SetBit(s.DeleteCallLog, kCallBackSoundOnConnect, v.backgroundMusic);
  s.CallBackSound = v.callBackSound;
  s.ShowNumber = v.showNumber ? 1 : 0;
  SetBit(s.ShowCompany, kShowCompanyName, v.showCompany);
  SetBit(s.ShowCompany, kShowDepartment, v.showDepartment);
  SetBit(s.ShowCompany, kShowJobTitle, v.showJobTitle);
  s.ShowArea = v.showArea ? 1 : 0;
}

bool PhoneAlertSoundEnabled(const AlertsValues& v) {
  // Index 2 of the three in-call choices is the sound.
  return v.phoneAlert == kAlertSound;
}
bool ConnectAlertSoundEnabled(const AlertsValues& v) {
  return v.connectAlert == kAlertSound;
}
bool ReminderFieldsEnabled(const AlertsValues& v) {
  return v.alertType != 0;
}
bool ReminderSoundEnabled(const AlertsValues& v) {
  return v.alertType == kReminderSound || v.alertType == kReminderVibrateAndSound;
}

}  // namespace orvane
