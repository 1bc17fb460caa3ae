// Why a dialog does not take its values: the message box's text and
// caption (string ids, or a text of its own), and the control to fix.
#pragma once

#include <cstdint>
#include <string>

namespace orvane {

struct Refusal {
  uint32_t text = 0;
  uint32_t caption = 0;
  uint16_t control = 0;
  // Used instead of the text's string when not empty (a message that
  // names a value).
  std::u16string message;
};

}  // namespace orvane
