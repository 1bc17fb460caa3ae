#include "device/screen/phone_screen.h"

#include <QPixmap>

namespace orvane::device {

// The device's clock as it is at each reading: a test may replace it.
class PhoneScreen::CurrentClock : public Clock {
 public:
  explicit CurrentClock(Device& device) : device_(device) {}
  FileTime NowUtc() const override { return device_.clock().NowUtc(); }
  int32_t LocalOffsetMinutes() const override { return device_.clock().LocalOffsetMinutes(); }
  uint32_t TickCount() const override { return device_.clock().TickCount(); }
  uint64_t SetCount() const override { return device_.clock().SetCount(); }

 private:
  Device& device_;
};

PhoneScreen::PhoneScreen(Device& device)
    : device_(device),
      clock_(std::make_unique<CurrentClock>(device)),
      theme_(LoadPhoneTheme(&device.registry(), device.info().Screen())) {
  const ScreenSize size = device.info().Screen();
  frame_ = std::make_unique<PhoneFrame>(size);
  frame_->screen()->setFont(theme_.Font(13));
  frame_->screen()->setPalette(theme_.Palette());
  manager_ = std::make_unique<WindowManager>(frame_->screen(), size);
  shell_ = std::make_unique<ScreenShell>(*manager_, theme_, *clock_, status_);

  homeWidget_ = new HomeScreen(theme_, *clock_, device.registry(), status_);
  homeWidget_->SetTop(shell_->TaskBarHeight());
  WindowSpec spec;
  spec.className = kHomeScreenClass;
  spec.style = wm::kStylePopup | wm::kStyleVisible;
  spec.rect = Rect::FromSize(0, 0, size.width, size.height);
  home_ = shell_->windows().CreateWindow(spec, homeWidget_, nullptr);
  shell_->windows().SetPosition(home_, InsertAfter::Bottom, {},
                                wm::kNoMove | wm::kNoSize | wm::kNoActivate);
  statusListener_ = status_.AddListener(
      [this] { manager_->RunOnUiThread([this] { manager_->Invalidate(home_); }, false); });
  shell_->SetStartHandler([this] { ShowHome(); });

  frame_->SetKeySink(
      [this](uint8_t vk, bool down) { manager_->KeyEvent(vk, down ? 0u : wm::kKeyEventKeyUp); });
  frame_->SetScreenshotSource([this] { return Screenshot(); });
}

PhoneScreen::~PhoneScreen() {
  frame_->SetKeySink({});
  status_.RemoveListener(statusListener_);
  if (home_ != kNoWindow) shell_->windows().DestroyWindow(home_);
  shell_.reset();
  manager_.reset();
  frame_.reset();
}

std::unique_ptr<ScreenWindowSystem> PhoneScreen::WindowsFor(std::u16string_view program) {
  return std::make_unique<ScreenWindowSystem>(*manager_, program);
}

void PhoneScreen::ShowHome() {
  manager_->SetForeground(home_);
}

QImage PhoneScreen::Screenshot() {
  const Bitmap bitmap =
      manager_->GrabScreen(Rect::FromSize(0, 0, manager_->ScreenWidth(), manager_->ScreenHeight()));
  QImage image(bitmap.width, bitmap.height, QImage::Format_ARGB32);
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) image.setPixel(x, y, bitmap.At(x, y));
  }
  return image;
}

bool PhoneScreen::SaveScreenshot(const std::string& path) {
  const QImage image = Screenshot();
  return !image.isNull() && image.save(QString::fromStdString(path), "PNG");
}

QImage PhoneScreen::FrameImage() {
  manager_->ProcessPending();
  return frame_->grab().toImage();
}

std::unique_ptr<PhoneScreen> ShowPhoneFrame(Device& device) {
  auto screen = std::make_unique<PhoneScreen>(device);
  screen->frame().show();
  screen->frame().raise();
  screen->frame().activateWindow();
  return screen;
}

}  // namespace orvane::device
