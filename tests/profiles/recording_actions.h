// What schedule entries did, recorded for tests (thread-safe: entries fire
// on the queue's worker).
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "base/text.h"
#include "profiles/schedule_actions.h"

namespace orvane::test {

class RecordingActions : public ScheduleActions {
 public:
  void SetCallMode(CallMode mode) override {
    Add("mode " + std::to_string(static_cast<int>(mode)));
  }
  void SwitchProfile(std::u16string_view path) override { Add("switch " + ToUtf8(path)); }
  void SetUnavailableMode(UnavailableMode mode) override {
    Add("unavailable " + std::to_string(static_cast<int>(mode)));
  }

  std::vector<std::string> calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  // Waits until at least count calls were made.
  bool WaitForCalls(size_t count, int timeoutMs = 5000) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return calls_.size() >= count; });
  }

 private:
  void Add(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
    changed_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> calls_;
};

}  // namespace orvane::test
