// The description: a page that says what each section of the main screen
// does. Up and down scroll it; OK or Back closes it.
#pragma once

#include "ui/phone_dialog.h"

namespace orvane {

inline constexpr uint16_t kDescriptionPage = 40374;
inline constexpr uint16_t kDescriptionText = 1;

class DescriptionPage : public PhoneDialog {
 public:
  explicit DescriptionPage(const Platform& platform);
};

}  // namespace orvane
