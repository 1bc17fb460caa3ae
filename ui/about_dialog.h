// The about box (dialog 107): the program's picture, name and version.
#pragma once

#include "ui/phone_dialog.h"

namespace orvane {

inline constexpr uint16_t kAboutDialog = 107;
// The version the about box shows.
inline constexpr char16_t kProgramVersion[] = u"0.96";

class AboutDialog : public PhoneDialog {
 public:
  explicit AboutDialog(const Platform& platform);

 protected:
  void Load() override;
};

}  // namespace orvane
