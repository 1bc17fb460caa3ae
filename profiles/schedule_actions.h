// What firing a schedule entry does to the program: the phone mode, the
// profile in force and the unavailable mode. The main window implements it.
#pragma once

#include <string_view>

#include "profiles/call_mode.h"

namespace orvane {

// Unavailable modes: what a rejected caller hears.
enum class UnavailableMode : int32_t { Busy = 0, NotExist = 1, SwitchedOff = 2 };

// Called on the TimeEventQueue's worker thread while it holds the queue's
// lock: an implementation hands the work to its own thread and must not
// wait for a thread that may be stopping the queue.
class ScheduleActions {
 public:
  virtual ~ScheduleActions() = default;
  virtual void SetCallMode(CallMode mode) = 0;
  virtual void SwitchProfile(std::u16string_view path) = 0;
  virtual void SetUnavailableMode(UnavailableMode mode) = 0;
};

}  // namespace orvane
