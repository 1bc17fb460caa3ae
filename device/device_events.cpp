/*
 * Implements the phone's events on one mutex and one condition variable owned by DeviceEvents:
 * every event's Set, Reset and consumption take that lock, and each Set wakes all waiters, which
 * then re-check their own lists. Named events live in a table of weak pointers, so a name yields
 * the same event while anyone holds it and a fresh one once all holders have let go. WaitForAny
 * casts every event it is given to DeviceEvent, so it only accepts events made by this service.
 */
#include "device/device_events.h"

#include <chrono>

namespace orvane::device {

class DeviceEvents::DeviceEvent : public Event {
 public:
  DeviceEvent(DeviceEvents& owner, bool manualReset, bool set)
      : owner_(owner), manualReset_(manualReset), set_(set) {}

  void Set() override {
    std::lock_guard lock(owner_.mutex_);
    set_ = true;
    owner_.changed_.notify_all();
  }
  void Reset() override {
    std::lock_guard lock(owner_.mutex_);
    set_ = false;
  }

  // Called with the owner's lock held.
  bool TakeIfSet() {
    if (!set_) return false;
    // An auto-reset event is consumed by the waiter that sees it, so when two threads wait on it,
    // a single Set releases only one of them.
    if (!manualReset_) set_ = false;
    return true;
  }
  bool IsSet() const { return set_; }

 private:
  DeviceEvents& owner_;
  const bool manualReset_;
  bool set_;
};

std::shared_ptr<Event> DeviceEvents::CreateEvent(std::u16string_view name, bool manualReset,
                                                 bool initiallySet) {
  std::lock_guard lock(mutex_);
  if (name.empty()) return std::make_shared<DeviceEvent>(*this, manualReset, initiallySet);
  auto it = named_.find(name);
  if (it != named_.end()) {
    // A live event of that name is returned as it is; the manualReset and initiallySet arguments
    // of this call are then ignored.
    if (auto existing = it->second.lock()) return existing;
  }
  auto event = std::make_shared<DeviceEvent>(*this, manualReset, initiallySet);
  named_.insert_or_assign(std::u16string(name), event);
  // Drop the entries of events nobody holds any more.
  std::erase_if(named_, [](const auto& entry) { return entry.second.expired(); });
  return event;
}

int DeviceEvents::WaitForAny(std::span<Event* const> events, int32_t timeoutMs) {
  // The deadline is taken before the lock, so time spent waiting for the lock counts against the
  // timeout.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::unique_lock lock(mutex_);
  for (;;) {
    for (size_t i = 0; i < events.size(); ++i) {
      // When several are set, the lowest index is taken and returned; the others stay set.
      if (static_cast<DeviceEvent*>(events[i])->TakeIfSet()) return static_cast<int>(i);
    }
    if (timeoutMs == kWaitForever) {
      // Any wake-up, including a spurious one, loops back to check the list again.
      changed_.wait(lock);
    } else if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) {
      // One last check after the timeout, so an event set right at the deadline is still reported
      // rather than lost.
      for (size_t i = 0; i < events.size(); ++i) {
        if (static_cast<DeviceEvent*>(events[i])->TakeIfSet()) return static_cast<int>(i);
      }
      return kWaitTimedOut;
    }
  }
}

std::shared_ptr<NamedMutex> DeviceEvents::CreateMutex(std::u16string_view name,
                                                      bool* alreadyExisted) {
  if (!mutexes_) return nullptr;
  return mutexes_->Create(name, alreadyExisted);
}

bool DeviceEvents::SetNamed(std::u16string_view name) {
  std::shared_ptr<DeviceEvent> event;
  {
    std::lock_guard lock(mutex_);
    auto it = named_.find(name);
    if (it == named_.end()) return false;
    event = it->second.lock();
  }
  // The table lock is released first because Set takes the same non-recursive mutex.
  if (!event) return false;
  event->Set();
  return true;
}

bool DeviceEvents::IsNamedSet(std::u16string_view name) {
  std::lock_guard lock(mutex_);
  auto it = named_.find(name);
  if (it == named_.end()) return false;
  auto event = it->second.lock();
  return event && event->IsSet();
}

}  // namespace orvane::device
