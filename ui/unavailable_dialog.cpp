/*
 * Binds the dialog's three mode radios and two number edits to the settings. Load fills them,
 * Check vets both numbers, and Store writes the numbers back; the caller reads the mode through
 * ChosenMode.
 */
#include "ui/unavailable_dialog.h"

#include "ui/forwarding_number_check.h"

namespace orvane {
namespace {

constexpr uint16_t kModeRadios[] = {11658, 11659, 11660};

constexpr ControlSpec kUnavailableControls[] = {
    {11658, ControlKind::Radio, 40575, u"HangupMode 0"},
    {11659, ControlKind::Radio, 40576, u"HangupMode 1"},
    {11660, ControlKind::Radio, 40577, u"HangupMode 2"},
    {11664, ControlKind::Edit, 42161, u"NotExistNumber"},
    {11665, ControlKind::Edit, 42162, u"PowerOffNumber"},
};
constexpr DialogTemplate kUnavailableTemplate{kUnavailableDialog, 42102, kUnavailableControls};

}  // namespace

UnavailableDialog::UnavailableDialog(const Platform& platform, AppSettings& settings)
    : PhoneDialog(platform, kUnavailableTemplate), settings_(settings) {}

uint32_t UnavailableDialog::ChosenMode() const {
  for (uint32_t mode = 0; mode < std::size(kModeRadios); ++mode) {
    if (Checked(kModeRadios[mode])) return mode;
  }
  // If no radio is checked, that counts as mode 0.
  return 0;
}

void UnavailableDialog::Load() {
  // A stored mode outside 0 to 2 shows as mode 0.
  const uint32_t mode = settings_.HangupMode < std::size(kModeRadios) ? settings_.HangupMode : 0;
  SetChecked(kModeRadios[mode], true);
  SetText(11664, settings_.NotExistNumber);
  SetText(11665, settings_.PowerOffNumber);
}

std::optional<Refusal> UnavailableDialog::Check() {
  // Both numbers are kept; each is a number a call can be forwarded to.
  if (auto refusal = CheckForwardingNumber(Text(11664), 11664)) return refusal;
  return CheckForwardingNumber(Text(11665), 11665);
}

void UnavailableDialog::Store() {
  settings_.NotExistNumber = Text(11664);
  settings_.PowerOffNumber = Text(11665);
  settings_.SaveForwardingNumbers();
}

}  // namespace orvane
