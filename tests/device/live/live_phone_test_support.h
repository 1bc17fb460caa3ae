// A live phone of a test device in this process, on the offscreen platform:
// its screen, services and programs, without the control socket.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "base/text.h"
#include "device/live/live_phone.h"
#include "tests/device/screen/screen_test_support.h"
#include "tests/support/test_device.h"

namespace orvane::test {

class LivePhoneTest : public ::testing::Test {
 protected:
  explicit LivePhoneTest(device::DeviceOptions options = {}) {
    EnsureApplication();
    device_ = std::make_unique<TestDevice>(options);
    std::string error;
    device::LivePhoneStartOptions start;
    start.listen = false;
    phone_ = device::LivePhone::Start(device_->device(), &error, start);
    if (!phone_) throw std::runtime_error("the live phone does not start: " + error);
  }
  ~LivePhoneTest() override {
    phone_.reset();
    device_.reset();
  }

  device::LivePhone& phone() { return *phone_; }
  device::WindowManager& manager() { return phone_->screen().windowManager(); }
  device::Network& network() { return phone_->services().network(); }
  TestDevice& device() { return *device_; }

  device::CallId Ring(std::u16string number) {
    device::Network::IncomingCall call;
    call.number = std::move(number);
    call.withheld = call.number.empty();
    return network().Ring(call);
  }
  std::optional<device::CallSnapshot> Call(device::CallId id) { return network().FindCall(id); }
  // Waits, running the UI thread, until the call is in that phase.
  bool WaitForPhase(device::CallId id, device::CallPhase phase) {
    return WaitUntil([&] {
      const auto call = Call(id);
      return call && call->phase() == phase;
    });
  }
  void Press(uint8_t vk) {
    manager().KeyEvent(vk, wm::kKeyEventSilent);
    manager().KeyEvent(vk, wm::kKeyEventSilent | wm::kKeyEventKeyUp);
  }

  std::unique_ptr<TestDevice> device_;
  std::unique_ptr<device::LivePhone> phone_;
};

}  // namespace orvane::test
