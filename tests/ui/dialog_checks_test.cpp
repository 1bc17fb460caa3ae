// The checks the dialogs make on OK, over the values as entered.
#include <gtest/gtest.h>

#include "tests/support/test_device.h"
#include "ui/alerts_checks.h"
#include "ui/forwarding_number_check.h"
#include "ui/password_keypad_input.h"

namespace orvane {
namespace {

// One table row: a label for failure messages, a function that spoils one field of an otherwise
// accepted value set, and the refusal text and control CheckAlerts should report; a refusal of 0
// means acceptance, and the control is then not checked.
struct AlertsCase {
  const char* what;
  void (*change)(AlertsValues&);
  uint32_t refusal;  // 0 when accepted
  uint16_t control;
};

// Each case starts from one accepted baseline and changes one thing. An empty interval is refused
// just as 0 is, but an empty second-of-minute or alert length is accepted. A missing sound is
// refused only for the reminder types that play one.
TEST(AlertsChecksTest, RefusalsOfTheAlertsDialog) {
  const AlertsCase cases[] = {
      {"all set", [](AlertsValues&) {}, 0, 0},
      {"vibrate reminder, interval 0", [](AlertsValues& v) { v.alertInterval = u"0"; }, 42150,
       1109},
      {"vibrate reminder, empty interval", [](AlertsValues& v) { v.alertInterval = u""; }, 42150,
       1109},
      {"no reminder, interval 0",
       [](AlertsValues& v) {
         // With alertType 0 the interval is not checked, so 0 passes.
         v.alertType = 0;
         v.alertInterval = u"0";
       },
       0, 0},
      {"sound reminder without a sound",
       [](AlertsValues& v) {
         v.alertType = kReminderSound;
         v.alertSound.clear();
       },
       42151, 1092},
      {"vibrate and sound without a sound",
       [](AlertsValues& v) {
         v.alertType = kReminderVibrateAndSound;
         v.alertSound.clear();
       },
       42151, 1092},
      {"vibrate reminder without a sound", [](AlertsValues& v) { v.alertSound.clear(); }, 0, 0},
      {"second of the minute 0", [](AlertsValues& v) { v.secondPerMin = u"0"; }, 42152, 1141},
      {"empty second of the minute", [](AlertsValues& v) { v.secondPerMin = u""; }, 0, 0},
      {"alert length 0", [](AlertsValues& v) { v.alertLength = u"0"; }, 42153, 1146},
      {"empty alert length", [](AlertsValues& v) { v.alertLength = u""; }, 0, 0},
  };
  for (const AlertsCase& c : cases) {
    AlertsValues v;
    v.alertType = 1;  // vibrate
    v.alertInterval = u"60";
    v.alertSound = u"\\a.wav";
    v.secondPerMin = u"50";
    v.alertLength = u"200";
    // The change runs after the baseline is filled in, so each case differs from it only in the
    // field it names.
    c.change(v);
    const auto refusal = CheckAlerts(v);
    if (c.refusal == 0) {
      EXPECT_FALSE(refusal) << c.what;
    } else {
      // ASSERT_TRUE ends the whole test on a missing refusal, so the dereferences below never
      // touch an empty result and the remaining cases are skipped.
      ASSERT_TRUE(refusal) << c.what;
      EXPECT_EQ(refusal->text, c.refusal) << c.what;
      EXPECT_EQ(refusal->control, c.control) << c.what;
      // Every refusal in the table expects the same caption.
      EXPECT_EQ(refusal->caption, 40300u) << c.what;
    }
  }
}

// StoreAlerts turns the text fields into settings. An interval of "90" is stored as 90000, and
// AlertsValuesOf turns it back into "90". An empty second-of-minute keeps the stored 50, and an
// empty alert length stores 100.
TEST(AlertsChecksTest, StoredValuesAndTheirDefaults) {
  test::TestDevice phone;
  AppSettings settings(phone.platform());
  settings.SecondPerMin = 50;
  AlertsValues v = AlertsValuesOf(settings);
  v.alertInterval = u"90";
  v.secondPerMin = u"";
  v.alertLength = u"";
  v.backgroundMusic = true;
  v.showDepartment = true;
  v.showCompany = false;
  StoreAlerts(v, settings);
  EXPECT_EQ(settings.AlertInterval, 90000u);
  EXPECT_EQ(settings.SecondPerMin, 50u);  // kept
  EXPECT_EQ(settings.AlertLength, 100u);
  // The background-music choice lands as a bit of DeleteCallLog, while both show choices share
  // ShowCompany as separate bits.
  EXPECT_TRUE(settings.DeleteCallLog & kCallBackSoundOnConnect);
  EXPECT_TRUE(settings.ShowCompany & kShowDepartment);
  EXPECT_FALSE(settings.ShowCompany & kShowCompanyName);
  EXPECT_EQ(AlertsValuesOf(settings).alertInterval, u"90");
}

// The phone alert's sound field follows phoneAlert being kAlertSound, and the connect alert's
// field stays off. Reminder fields follow a nonzero alertType, and the reminder sound stays off
// for type 1, the vibrate reminder.
TEST(AlertsChecksTest, SoundFieldsFollowTheirChoices) {
  AlertsValues v;
  v.phoneAlert = kAlertSound;
  v.alertType = 1;
  EXPECT_TRUE(PhoneAlertSoundEnabled(v));
  EXPECT_FALSE(ConnectAlertSoundEnabled(v));
  EXPECT_TRUE(ReminderFieldsEnabled(v));
  EXPECT_FALSE(ReminderSoundEnabled(v));
  v.alertType = 0;
  EXPECT_FALSE(ReminderFieldsEnabled(v));
}

// An empty number and one of twenty digits share one refusal text, while a space, an inner plus or
// a lone plus share another. A leading plus followed by digits is accepted, and every call gets
// the same second argument.
TEST(ForwardingNumberCheckTest, ANumberACallCanBeForwardedTo) {
  const std::pair<std::u16string_view, uint32_t> cases[] = {
      {u"13800000000", 0},  {u"+8613800000000", 0}, {u"", 40203},  {u"12345678901234567890", 40203},
      {u"138 0000", 40205}, {u"1+2", 40205},        {u"+", 40205},
  };
  for (const auto& [number, refusal] : cases) {
    const auto result = CheckForwardingNumber(number, 11664);
    // A missing result maps to 0, so accepted and refused cases compare in one expression.
    EXPECT_EQ(result ? result->text : 0u, refusal);
  }
}

// Digits 0 to 9 repeat for twenty presses: the first nineteen are taken and the twentieth is
// refused. Delete frees one place again, Delete on empty text gives empty text, and Hide only sets
// hide.
TEST(PasswordKeypadInputTest, NineteenDigitsAtMost) {
  std::u16string text;
  for (int i = 0; i < 20; ++i) {
    const KeypadResult r = ApplyKeypadInput(text, KeypadInput::Digit, u'0' + i % 10);
    EXPECT_EQ(r.refused, i >= 19);
    // The text is taken even from the refused press, so reaching a size of 19 also shows that a
    // refusal leaves the text unchanged.
    text = r.text;
  }
  EXPECT_EQ(text.size(), 19u);
  text = ApplyKeypadInput(text, KeypadInput::Delete).text;
  EXPECT_EQ(text.size(), 18u);
  EXPECT_FALSE(ApplyKeypadInput(text, KeypadInput::Digit, u'7').refused);
  EXPECT_EQ(ApplyKeypadInput(u"", KeypadInput::Delete).text, u"");
  const KeypadResult hidden = ApplyKeypadInput(u"12", KeypadInput::Hide);
  EXPECT_TRUE(hidden.hide);
  EXPECT_EQ(hidden.text, u"12");
}

}  // namespace
}  // namespace orvane
