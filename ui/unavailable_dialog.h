// The unavailable mode (dialog 218): how a rejected caller is told the
// phone cannot be reached (a busy signal, a number that does not exist, a
// phone switched off, the latter two by forwarding busy calls to an
// announcement number) and the two announcement numbers. OK writes only
// the two numbers; the caller applies the mode chosen.
#pragma once

#include "settings/app_settings.h"
#include "ui/phone_dialog.h"

namespace orvane {

inline constexpr uint16_t kUnavailableDialog = 218;

class UnavailableDialog : public PhoneDialog {
 public:
  UnavailableDialog(const Platform& platform, AppSettings& settings);
  // The mode chosen: 0 busy signal, 1 does not exist, 2 switched off.
  uint32_t ChosenMode() const;

 protected:
  void Load() override;
  std::optional<Refusal> Check() override;
  void Store() override;

 private:
  AppSettings& settings_;
};

}  // namespace orvane
