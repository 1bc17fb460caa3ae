#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/record_database.h"

namespace orvane::test {

// Collects the change notifications a database handle receives.
class NotificationRecorder : public DatabaseNotificationTarget {
 public:
  void OnDatabaseNotification(const DatabaseNotification& n) override {
    std::function<void(const DatabaseNotification&)> hook;
    {
      std::lock_guard lock(mutex_);
      hook = hook_;
    }
    if (hook) hook(n);
    // Notified under the lock: once a waiter sees the notification, this
    // call touches the recorder no more, so the recorder may go.
    std::lock_guard lock(mutex_);
    received_.push_back(n);
    changed_.notify_all();
  }

  // Waits until at least count notifications arrived (or a generous time
  // passed) and returns all received so far.
  std::vector<DatabaseNotification> WaitFor(size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(10), [&] { return received_.size() >= count; });
    return received_;
  }
  std::vector<DatabaseNotification> received() {
    std::lock_guard lock(mutex_);
    return received_;
  }
  // Runs on the notifying thread before each notification is recorded.
  void SetHook(std::function<void(const DatabaseNotification&)> hook) {
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<DatabaseNotification> received_;
  std::function<void(const DatabaseNotification&)> hook_;
};

}  // namespace orvane::test
