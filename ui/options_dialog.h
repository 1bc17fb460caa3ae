// The options (dialog 114): start-up and tray, what the program does with
// the screen and the phone's call history, SIM entries, updates, the
// random-ring and photo folders, the default photo and the main screen's
// icons, the IP-dial prefix, the area database, and the five shortcuts.
// On OK the shortcuts are made or removed first, then the values go into
// the settings; the caller saves and applies them.
#pragma once

#include "settings/app_settings.h"
#include "settings/shortcuts.h"
#include "ui/phone_dialog.h"

namespace orvane {

inline constexpr uint16_t kOptionsDialog = 114;

class OptionsDialog : public PhoneDialog {
 public:
  OptionsDialog(const Platform& platform, AppSettings& settings);

 protected:
  void Load() override;
  void Store() override;

 private:
  AppSettings& settings_;
  std::vector<AreaDatabaseEntry> databases_;
};

}  // namespace orvane
