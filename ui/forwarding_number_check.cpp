/*
 * Checks a forwarding number in two passes, length first and then each character. It returns a
 * warning Refusal that names the failed rule and the control to return to, or nullopt when the
 * text passes.
 */
#include "ui/forwarding_number_check.h"
#include "ui/dialog_texts.h"

namespace orvane {
namespace {

constexpr uint32_t kTextNumberLength = 40203;
constexpr uint32_t kTextNumberDigits = 40205;
constexpr size_t kMaxNumber = 19;

}  // namespace

std::optional<Refusal> CheckForwardingNumber(std::u16string_view number, uint16_t control) {
  if (number.empty() || number.size() > kMaxNumber) {
    return Refusal{kTextNumberLength, kTextCaptionWarning, control, {}};
  }
  for (size_t i = 0; i < number.size(); ++i) {
    const bool digit = number[i] >= u'0' && number[i] <= u'9';
    // A "+" passes only at index 0 and only when more follows, so "+" alone and "1+2" are both
    // refused with the digits text.
    if (!digit && !(i == 0 && number[i] == u'+' && number.size() > 1)) {
      return Refusal{kTextNumberDigits, kTextCaptionWarning, control, {}};
    }
  }
  return std::nullopt;
}

}  // namespace orvane
