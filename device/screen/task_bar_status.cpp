/*
 * Holds a replaceable status provider and a listener list behind one mutex. Current and Changed
 * copy the provider or the listeners under the lock and call them after releasing it, so a
 * provider or listener may call back into this source without deadlock.
 */
#include "device/screen/task_bar_status.h"

namespace orvane::device {

TaskBarStatus TaskBarStatusSource::Current() const {
  TaskBarStatusProvider provider;
  {
    std::lock_guard lock(mutex_);
    provider = provider_;
  }
  return provider ? provider() : TaskBarStatus{};
}

void TaskBarStatusSource::SetProvider(TaskBarStatusProvider provider) {
  {
    std::lock_guard lock(mutex_);
    provider_ = std::move(provider);
  }
  // Listeners hear of a new provider at once.
  Changed();
}

void TaskBarStatusSource::Changed() {
  std::vector<std::pair<uint32_t, std::function<void()>>> listeners;
  {
    std::lock_guard lock(mutex_);
    listeners = listeners_;
  }
  for (const auto& [id, listener] : listeners) listener();
}

uint32_t TaskBarStatusSource::AddListener(std::function<void()> listener) {
  std::lock_guard lock(mutex_);
  const uint32_t id = nextId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void TaskBarStatusSource::RemoveListener(uint32_t id) {
  std::lock_guard lock(mutex_);
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace orvane::device
