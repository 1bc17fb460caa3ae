/*
 * Applies one keypad press to a copy of the password text and reports whether the digit was
 * refused or the keypad should hide.
 */
#include "ui/password_keypad_input.h"

namespace orvane {

KeypadResult ApplyKeypadInput(std::u16string text, KeypadInput input, char16_t digit) {
  KeypadResult result;
  switch (input) {
    case KeypadInput::Digit:
      // With 19 characters already present, or a character outside 0 to 9, the digit is refused
      // and the text is returned unchanged.
      if (text.size() >= kMaxKeypadPassword || digit < u'0' || digit > u'9') {
        result.refused = true;
      } else {
        text.push_back(digit);
      }
      break;
    case KeypadInput::Delete:
      if (!text.empty()) text.pop_back();
      break;
    case KeypadInput::Hide:
      result.hide = true;
      break;
  }
  result.text = std::move(text);
  return result;
}

}  // namespace orvane
