/*
 * Runs posted tasks one at a time on a single worker thread, in the order they were posted. The
 * state lives in a shared pointer that the thread also holds, so the thread can outlive the queue
 * when Stop detaches it. Post counts posted tasks and the worker counts finished ones; Drain waits
 * for finished to reach the posted count it saw. Hold raises a counter that keeps the worker from
 * starting another task until Release brings it back to zero.
 */
#include "device/network/dispatch_queue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace orvane::device {

struct DispatchQueue::State {
  std::string name;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::function<void()>> tasks;
  int holds = 0;
  bool stopping = false;
  uint64_t posted = 0;
  uint64_t finished = 0;
  std::thread thread;
  std::thread::id threadId;
};

namespace {

void Run(const std::shared_ptr<DispatchQueue::State>& state) {
  std::unique_lock lock(state->mutex);
  for (;;) {
    state->changed.wait(
        lock, [&] { return state->stopping || (!state->tasks.empty() && state->holds == 0); });
    if (state->stopping) break;
    std::function<void()> task = std::move(state->tasks.front());
    state->tasks.pop_front();
    lock.unlock();
    task();
    task = nullptr;  // whatever the task held goes before the next one starts
    lock.lock();
    ++state->finished;
    state->changed.notify_all();
  }
}

}  // namespace

DispatchQueue::DispatchQueue(std::string name) : state_(std::make_shared<State>()) {
  state_->name = std::move(name);
  // The lock is taken before the thread starts, so threadId is written before any OnQueueThread
  // call, which takes the same lock, can read it.
  std::lock_guard lock(state_->mutex);
  state_->thread = std::thread([state = state_] { Run(state); });
  state_->threadId = state_->thread.get_id();
}

DispatchQueue::~DispatchQueue() {
  Stop();
}

void DispatchQueue::Post(std::function<void()> task) {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->stopping) return;
    state_->tasks.push_back(std::move(task));
    ++state_->posted;
  }
  state_->changed.notify_all();
}

void DispatchQueue::Hold() {
  std::lock_guard lock(state_->mutex);
  ++state_->holds;
}

void DispatchQueue::Release() {
  {
    std::lock_guard lock(state_->mutex);
    --state_->holds;
  }
  state_->changed.notify_all();
}

bool DispatchQueue::Drain() {
  if (OnQueueThread()) return false;
  std::unique_lock lock(state_->mutex);
  const uint64_t target = state_->posted;
  // Tasks finish in posting order, so once finished reaches target, every task posted before this
  // call has run. Stop drops pending tasks, and the stopping check keeps this wait from hanging.
  state_->changed.wait(lock, [&] { return state_->stopping || state_->finished >= target; });
  return !state_->stopping;
}

void DispatchQueue::Stop() {
  std::thread thread;
  std::deque<std::function<void()>> dropped;  // destroyed outside the lock
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
    dropped.swap(state_->tasks);
    thread = std::move(state_->thread);
  }
  state_->changed.notify_all();
  if (!thread.joinable()) return;
  if (thread.get_id() == std::this_thread::get_id()) {
    thread.detach();  // the running task is this very call's caller
  } else {
    thread.join();
  }
}

bool DispatchQueue::OnQueueThread() const {
  std::lock_guard lock(state_->mutex);
  return state_->threadId == std::this_thread::get_id();
}

}  // namespace orvane::device
