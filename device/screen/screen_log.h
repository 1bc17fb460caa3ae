// The log category of the phone's screen.
#pragma once

namespace orvane::device {

inline constexpr char kScreenLog[] = "orvane.screen";

}  // namespace orvane::device
