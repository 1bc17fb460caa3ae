// Waiting in tests for what another thread or process makes true: poll an
// observable condition instead of sleeping for a fixed time.
#pragma once

#include <chrono>
#include <thread>

namespace orvane::test {

inline constexpr std::chrono::milliseconds kWaitLimit{10000};

// Polls condition until it holds; false when it still does not hold after
// timeout (long enough for a loaded machine: a passing test never waits it out).
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds timeout = kWaitLimit) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace orvane::test
