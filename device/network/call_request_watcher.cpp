/*
 * Runs one background thread that dials the call requests logged in the device store after a
 * remembered id. The thread sleeps on the condition variable until the interval ends or a poke
 * arrives. It then reads the requests after lastSeen without holding the lock, dials each one, and
 * afterwards advances lastSeen and done. Poker and CatchUp both raise asked and set poked; CatchUp
 * then waits until done reaches its own pass number. The destructor sets stopping and joins the
 * thread.
 */
#include "device/network/call_request_watcher.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "base/log.h"
#include "base/text.h"

namespace orvane::device {

struct CallRequestWatcher::State {
  DeviceStore* store = nullptr;
  Network* network = nullptr;
  std::chrono::milliseconds interval{};
  std::mutex mutex;
  std::condition_variable changed;
  bool poked = false;
  bool stopping = false;
  uint64_t asked = 0;  // passes asked for
  uint64_t done = 0;   // passes completed
  int64_t lastSeen = 0;
  std::thread thread;

  void Run() {
    std::unique_lock lock(mutex);
    while (!stopping) {
      changed.wait_for(lock, interval, [&] { return stopping || poked; });
      if (stopping) break;
      poked = false;
      // Captured before the lock is dropped. A poke that arrives during this dial round raises
      // asked past pass, so its CatchUp waits for the next round, which will see any request
      // logged after this read.
      const uint64_t pass = asked;
      const int64_t after = lastSeen;
      lock.unlock();
      const std::vector<CallRequestRecord> requests = store->CallRequestsAfter(after);
      for (const CallRequestRecord& request : requests) {
        std::string error;
        // A zero return counts as the call not being placed. The request is only logged, and
        // lastSeen still moves past it below, so it is not tried again.
        if (network->Dial(request.number, &error) == 0) {
          LogDebug("orvane.network", "call request " + std::to_string(request.id) + " to " +
                                         ToUtf8(request.number) + " not placed: " + error);
        }
      }
      lock.lock();
      if (!requests.empty()) lastSeen = requests.back().id;
      done = std::max(done, pass);
      changed.notify_all();
    }
  }
};

CallRequestWatcher::CallRequestWatcher(DeviceStore& store, Network& network,
                                       std::chrono::milliseconds interval)
    : state_(std::make_shared<State>()) {
  state_->store = &store;
  state_->network = &network;
  state_->interval = interval;
  state_->lastSeen = store.LastCallRequestId();  // older requests are not dialled now
  // The thread gets a raw State pointer. The destructor joins it before state_ is released, and
  // Poker's closures hold only weak pointers.
  state_->thread = std::thread([state = state_.get()] { state->Run(); });
}

CallRequestWatcher::~CallRequestWatcher() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
  }
  state_->changed.notify_all();
  state_->thread.join();
}

std::function<void()> CallRequestWatcher::Poker() const {
  return [weak = std::weak_ptr<State>(state_)] {
    const auto state = weak.lock();
    if (!state) return;
    {
      std::lock_guard lock(state->mutex);
      state->poked = true;
      ++state->asked;
    }
    state->changed.notify_all();
  };
}

void CallRequestWatcher::CatchUp() {
  std::unique_lock lock(state_->mutex);
  state_->poked = true;
  const uint64_t pass = ++state_->asked;
  state_->changed.notify_all();
  state_->changed.wait(lock, [&] { return state_->stopping || state_->done >= pass; });
}

}  // namespace orvane::device
