// The settings lock of AppSettings, in a file of its own: only a program
// that opens the settings for writing hashes passwords, so orvanectl, which
// reads the settings, does not load the crypto library.
#include "base/log.h"
#include "settings/app_settings.h"
#include "settings/password_hash.h"

namespace orvane {

AppSettings::AppSettings(const Platform& platform)
    : platform_(platform),
      programFolder_(platform.shell ? ProgramFolderOf(*platform.shell) : std::u16string()) {
  Load();
  UpgradePlainPassword();
}

void AppSettings::UpgradePlainPassword() {
  if (readOnly_ || Password.empty() || IsPasswordHash(Password)) return;
  // A password stored in the clear by an older version: keep it working, but
  // replace the stored text by its hash at once.
  Password = HashPassword(Password);
  if (WriteString(*platform_.registry, Hive::CurrentUser, kSettingsKey, u"Password", Password) !=
      RegResult::Ok) {
    LogDebug("orvane.settings", "cannot rewrite the password as a hash");
  }
}

void AppSettings::SetPassword(std::u16string_view plain) {
  Password = plain.empty() ? std::u16string() : HashPassword(plain);
}

bool AppSettings::CheckPassword(std::u16string_view plain) const {
  return Password.empty() || VerifyPassword(Password, plain);
}

}  // namespace orvane
