/*
 * Builds the too-long refusal from the control's label, with trailing colons and spaces trimmed,
 * plus its limit and the current length.
 */
#include "ui/dialog_texts.h"

#include "base/text.h"
#include "resources/string_table.h"

namespace orvane {

std::u16string TooLongMessage(const ControlSpec& control, size_t length) {
  std::u16string label(LoadString(control.label));
  while (!label.empty() && (label.back() == u':' || label.back() == u' ')) label.pop_back();
  return Format(LoadString(kTextTooLong), label, static_cast<unsigned>(control.maxLength),
                static_cast<unsigned long>(length));
}

}  // namespace orvane
