// The alerts (dialog 181): the in-call minute alert and the alert on
// connecting (none, vibrate or a sound), the missed-call reminder, the
// call-back music, and what the caller window shows. The values are checked
// by alerts_checks.h.
#pragma once

#include "settings/app_settings.h"
#include "ui/alerts_checks.h"
#include "ui/phone_dialog.h"

namespace orvane {

inline constexpr uint16_t kAlertsDialog = 181;

class AlertsDialog : public PhoneDialog {
 public:
  AlertsDialog(const Platform& platform, AppSettings& settings);
  AlertsValues Values() const;

 protected:
  void Load() override;
  void Changed(uint16_t id) override;
  std::optional<Refusal> Check() override { return CheckAlerts(Values()); }
  void Store() override { StoreAlerts(Values(), settings_); }

 private:
  void ApplyEnabling();

  AppSettings& settings_;
};

}  // namespace orvane
