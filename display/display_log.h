// The log category of the caller display.
#pragma once

namespace orvane {

inline constexpr char kDisplayLog[] = "orvane.display";

}  // namespace orvane
