// The UI thread's queue: work handed to the UI thread from any thread, run
// in order by Qt's event loop (including nested loops of modal windows and
// menus). Posted messages, key presses and taps are queued messages;
// sent messages and calls from other threads go before them.
#pragma once

#include <functional>
#include <memory>
#include <thread>

namespace orvane::device {

class UiTaskQueue {
 public:
  // Runs whenever the queue of messages has become empty after at least
  // one message ran.
  using IdleCallback = std::function<void()>;

  // Made on the UI thread, which it serves.
  explicit UiTaskQueue(IdleCallback idle);
  // Drops what is queued and releases every thread still waiting in Call().
  ~UiTaskQueue();
  UiTaskQueue(const UiTaskQueue&) = delete;
  UiTaskQueue& operator=(const UiTaskQueue&) = delete;

  bool IsUiThread() const { return std::this_thread::get_id() == uiThread_; }

  // Queues a message behind the others. Never waits.
  void PostMessage(std::function<void()> message);
  // Queues work that runs before the queued messages (sent messages and
  // calls from other threads); it does not count as a message for idle.
  void PostUrgent(std::function<void()> work);
  // Runs work on the UI thread and returns when it has run: at once on the
  // UI thread; from another thread after the UI thread ran it. False when
  // the queue ended before the work could run. A thread that calls this
  // must not hold anything the UI thread may wait for.
  bool Call(const std::function<void()>& work);

  // Runs everything queued now (the UI thread's own event loop does this by
  // itself; tests and grabs use it to catch up). UI thread only.
  void RunPending();

 private:
  struct Shared;
  class Waker;

  void Drain();

  const std::thread::id uiThread_;
  IdleCallback idle_;
  // Shared with threads waiting in Call(), which may outlive the queue.
  std::shared_ptr<Shared> shared_;
};

}  // namespace orvane::device
