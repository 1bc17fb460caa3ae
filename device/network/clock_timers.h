// Timers on the phone's clock: a task runs once the clock's tick count has
// moved on by the timer's delay. One thread looks at the clock every few
// milliseconds while a timer is armed, so that a ManualClock a test moves is
// followed at once; setting the phone's date and time does not count as
// time passing (the tick count does not jump).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "platform/clock.h"

namespace orvane::device {

class ClockTimers {
 public:
  using Id = uint64_t;

  explicit ClockTimers(const Clock& clock,
                       std::chrono::milliseconds pollInterval = std::chrono::milliseconds(5));
  ~ClockTimers();
  ClockTimers(const ClockTimers&) = delete;
  ClockTimers& operator=(const ClockTimers&) = delete;

  const Clock& clock() const { return clock_; }

  // Runs fire on the timers' thread, outside any lock of theirs, once
  // delayMs have passed on the clock. Returns the timer's id (never 0).
  Id Start(uint32_t delayMs, std::function<void()> fire);
  // Disarms a timer; false when it has fired (or is firing) already, so a
  // task must check itself whether it is still wanted.
  bool Cancel(Id id);
  // Waits until the timers have looked at the clock (and fired what was due)
  // after this call; returns at once when nothing is armed. A test that moved
  // a ManualClock knows then what fired and what did not.
  void Sync();
  // Disarms everything and ends the thread, waiting for a task under way.
  void Stop();

 private:
  struct Timer {
    uint32_t startTick = 0;
    uint32_t delayMs = 0;
    std::function<void()> fire;
  };
  void Run();

  const Clock& clock_;
  const std::chrono::milliseconds pollInterval_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<Id, Timer> armed_;
  Id nextId_ = 1;
  uint64_t passes_ = 0;  // looks at the clock completed
  bool firing_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace orvane::device
