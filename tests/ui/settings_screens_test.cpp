// The settings screens on a live phone at both screen sizes, walked by the
// phone's keys and driven by control id as orvane-phone drives them, with
// a screenshot of each.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "base/text.h"
#include "device/screen/control_inspector.h"
#include "platform/registry.h"
#include "resources/string_table.h"
#include "settings/app_settings.h"
#include "settings/shortcuts.h"
#include "tests/ui/dialog_driver.h"
#include "ui/about_dialog.h"
#include "ui/alerts_dialog.h"
#include "ui/description_page.h"
#include "ui/options_dialog.h"
#include "ui/password_dialogs.h"
#include "ui/unavailable_dialog.h"

namespace orvane {
namespace {

using device::ControlState;

// Each test runs at both screen sizes.
class SettingsScreensTest : public ::testing::TestWithParam<ScreenSize> {
 protected:
  SettingsScreensTest()
      : phone_(GetParam()), platform_(test::ScreenPlatform(phone_)), settings_(platform_) {}

  QWidget* Surface(const PhoneDialog& dialog) { return phone_.manager().Widget(dialog.window()); }
  ControlState State(const PhoneDialog& dialog, uint32_t id) {
    for (const ControlState& c : device::InspectControls(Surface(dialog))) {
      // Only a visible control with the id counts, so a hidden one with the same id is passed
      // over.
      if (c.id == id && c.visible) return c;
    }
    ADD_FAILURE() << "no control " << id;
    return {};
  }
  void Shot(const std::string& name) {
    test::SaveScreen(phone_, name + "_" + test::SizeName(GetParam()) + ".png");
  }
  // A step that waits for a message box, notes its text and answers OK.
  test::DialogStep Refused(std::u16string* text) {
    return test::AnswerBox(phone_, kAnswerOk, text);
  }
  // True when no message box is open.
  bool NoBox() { return phone_.shell().messageBoxes().Open().empty(); }

