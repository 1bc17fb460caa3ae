// The settings lock (dialog 1163, its entries password fields with a
// keypad): the prompt before the locked screens, and setting the password
// with the old one, the new one and the new one again.
#pragma once

#include "settings/app_settings.h"
#include "ui/phone_dialog.h"

namespace orvane {

inline constexpr uint16_t kPasswordDialog = 1163;

// True when no lock is set, or the user typed the password (a wrong one is
// refused and asked again); false when the user cancelled.
bool AskPassword(const Platform& platform, WindowHandle owner, const AppSettings& settings);

class PasswordPromptDialog : public PhoneDialog {
 public:
  PasswordPromptDialog(const Platform& platform, const AppSettings& settings);

 protected:
  void Load() override;
  std::optional<Refusal> Check() override;

 private:
  const AppSettings& settings_;
};

// On OK the new password (an empty one removes the lock) takes effect in
// the settings, and is written with their next save.
class SetPasswordDialog : public PhoneDialog {
 public:
  SetPasswordDialog(const Platform& platform, AppSettings& settings);

 protected:
  void Load() override;
  std::optional<Refusal> Check() override;
  void Store() override;

 private:
  AppSettings& settings_;
};

}  // namespace orvane
