/*
 * The alerts dialog is built from a control table. Each row gives a control id, its kind, a text
 * id and the name of the setting it holds; sound rows add a second control id and a file browse.
 * Load fills the widgets through AlertsValuesOf, and Values reads them back for Check and Store,
 * which hand them to alerts_checks. Changed re-runs the enabling whenever a choice that gates
 * other fields changes.
 */
#include "ui/alerts_dialog.h"

#include "ui/dialog_texts.h"

namespace orvane {
namespace {

// Index 0 none, 1 vibrate, 2 sound; the index is what Choice returns and what is stored.
constexpr uint32_t kAlertChoices[] = {40440, 40441, 40443};
// Indices 2 and 3 include a sound, which is what ReminderSoundEnabled tests.
constexpr uint32_t kReminderChoices[] = {40405, 40406, 40407, 40408};
constexpr uint32_t kSounds = 40411;

// Number fields take at most 9 digits, so 999,999,999 is the largest entry and fits in a uint32_t.
constexpr ControlSpec kAlertsControls[] = {
    {1010, ControlKind::DropDown, 42130, u"PhoneAlert", 0, BrowseKind::None, 0, kAlertChoices},
    {1018,
     ControlKind::Edit,
     42131,
     u"PhoneAlertSound",
     1032,
     BrowseKind::File,
     kSounds,
     {},
     kMaxPathText},
    {1153, ControlKind::Number, 42132, u"StartMin", 0, BrowseKind::None, 0, {}, 9},
    {1141, ControlKind::Number, 42133, u"SecondPerMin", 0, BrowseKind::None, 0, {}, 9},
    {1011, ControlKind::DropDown, 42134, u"ConnectAlert", 0, BrowseKind::None, 0, kAlertChoices},
    {1017,
     ControlKind::Edit,
     42135,
     u"ConnectAlertSound",
     1031,
     BrowseKind::File,
     kSounds,
     {},
     kMaxPathText},
    {1146, ControlKind::Number, 42136, u"AlertLength", 0, BrowseKind::None, 0, {}, 9},
    {11628, ControlKind::Check, 42137, u"VibrateWay"},
    {1110, ControlKind::DropDown, 42138, u"AlertType", 0, BrowseKind::None, 0, kReminderChoices},
    {1092,
     ControlKind::Edit,
     42139,
     u"ALertSound",
     1029,
     BrowseKind::File,
     kSounds,
     {},
     kMaxPathText},
    // Seconds, kept in milliseconds: six digits stay within the stored value.
    {1109, ControlKind::Number, 42140, u"AlertInterval", 0, BrowseKind::None, 0, {}, 6},
    {1111, ControlKind::Number, 42141, u"AlertTime", 0, BrowseKind::None, 0, {}, 9},
    {1016, ControlKind::Check, 42142, u"PopUpAcceptDlg"},
    {1160, ControlKind::Check, 42143, u"DeleteCallLog 0x10"},
    {1093,
     ControlKind::Edit,
     42144,
     u"CallBackSound",
     1030,
     BrowseKind::File,
     kSounds,
     {},
     kMaxPathText},
    {1159, ControlKind::Check, 42145, u"ShowNumber"},
    {1012, ControlKind::Check, 42146, u"ShowCompany 0x1"},
    {1014, ControlKind::Check, 42147, u"ShowCompany 0x2"},
    {1015, ControlKind::Check, 42148, u"ShowCompany 0x4"},
    {1013, ControlKind::Check, 42149, u"ShowArea"},
};
// Dialog 181 with text 42101 and the table above.
constexpr DialogTemplate kAlertsTemplate{kAlertsDialog, 42101, kAlertsControls};

}  // namespace

AlertsDialog::AlertsDialog(const Platform& platform, AppSettings& settings)
    : PhoneDialog(platform, kAlertsTemplate), settings_(settings) {}

// Reads every widget afresh, so ApplyEnabling and Check see what is on screen, not what is stored.
AlertsValues AlertsDialog::Values() const {
  AlertsValues v;
  v.phoneAlert = Choice(1010);
  v.phoneAlertSound = Text(1018);
  v.startMin = Text(1153);
  v.secondPerMin = Text(1141);
  v.connectAlert = Choice(1011);
  v.connectAlertSound = Text(1017);
  v.alertLength = Text(1146);
  v.vibrateWay = Checked(11628);
  v.alertType = Choice(1110);
  v.alertSound = Text(1092);
  v.alertInterval = Text(1109);
  v.alertTime = Text(1111);
  v.popUpAcceptDialog = Checked(1016);
  v.backgroundMusic = Checked(1160);
  v.callBackSound = Text(1093);
  v.showNumber = Checked(1159);
  v.showCompany = Checked(1012);
  v.showDepartment = Checked(1014);
  v.showJobTitle = Checked(1015);
  v.showArea = Checked(1013);
  return v;
}

// Widgets are filled before ApplyEnabling, because the enabling reads them back through Values.
void AlertsDialog::Load() {
  const AlertsValues v = AlertsValuesOf(settings_);
  SetChoice(1010, v.phoneAlert);
  SetText(1018, v.phoneAlertSound);
  SetText(1153, v.startMin);
  SetText(1141, v.secondPerMin);
  SetChoice(1011, v.connectAlert);
  SetText(1017, v.connectAlertSound);
  SetText(1146, v.alertLength);
  SetChecked(11628, v.vibrateWay);
  SetChoice(1110, v.alertType);
  SetText(1092, v.alertSound);
  SetText(1109, v.alertInterval);
  SetText(1111, v.alertTime);
  SetChecked(1016, v.popUpAcceptDialog);
  SetChecked(1160, v.backgroundMusic);
  SetText(1093, v.callBackSound);
  SetChecked(1159, v.showNumber);
  SetChecked(1012, v.showCompany);
  SetChecked(1014, v.showDepartment);
  SetChecked(1015, v.showJobTitle);
  SetChecked(1013, v.showArea);
  ApplyEnabling();
}

void AlertsDialog::Changed(uint16_t id) {
  // Only the three drop-downs and the call-back music check gate other fields; other changes need
  // no re-enabling.
  if (id == 1010 || id == 1011 || id == 1110 || id == 1160) ApplyEnabling();
}

void AlertsDialog::ApplyEnabling() {
  const AlertsValues v = Values();
  Enable(1018, PhoneAlertSoundEnabled(v));
  Enable(1017, ConnectAlertSoundEnabled(v));
  Enable(1092, ReminderSoundEnabled(v));
  Enable(1109, ReminderFieldsEnabled(v));
  Enable(1111, ReminderFieldsEnabled(v));
  // The call-back sound file is usable only while its music check is on.
  Enable(1093, v.backgroundMusic);
}

}  // namespace orvane
