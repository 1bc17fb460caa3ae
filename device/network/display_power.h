// The display's power on the live phone (its backlight): on, stand-by,
// suspend, off. Observers (the screen, which goes black) hear of every
// change on the thread that made it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

#include "platform/power.h"

namespace orvane::device {

class DisplayPowerService : public DisplayPower {
 public:
  explicit DisplayPowerService(bool supportsPowerManagement = true)
      : supported_(supportsPowerManagement) {}

  bool SupportsPowerManagement() const override { return supported_; }
  std::optional<DisplayPowerState> State() const override;
  bool SetState(DisplayPowerState state) override;

  using Observer = std::function<void(DisplayPowerState)>;
  // Called after each change, outside the service's state lock; must not
  // block. Returns an id for RemoveObserver, which waits for a call under way
  // on another thread.
  uint64_t AddObserver(Observer observer);
  void RemoveObserver(uint64_t id);

 private:
  const bool supported_;
  mutable std::mutex mutex_;
  DisplayPowerState state_ = DisplayPowerState::On;
  std::recursive_mutex notifyMutex_;  // serialises notifications and removals
  std::map<uint64_t, Observer> observers_;
  uint64_t nextObserver_ = 1;
};

}  // namespace orvane::device
