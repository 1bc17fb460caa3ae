// What the password keypad does to the password's text: digits are added
// up to 19, Del removes the last character, X (or Enter) hides the keypad
// and leaves the text.
#pragma once

#include <string>

namespace orvane {

inline constexpr size_t kMaxKeypadPassword = 19;

enum class KeypadInput { Digit, Delete, Hide };

struct KeypadResult {
  std::u16string text;
  bool refused = false;  // a digit past the 19th
  bool hide = false;
};

KeypadResult ApplyKeypadInput(std::u16string text, KeypadInput input, char16_t digit = 0);

}  // namespace orvane
