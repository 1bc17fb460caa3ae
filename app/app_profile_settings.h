// The program's settings as profile switching sees them.
#pragma once

#include "profiles/profiles.h"
#include "settings/app_settings.h"

namespace orvane {

class AppProfileSettings : public ProfileSettings {
 public:
  explicit AppProfileSettings(AppSettings& settings) : settings_(settings) {}

  std::u16string CurrentProfile() const override { return settings_.CurrentProfile; }
  // Stores the path and writes the settings back to the registry.
  void SetCurrentProfile(std::u16string_view path) override {
    settings_.CurrentProfile = path;
    settings_.Save();
  }
  bool DeleteBlacklistedCalls() const override {
    return (settings_.DeleteCallLog & kDeleteBlacklistedCalls) != 0;
  }

 private:
  AppSettings& settings_;
};

}  // namespace orvane
