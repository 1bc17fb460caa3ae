#include "device/network/clock_timers.h"

#include <algorithm>
#include <vector>

namespace orvane::device {

ClockTimers::ClockTimers(const Clock& clock, std::chrono::milliseconds pollInterval)
    : clock_(clock), pollInterval_(pollInterval) {}

ClockTimers::~ClockTimers() {
  Stop();
}

ClockTimers::Id ClockTimers::Start(uint32_t delayMs, std::function<void()> fire) {
  const uint32_t now = clock_.TickCount();
  Id id = 0;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return 0;
    id = nextId_++;
    armed_.emplace(id, Timer{now, delayMs, std::move(fire)});
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  changed_.notify_all();
  return id;
}

bool ClockTimers::Cancel(Id id) {
  std::function<void()> dropped;  // destroyed outside the lock
  std::lock_guard lock(mutex_);
  const auto it = armed_.find(id);
  if (it == armed_.end()) return false;
  dropped = std::move(it->second.fire);
  armed_.erase(it);
  return true;
}

void ClockTimers::Sync() {
  std::unique_lock lock(mutex_);
  // The pass under way may have read the clock before this call: wait for the next one too.
  const uint64_t target = passes_ + 2;
  changed_.wait(lock,
                [&] { return stopping_ || passes_ >= target || (armed_.empty() && !firing_); });
}

void ClockTimers::Stop() {
  std::map<Id, Timer> dropped;
  std::thread thread;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(armed_);
    thread = std::move(thread_);
  }
  changed_.notify_all();
  if (thread.joinable()) thread.join();
}

void ClockTimers::Run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (armed_.empty()) {
      changed_.wait(lock, [&] { return stopping_ || !armed_.empty(); });
      continue;
    }
    lock.unlock();
    const uint32_t now = clock_.TickCount();
    lock.lock();
    // Due timers fire in the order they fall due (ties: in the order started).
    std::vector<std::pair<int64_t, Id>> due;  // (how long before now it fell due, id)
    for (const auto& [id, timer] : armed_) {
      const uint32_t elapsed = now - timer.startTick;  // the tick count wraps
      if (elapsed >= timer.delayMs) {
        due.emplace_back(static_cast<int64_t>(timer.delayMs) - elapsed, id);
      }
    }
    std::sort(due.begin(), due.end());
    std::vector<std::function<void()>> tasks;
    for (const auto& [when, id] : due) {
      tasks.push_back(std::move(armed_.at(id).fire));
      armed_.erase(id);
    }
    if (!tasks.empty()) {
      firing_ = true;
      lock.unlock();
      for (auto& task : tasks) {
        task();
        task = nullptr;
      }
      lock.lock();
      firing_ = false;
      ++passes_;
      changed_.notify_all();
      continue;  // a task may have armed a timer that is due already
    }
    ++passes_;
    changed_.notify_all();
    changed_.wait_for(lock, pollInterval_, [&] { return stopping_; });
  }
}

}  // namespace orvane::device
