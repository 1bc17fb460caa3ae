#include "callerid/contact_directory.h"

#include <chrono>
#include <thread>

namespace orvane {

std::unique_lock<std::recursive_mutex> LockUnlessLoading(ContactDirectory& directory) {
  std::unique_lock lock(directory.Lock(), std::defer_lock);
  // Other holders keep the lock for a moment (a refresh, a walk); a load
  // keeps it for as long as it reads the store.
  while (!lock.try_lock()) {
    if (!directory.Complete()) break;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return lock;
}

}  // namespace orvane
