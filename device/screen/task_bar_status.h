// What the task bar and the home screen show of the phone's network: signal,
// registration, operator and radio. The network side of the phone provides
// it and says when it changed; until then the phone shows full signal on a
// registered network.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace orvane::device {

struct TaskBarStatus {
  int signalBars = 5;  // 0 to kMaxSignalBars
  bool registered = true;
  std::u16string operatorName = u"Orvane Mobile";
  bool radioOn = true;
};

using TaskBarStatusProvider = std::function<TaskBarStatus()>;

class TaskBarStatusSource {
 public:
  // The provider's status, or the default one without a provider.
  TaskBarStatus Current() const;
  // Replaces the provider (called from any thread when the status is read).
  void SetProvider(TaskBarStatusProvider provider);
  // Tells the listeners that the status changed; from any thread, on that
  // thread.
  void Changed();
  uint32_t AddListener(std::function<void()> listener);
  void RemoveListener(uint32_t id);

 private:
  mutable std::mutex mutex_;
  TaskBarStatusProvider provider_;
  std::vector<std::pair<uint32_t, std::function<void()>>> listeners_;
  uint32_t nextId_ = 1;
};

}  // namespace orvane::device
