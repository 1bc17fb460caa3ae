// The phone's clipboard: one text that every program of the phone shares.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Replaces what the clipboard holds with the text; false when the
  // clipboard cannot be written.
  virtual bool SetText(std::u16string_view text) = 0;
  // The text on the clipboard; nullopt when it holds none.
  virtual std::optional<std::u16string> Text() = 0;
};

}  // namespace orvane
