// A fresh live phone for tests: a test device on its manual clock, the live
// phone's services, and clients that record what they hear.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "device/network/live_phone_services.h"
#include "tests/support/test_device.h"
#include "tests/support/wait.h"

namespace orvane::test {

// The live phone of a test device; fails the test when it cannot start.
std::unique_ptr<device::LivePhoneServices> StartLivePhone(
    TestDevice& device, const device::LivePhoneOptions& options = {});
// Starts it again, as after a restart of the phone.
void RestartLivePhone(TestDevice& device, std::unique_ptr<device::LivePhoneServices>& phone);

// Collects what a callback receives; an optional hook runs first, on the
// delivering thread.
template <typename T>
class Recorder {
 public:
  void Add(const T& item) {
    std::function<void(const T&)> hook;
    {
      std::lock_guard lock(mutex_);
      hook = hook_;
    }
    if (hook) hook(item);
    std::lock_guard lock(mutex_);
    items_.push_back(item);
    changed_.notify_all();
  }
  // Waits until some received item satisfies the predicate; true when one did.
  bool WaitFor(const std::function<bool(const T&)>& predicate,
               std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] {
      for (const T& item : items_) {
        if (predicate(item)) return true;
      }
      return false;
    });
  }
  std::vector<T> items() {
    std::lock_guard lock(mutex_);
    return items_;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    items_.clear();
  }
  void SetHook(std::function<void(const T&)> hook) {
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<T> items_;
  std::function<void(const T&)> hook_;
};

class LineRecorder : public LineCallback, public Recorder<LineEvent> {
 public:
  void OnLineEvent(const LineEvent& event) override { Add(event); }
  // The id of each reply, with its result.
  bool WaitForReply(int32_t request, int32_t* result = nullptr);
};

struct RadioResult {
  uint32_t result = 0;
  uint32_t command = 0;
  std::vector<RadioCallInfo> calls;
};

class RadioRecorder : public RadioClient {
 public:
  void OnRadioNotification(const RadioNotification& n) override { notifications.Add(n); }
  void OnRadioResult(uint32_t result, uint32_t command,
                     const std::vector<RadioCallInfo>& calls) override {
    results.Add(RadioResult{result, command, calls});
  }
  bool WaitForResult(int32_t command, uint32_t* result = nullptr,
                     std::vector<RadioCallInfo>* calls = nullptr);
  std::vector<RadioNotificationCode> Codes();

  Recorder<RadioNotification> notifications;
  Recorder<RadioResult> results;
  // Last, so that it goes first: no notification arrives at a dying recorder.
  std::unique_ptr<RadioSession> session;
};

// A telephony program: a session with line 0 open.
struct LineClient {
  LineRecorder events;
  std::unique_ptr<TelephonySession> session;
  LineHandle line = 0;
};

class LivePhoneTest : public ::testing::Test {
 public:
  explicit LivePhoneTest(device::LivePhoneOptions options = {});
  ~LivePhoneTest() override;

  device::LivePhoneServices& phone() { return *phone_; }
  device::Network& network() { return phone_->network(); }
  TestDevice& device() { return device_; }

  // Opens a telephony session with the line device open with privileges.
  std::unique_ptr<LineClient> OpenLine(uint32_t privileges, uint32_t device = 0);
  // A radio client registered for every notification class.
  std::unique_ptr<RadioRecorder> OpenRadio();

  device::CallId Ring(std::u16string_view number, uint32_t line = 0);
  // Moves the phone's clock and waits until the timers have seen it.
  void Advance(int64_t ms);
  device::CallSnapshot Call(device::CallId id);
  // The telephony events for one call.
  static std::vector<LineEvent> EventsOf(LineRecorder& recorder, CallHandle call);

  TestDevice device_;
  std::unique_ptr<device::LivePhoneServices> phone_;
};

}  // namespace orvane::test
