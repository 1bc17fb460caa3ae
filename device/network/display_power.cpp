/*
 * Holds the display power state, accepts only valid changes, and tells each registered observer of
 * every change in id order.
 */
#include "device/network/display_power.h"

#include <vector>

namespace orvane::device {

std::optional<DisplayPowerState> DisplayPowerService::State() const {
  std::lock_guard lock(mutex_);
  return state_;
}

bool DisplayPowerService::SetState(DisplayPowerState state) {
  const auto value = static_cast<uint32_t>(state);
  // Only the four values 1 to 4 are accepted. Anything else, or a service without power
  // management, fails with no change.
  if (!supported_ || value < 1 || value > 4) return false;
  std::lock_guard notify(notifyMutex_);
  {
    std::lock_guard lock(mutex_);
    if (state_ == state) return true;
    state_ = state;
  }
  std::vector<Observer> observers;
  // Copied first, so an observer that adds or removes observers on this thread (the recursive lock
  // allows it) does not disturb the loop.
  for (const auto& [id, observer] : observers_) observers.push_back(observer);
  for (const Observer& observer : observers) observer(state);
  return true;
}

uint64_t DisplayPowerService::AddObserver(Observer observer) {
  std::lock_guard notify(notifyMutex_);
  const uint64_t id = nextObserver_++;
  observers_.emplace(id, std::move(observer));
  return id;
}

void DisplayPowerService::RemoveObserver(uint64_t id) {
  std::lock_guard notify(notifyMutex_);
  observers_.erase(id);
}

}  // namespace orvane::device
