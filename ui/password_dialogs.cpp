/*
 * Two dialogs share one template of three labelled password fields. The prompt hides the new and
 * repeated rows, relabels the first field, and lets OK through only when the settings accept the
 * typed password. Setting a password needs the old one when a lock exists, and two matching new
 * entries; then the new one goes to the settings. Both rely on PhoneDialog's order: Load before
 * the window shows, Check on OK, and Store only when Check returned nothing.
 */
#include "ui/password_dialogs.h"

#include "resources/string_table.h"
#include "ui/dialog_texts.h"

namespace orvane {
namespace {

constexpr uint32_t kTextEnterPassword = 40404;
constexpr uint32_t kTextWrongPassword = 40475;
constexpr uint32_t kTextWrongOldPassword = 40397;
constexpr uint32_t kTextNewPasswordsDiffer = 40403;

constexpr ControlSpec kPasswordControls[] = {
    {1172, ControlKind::Static, 42170, u"label of the old password"},
    {1165, ControlKind::Password, 0, u"Password (old)", 0, BrowseKind::None, 0, {}, kMaxPathText},
    {1174, ControlKind::Static, 42171, u"label of the new password"},
    {1167, ControlKind::Password, 0, u"Password (new)", 0, BrowseKind::None, 0, {}, kMaxPathText},
    {1178, ControlKind::Static, 42172, u"label of the repeated password"},
    {1170,
     ControlKind::Password,
     0,
     u"Password (repeated)",
     0,
     BrowseKind::None,
     0,
     {},
     kMaxPathText},
};
constexpr DialogTemplate kPasswordTemplate{kPasswordDialog, 42103, kPasswordControls};

}  // namespace

bool AskPassword(const Platform& platform, WindowHandle owner, const AppSettings& settings) {
  // With no lock, the caller gets true without any window being made.
  if (!settings.HasPassword()) return true;
  PasswordPromptDialog prompt(platform, settings);
  // A wrong password keeps the dialog open, so only cancel or close end it with something other
  // than 1.
  return prompt.Run(owner) == 1;
}

PasswordPromptDialog::PasswordPromptDialog(const Platform& platform, const AppSettings& settings)
    : PhoneDialog(platform, kPasswordTemplate), settings_(settings) {}

void PasswordPromptDialog::Load() {
  SetText(1172, LoadString(kTextEnterPassword));
  // The list mixes labels and fields; Show hides each one's row together with any caption.
  for (uint16_t hidden : {1167, 1170, 1174, 1178}) Show(hidden, false);
}

std::optional<Refusal> PasswordPromptDialog::Check() {
  // Compared exactly, letter case included.
  if (settings_.CheckPassword(Text(1165))) return std::nullopt;
  // The wrong entry is cleared so the next try starts empty.
  SetText(1165, u"");
  return Refusal{kTextWrongPassword, kTextCaptionWarning, 1165, {}};
}

SetPasswordDialog::SetPasswordDialog(const Platform& platform, AppSettings& settings)
    : PhoneDialog(platform, kPasswordTemplate), settings_(settings) {}

void SetPasswordDialog::Load() {
  // Without a lock there is no old password to give.
  Enable(1165, settings_.HasPassword());
  Enable(1172, settings_.HasPassword());
}

std::optional<Refusal> SetPasswordDialog::Check() {
  // Without a lock the old field is neither enabled nor read.
  if (settings_.HasPassword() && !settings_.CheckPassword(Text(1165))) {
    return Refusal{kTextWrongOldPassword, kTextCaptionWarning, 1165, {}};
  }
  // Two empty entries match and pass this check.
  if (Text(1167) != Text(1170)) {
    // Focus goes to the repeated field, the one to retype.
    return Refusal{kTextNewPasswordsDiffer, kTextCaptionWarning, 1170, {}};
  }
  return std::nullopt;
}

void SetPasswordDialog::Store() {
  settings_.SetPassword(Text(1167));
}

}  // namespace orvane
