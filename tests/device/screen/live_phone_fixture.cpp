/*
 * Builds and tears down a test phone: a device with the requested screen and OS, a phone frame
 * shown for it, and a window system for one program path. The helpers use that window system to
 * create windows, read pixels and find windows, while key presses go through the phone's window
 * manager.
 */
#include "tests/device/screen/live_phone_fixture.h"

namespace orvane::test {

LivePhone::LivePhone(ScreenSize size, OsVersion os) : size_(size) {
  EnsureApplication();
  device::DeviceOptions options;
  options.screen = size;
  options.os = os;
  device_ = std::make_unique<TestDevice>(options);
  phone_ = device::ShowPhoneFrame(device_->device());
  app_ = phone_->WindowsFor(u"\\Program Files\\Orvane\\Orvane.exe");
}

// The program's windows go first, then the frame, then the device. log_, whose procedure the
// windows call, is destroyed after this body, so it outlives them.
LivePhone::~LivePhone() {
  app_.reset();
  phone_.reset();
  device_.reset();
}

WindowHandle LivePhone::Window(std::u16string cls, Rect rect, uint32_t colour, WindowHandle owner) {
  WindowSpec spec;
  spec.className = std::move(cls);
  spec.style = wm::kStyleVisible | wm::kStylePopup;
  spec.rect = rect;
  spec.parent = owner;
  return app_->CreateWindow(spec, ColourWidget(colour), log_.Procedure());
}

void LivePhone::Press(uint8_t virtualKey) {
  manager().KeyEvent(virtualKey, 0);
  manager().KeyEvent(virtualKey, wm::kKeyEventKeyUp);
}

uint32_t LivePhone::PixelAt(int x, int y) {
  const Bitmap b = app_->GrabScreen(Rect::FromSize(x, y, 1, 1));
  // The alpha byte is masked off. 0xDEADBEEF lies above 0xFFFFFF, so when the grab fails it can
  // never equal a real pixel.
  return b.width == 1 ? (b.At(0, 0) & 0xFFFFFF) : 0xDEADBEEF;
}

WindowHandle LivePhone::WaitForWindow(std::u16string_view cls,
                                      std::optional<std::u16string_view> title) {
  WindowHandle found = kNoWindow;
  // The result of WaitUntil is not checked, so on a timeout the caller gets whatever the last poll
  // found.
  WaitUntil([&] {
    found = app_->FindWindow(cls, title);
    return found != kNoWindow && app_->IsVisible(found);
  });
  return found;
}

}  // namespace orvane::test
