// Whether a text can be a number a call is forwarded to: 1 to 19
// characters, digits only, with one "+" allowed at its start.
#pragma once

#include <optional>
#include <string_view>

#include "ui/refusal.h"

namespace orvane {

std::optional<Refusal> CheckForwardingNumber(std::u16string_view number, uint16_t control);

}  // namespace orvane