  test::LivePhone phone_;
  Platform platform_;
  AppSettings settings_;
};

TEST_P(SettingsScreensTest, OptionsShowTheSettingsAndStoreThemWithTheShortcuts) {
  const std::u16string folder = settings_.programFolder();
  // The folder string ends with a separator, which is dropped before the directories are made.
  ASSERT_TRUE(CreateDirectories(phone_.device().files(), folder.substr(0, folder.size() - 1)));
  const std::string loader = "loader";
  ASSERT_TRUE(WriteFileAtomically(phone_.device().files(), folder + u"loader.exe", loader.data(),
                                  loader.size()));
  // Writes a fake area database holding only a fixed header and the description as 16-bit units,
  // low byte first. The options dialog lists databases by this description.
  const auto putDatabase = [&](std::u16string name, std::u16string_view description) {
    std::string bytes = "\xFF\xFE;";
    bytes.push_back('\0');
    for (char16_t c : description) {
      bytes.push_back(static_cast<char>(c & 0xFF));
      bytes.push_back(static_cast<char>(c >> 8));
    }
    ASSERT_TRUE(
        WriteFileAtomically(phone_.device().files(), folder + name, bytes.data(), bytes.size()));
  };
  putDatabase(u"86.dat", u"中国号码归属地");
  putDatabase(u"86en.dat", u"China (English)");
  settings_.TrayIcon = 1;
  settings_.StartHide = 0;
  // Setting the database before the dialog opens makes its drop-down start on entry 0.
  settings_.Database = folder + u"86.dat";

  OptionsDialog dialog(platform_, settings_);
  QWidget* s = nullptr;
  test::Script(phone_.manager(),
               {[&] {
                  s = Surface(dialog);
                  EXPECT_TRUE(State(dialog, 1012).checked);
                  EXPECT_FALSE(State(dialog, 1007).checked);
                  EXPECT_EQ(State(dialog, 1134).rows,
                            (std::vector<std::u16string>{u"中国号码归属地", u"China (English)"}));
                  EXPECT_EQ(State(dialog, 1134).current, 0);
                  Shot("options_top");
                  // Keys: Enter ticks the first box (start with the phone),
                  // Up wraps round to the last control.
                  phone_.Press(wm::kVkReturn);
                  phone_.Press(wm::kVkUp);
                },
                [&] {
                  EXPECT_TRUE(State(dialog, 1017).focused);
                  Shot("options_bottom");
                  // The path is typed without a trailing backslash; the check after Run expects
                  // one added.
                  EXPECT_EQ(device::SetControlText(s, 1169, u"\\My Photos"), "");
                  // The description chosen maps back to its file, 86en.dat, in settings_.Database.
                  EXPECT_EQ(device::ChooseEntry(s, 1134, u"China (English)"), "");
                  EXPECT_EQ(device::CheckControl(s, 1009, true), "");
                  EXPECT_EQ(device::CheckControl(s, 1016, true), "");
                  phone_.Press(wm::kVkSoft1);
                }});
  ASSERT_EQ(dialog.Run(kNoWindow), 1);
  EXPECT_EQ(settings_.PhotoPath, u"\\My Photos\\");
  EXPECT_EQ(settings_.StartHide, 1u);
  EXPECT_EQ(settings_.Database, folder + u"86en.dat");
  // The shortcuts are stored along with the settings when OK is pressed.
  const ShortcutState shortcuts = ReadShortcuts(platform_, folder);
  EXPECT_TRUE(shortcuts.autostart);
  EXPECT_TRUE(shortcuts.contacts);
  EXPECT_TRUE(phone_.device().files().FileExists(u"\\windows\\Bootwick.exe"));

  // Cancel changes nothing.
  OptionsDialog again(platform_, settings_);
  test::Script(phone_.manager(), {[&] {
                                    EXPECT_TRUE(State(again, 1007).checked);
                                    phone_.Press(wm::kVkReturn);  // clears it
                                  },
                                  [&] { phone_.Press(wm::kVkSoft2); }});
  // Cancel returns 0 and leaves the stored autostart shortcut as it was.
  EXPECT_EQ(again.Run(kNoWindow), 0);
  EXPECT_TRUE(ReadShortcuts(platform_, folder).autostart);
}

TEST_P(SettingsScreensTest, AlertsRefuseAReminderWithoutIntervalAndStoreMilliseconds) {
  // With type 0 the interval and sound controls start disabled.
  settings_.AlertType = 0;
  settings_.AlertInterval = 0;
  AlertsDialog dialog(platform_, settings_);
  std::u16string refusal;
  test::Script(phone_.manager(),
               {[&] {
                  QWidget* s = Surface(dialog);
                  EXPECT_FALSE(State(dialog, 1109).enabled);  // no reminder: no interval
                  EXPECT_FALSE(State(dialog, 1092).enabled);
                  // Choosing entry 40406 enables the interval but leaves the sound control
                  // disabled.
                  EXPECT_EQ(device::ChooseEntry(s, 1110, std::u16string(LoadString(40406))), "");
                  EXPECT_TRUE(State(dialog, 1109).enabled);
                  EXPECT_FALSE(State(dialog, 1092).enabled);  // vibrate takes no sound
                  EXPECT_EQ(device::SetControlText(s, 1109, u"0"), "");
                  Shot("alerts");
                  // An interval of 0 is refused on OK with message 42150, and focus goes back to
                  // the interval.
                  phone_.Press(wm::kVkSoft1);
                },
                Refused(&refusal),
                test::When([&] { return NoBox() && State(dialog, 1109).focused; },
                           [&] {
                             EXPECT_EQ(refusal, LoadString(42150));
                             EXPECT_EQ(device::SetControlText(Surface(dialog), 1109, u"45"), "");
                             phone_.Press(wm::kVkSoft1);
                           })});
  ASSERT_EQ(dialog.Run(kNoWindow), 1);
  EXPECT_EQ(settings_.AlertType, 1u);
  // 45 typed in the field is stored as 45 × 1000 = 45000.
  EXPECT_EQ(settings_.AlertInterval, 45000u);
}

TEST_P(SettingsScreensTest, AlertsWalkedByKeysAlone) {
  settings_.PhoneAlert = 0;
  settings_.PhoneAlertSound.clear();
  AlertsDialog dialog(platform_, settings_);
  test::Script(phone_.manager(), {[&] {
                                    EXPECT_TRUE(State(dialog, 1010).focused);
                                    EXPECT_FALSE(State(dialog, 1018).enabled);
                                    // Two steps Right move PhoneAlert from 0 to 2, which enables
                                    // the sound field 1018.
                                    phone_.Press(wm::kVkRight);  // vibrate
                                    phone_.Press(wm::kVkRight);  // sound
                                  },
                                  [&] {
                                    EXPECT_TRUE(State(dialog, 1018).enabled);
                                    phone_.Press(wm::kVkDown);  // the sound's field
                                    for (char digit : std::string("12"))
                                      phone_.Press(static_cast<uint8_t>(digit));
                                  },
                                  [&] {
                                    EXPECT_EQ(State(dialog, 1018).text, u"12");
                                    phone_.Press(wm::kVkSoft1);
                                  }});
  ASSERT_EQ(dialog.Run(kNoWindow), 1);
  // The entry reached by the keys is stored as its index.
  EXPECT_EQ(settings_.PhoneAlert, 2u);
  EXPECT_EQ(settings_.PhoneAlertSound, u"12");
}

TEST_P(SettingsScreensTest, UnavailableModeStoresOnlyTheTwoNumbers) {
  settings_.HangupMode = 0;
  UnavailableDialog dialog(platform_, settings_);
  std::u16string refusal;
  test::Script(
      phone_.manager(),
      {[&] {
         EXPECT_TRUE(State(dialog, 11658).checked);
         phone_.Press(wm::kVkDown);
         // Down then Return ticks the second radio, 11659.
         phone_.Press(wm::kVkReturn);  // "does not exist"
       },
       [&] {
         EXPECT_TRUE(State(dialog, 11659).checked);
         EXPECT_EQ(device::SetControlText(Surface(dialog), 11664, u"12 34"), "");
         Shot("unavailable");
         // "12 34" has a space, so OK is refused with message 40205 and focus goes back to 11664.
         phone_.Press(wm::kVkSoft1);
       },
       Refused(&refusal),
       test::When([&] { return NoBox() && State(dialog, 11664).focused; },
                  [&] {
                    EXPECT_EQ(refusal, LoadString(40205));
                    EXPECT_EQ(device::SetControlText(Surface(dialog), 11664, u"13700000000"), "");
                    phone_.Press(wm::kVkSoft1);
                  })});
  ASSERT_EQ(dialog.Run(kNoWindow), 1);
  EXPECT_EQ(dialog.ChosenMode(), 1u);
  // The dialog only reports the mode through ChosenMode; the number is written to the registry
  // under the settings key.
  EXPECT_EQ(settings_.HangupMode, 0u);  // the caller applies the mode
  EXPECT_EQ(
      ReadString(phone_.device().registry(), Hive::CurrentUser, kSettingsKey, u"NotExistNumber"),
      u"13700000000");
}

TEST_P(SettingsScreensTest, APasswordSetOnTheKeypadIsAskedForAndAWrongOneRefused) {
  SetPasswordDialog set(platform_, settings_);
  std::u16string refusal;
  test::Script(phone_.manager(),
               {[&] {
                  // With no password set, the old-password field stays disabled.
                  EXPECT_FALSE(State(set, 1165).enabled);  // no lock yet: no old password
                  EXPECT_EQ(device::PressControl(Surface(set), 1168), "");  // the new one's keypad
                },
                [&] {
                  QWidget* s = Surface(set);
                  // Keypad keys pressed by id enter the new password through the keypad alone.
                  for (uint32_t key : {1002u, 1000u, 1002u, 1006u}) {
                    EXPECT_EQ(device::PressControl(s, key), "");
                  }
                  Shot("password_keypad");
                  EXPECT_EQ(device::PressControl(s, 1011), "");  // X hides the keypad
                  // The confirmation first gets a value that does not match, so OK is refused with
                  // message 40403. The second value is accepted.
                  EXPECT_EQ(device::SetControlText(s, 1170, u"2027"), "");
                  phone_.Press(wm::kVkSoft1);
                },
                Refused(&refusal),
                test::When([&] { return NoBox(); },
                           [&] {
                             EXPECT_EQ(refusal, LoadString(40403));
                             EXPECT_EQ(device::SetControlText(Surface(set), 1170, u"2026"), "");
                             phone_.Press(wm::kVkSoft1);
                           })});
  ASSERT_EQ(set.Run(kNoWindow), 1);
  EXPECT_TRUE(settings_.HasPassword());
  EXPECT_TRUE(settings_.CheckPassword(u"2026"));
  EXPECT_NE(settings_.Password, u"2026");  // kept as a hash

  PasswordPromptDialog prompt(platform_, settings_);
  test::Script(phone_.manager(), {[&] {
                                    // The prompt's label is string 40404.
                                    EXPECT_FALSE(State(prompt, 1172).text.empty());
                                    EXPECT_EQ(State(prompt, 1172).text, LoadString(40404));
                                    Shot("password_prompt");
                                    for (char digit : std::string("2025"))
                                      phone_.Press(static_cast<uint8_t>(digit));
                                    phone_.Press(wm::kVkSoft1);
                                  },
                                  Refused(&refusal),
                                  test::When([&] { return NoBox(); },
                                             [&] {
                                               // A wrong password shows 40475 and leaves the prompt
                                               // open for another try.
                                               EXPECT_EQ(refusal, LoadString(40475));
                                               EXPECT_NE(prompt.window(),
                                                         kNoWindow);  // asked again
                                               for (char digit : std::string("2026")) {
                                                 phone_.Press(static_cast<uint8_t>(digit));
                                               }
                                               phone_.Press(wm::kVkSoft1);
                                             })});
  EXPECT_EQ(prompt.Run(kNoWindow), 1);

  // Cancel keeps the lock closed.
  PasswordPromptDialog cancelled(platform_, settings_);
  // Cancel on a new prompt returns 0.
  test::Script(phone_.manager(), {[&] { phone_.Press(wm::kVkSoft2); }});
  EXPECT_EQ(cancelled.Run(kNoWindow), 0);
}

TEST_P(SettingsScreensTest, TheKeypadTakesNineteenDigitsAndStaysOnTheScreen) {
  SetPasswordDialog set(platform_, settings_);
  // Control 1171 opens the keypad for field 1170.
  test::Script(phone_.manager(), {[&] { EXPECT_EQ(device::PressControl(Surface(set), 1171), ""); },
                                  [&] {
                                    QWidget* s = Surface(set);
                                    // Twenty presses of one key leave 19 characters; the field
                                    // takes no more than 19.
                                    for (int i = 0; i < 20; ++i)
                                      EXPECT_EQ(device::PressControl(s, 1009), "");
                                    EXPECT_EQ(State(set, 1170).text.size(), 19u);
                                    EXPECT_EQ(device::PressControl(s, 1010), "");  // Del
                                    // Del removes the last character and the next key fills the
                                    // place: 18 of the first key, then the other.
                                    EXPECT_EQ(device::PressControl(s, 1003), "");
                                    QLineEdit* edit =
                                        qobject_cast<QLineEdit*>(device::FindControl(s, 1170));
                                    ASSERT_NE(edit, nullptr);
                                    EXPECT_EQ(edit->text(), QString(18, '9') + "3");
                                    // Fully on the surface, above or below its field.
                                    QWidget* key = device::FindControl(s, 1009);
                                    ASSERT_NE(key, nullptr);
                                    QWidget* keypad = key->parentWidget();
                                    // The keypad's parent must lie wholly inside the dialog's
                                    // surface at both sizes.
                                    EXPECT_TRUE(s->rect().contains(keypad->geometry()));
                                    phone_.Press(wm::kVkSoft2);
                                  }});
  EXPECT_EQ(set.Run(kNoWindow), 0);
}

TEST_P(SettingsScreensTest, AboutAndDescription) {
  AboutDialog about(platform_);
  test::Script(phone_.manager(), {[&] {
                 // Control 1 shows the title string 40021; control 2 must contain the version
                 // text.
                 EXPECT_EQ(State(about, 1).text, LoadString(40021));
                 EXPECT_NE(State(about, 2).text.find(u"0.96"), std::u16string::npos);
                 Shot("about");
                 phone_.Press(wm::kVkSoft1);
               }});
  // The first soft key closes About with 1.
  EXPECT_EQ(about.Run(kNoWindow), 1);

  DescriptionPage page(platform_);
  test::Script(phone_.manager(), {[&] {
                 const std::u16string text = State(page, 1).text;
                 EXPECT_NE(text.find(LoadString(40398)), std::u16string::npos);
                 Shot("description");
                 // Back closes the description page with 0.
                 phone_.Press(wm::kVkBack);
               }});
  EXPECT_EQ(page.Run(kNoWindow), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, SettingsScreensTest,
                         ::testing::Values(ScreenSize{240, 320}, ScreenSize{480, 640}),
                         [](const auto& info) { return test::SizeName(info.param); });

}  // namespace
}  // namespace orvane
