// A phone with its screen on the desktop (offscreen), a program's windows on
// it and a log of their messages.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "device/screen/phone_screen.h"
#include "tests/device/screen/screen_test_support.h"
#include "tests/support/test_device.h"

namespace orvane::test {

class LivePhone {
 public:
  explicit LivePhone(ScreenSize size = {240, 320}, OsVersion os = {5, 2});
  ~LivePhone();

  device::PhoneScreen& phone() { return *phone_; }
  device::WindowManager& manager() { return phone_->windowManager(); }
  device::ScreenShell& shell() { return phone_->shell(); }
  device::ScreenWindowSystem& app() { return *app_; }
  TestDevice& device() { return *device_; }
  MessageLog& log() { return log_; }
  int Px(int layoutPixels) const { return phone_->theme().Px(layoutPixels); }
  int Width() const { return size_.width; }
  int Height() const { return size_.height; }

  // A window of the program, shown and in front, filled with a colour.
  WindowHandle Window(std::u16string cls, Rect rect, uint32_t colour = 0xFFFFFF,
                      WindowHandle owner = kNoWindow);
  uint32_t PixelAt(int x, int y);
  // Presses and releases a key of the phone.
  void Press(uint8_t virtualKey);
  // Waits until a window of the class (and title) is on the screen.
  WindowHandle WaitForWindow(std::u16string_view cls,
                             std::optional<std::u16string_view> title = std::nullopt);

 private:
  ScreenSize size_;
  std::unique_ptr<TestDevice> device_;
  std::unique_ptr<device::PhoneScreen> phone_;
  std::unique_ptr<device::ScreenWindowSystem> app_;
  MessageLog log_;
};

inline std::string SizeName(ScreenSize size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

}  // namespace orvane::test
