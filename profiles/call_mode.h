// The phone modes of the program: what happens to every incoming call.
// Not saved; every start is Normal.
#pragma once

#include <cstdint>

namespace orvane {

enum class CallMode : int32_t {
  RejectAll = 0,    // every call is dropped when it is offered
  AllSilent = 1,    // every call rings silently
  Flight = 2,       // the radio is off
  SuperFlight = 3,  // the radio is off, with the phone's own flight mode
  Normal = 4,       // the firewall rules apply
};

}  // namespace orvane
