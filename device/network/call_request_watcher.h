// Places the calls the phone was asked to make. Programs ask through the
// phone's call requester, which logs each request in the device's store
// (orvanectl dial in another process does the same); the watcher reads the
// requests logged after it started and dials each on the network. It looks
// at the log every `interval`, and at once when a request of this process
// pokes it.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "device/device_store.h"
#include "device/network/network.h"

namespace orvane::device {

class CallRequestWatcher {
 public:
  CallRequestWatcher(DeviceStore& store, Network& network,
                     std::chrono::milliseconds interval = std::chrono::milliseconds(100));
  ~CallRequestWatcher();
  CallRequestWatcher(const CallRequestWatcher&) = delete;
  CallRequestWatcher& operator=(const CallRequestWatcher&) = delete;

  // Wakes the watcher; harmless after the watcher is gone.
  std::function<void()> Poker() const;
  // Waits until the requests logged before this call have been placed.
  void CatchUp();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace orvane::device
