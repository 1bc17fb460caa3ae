/*
 * Assembles the phone's screen. It builds the desktop frame, a window manager over the frame's
 * screen widget, the shell, and a home window kept at the bottom with one child window per
 * Start-menu shortcut tile. Frame keys go to the manager as key events, and screenshots come from
 * the manager's grab of the whole screen. RefreshShortcuts rebuilds the tiles only when the list
 * it reads changes; it runs at start, on a timer and whenever home is shown. The destructor stops
 * the timer and the key sink and destroys the windows before releasing the shell, the manager and
 * the frame, in that order.
 */
#include "device/screen/phone_screen.h"

#include <QPixmap>
#include <algorithm>

#include "base/log.h"
#include "base/text.h"
#include "device/screen/screen_log.h"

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
  // The shell holds the manager, theme, clock and status_ by reference, so the destructor resets
  // it before the manager.
  shell_ = std::make_unique<ScreenShell>(*manager_, theme_, *clock_, status_);

  homeWidget_ = new HomeScreen(theme_, *clock_, device.registry(), status_);
  homeWidget_->SetLayout(shell_->TaskBarHeight(), QSize(size.width, size.height));
  WindowSpec spec;
  spec.className = kHomeScreenClass;
  // Home is a visible popup covering the whole screen from (0, 0).
  spec.style = wm::kStylePopup | wm::kStyleVisible;
  spec.rect = Rect::FromSize(0, 0, size.width, size.height);
  home_ = shell_->windows().CreateWindow(spec, homeWidget_, nullptr);
  // Sent to the bottom without moving, resizing or activating, so other windows stay above home.
  shell_->windows().SetPosition(home_, InsertAfter::Bottom, {},
                                wm::kNoMove | wm::kNoSize | wm::kNoActivate);
  statusListener_ = status_.AddListener(
      [this] { manager_->RunOnUiThread([this] { manager_->Invalidate(home_); }, false); });
  shell_->SetStartHandler([this] { ShowHome(); });
  RefreshShortcuts();
  shortcutsRefresh_.setInterval(HomeScreen::kRefreshMs);
  QObject::connect(&shortcutsRefresh_, &QTimer::timeout, [this] { RefreshShortcuts(); });
  shortcutsRefresh_.start();

  frame_->SetKeySink(
      [this](uint8_t vk, bool down) { manager_->KeyEvent(vk, down ? 0u : wm::kKeyEventKeyUp); });
  frame_->SetScreenshotSource([this] { return Screenshot(); });
}

PhoneScreen::~PhoneScreen() {
  shortcutsRefresh_.stop();
  // Clearing the sink first means the key widgets, which read it through a pointer, send nothing
  // during teardown.
  frame_->SetKeySink({});
  for (WindowHandle window : shortcutWindows_) shell_->windows().DestroyWindow(window);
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
  RefreshShortcuts();
  manager_->SetForeground(home_);
}

const std::vector<HomeShortcut>& PhoneScreen::RefreshShortcuts() {
  std::vector<HomeShortcut> shortcuts = ReadStartMenu(device_.files(), device_.shell());
  // Trims the list to the tiles home has: 10 shortcuts with 8 tiles leave 8.
  shortcuts.resize(std::min(shortcuts.size(), homeWidget_->ShortcutTileCount()));
  // An unchanged list returns early, so the timer does not recreate windows.
  if (shortcuts == shortcuts_) return shortcuts_;
  ScreenWindowSystem& windows = shell_->windows();
  for (WindowHandle window : shortcutWindows_) windows.DestroyWindow(window);
  shortcutWindows_.clear();
  shortcuts_ = std::move(shortcuts);
  for (size_t i = 0; i < shortcuts_.size(); ++i) {
    const HomeShortcut& shortcut = shortcuts_[i];
    const QRect tile = homeWidget_->ShortcutTileRect(i);
    WindowSpec spec;
    spec.className = kHomeShortcutClass;
    spec.title = shortcut.name;
    spec.style = wm::kStyleChild | wm::kStyleVisible;
    spec.parent = home_;
    spec.rect = Rect::FromSize(tile.x(), tile.y(), tile.width(), tile.height());
    // A tap starts the program, or brings it up when it runs already.
    shortcutWindows_.push_back(windows.CreateWindow(
        spec, new ShortcutTile(theme_, QString::fromStdU16String(shortcut.name)),
        [this, shortcut](const Message& m) {
          if (m.message == wm::kLButtonDown) {
            if (!shell_->Execute(shortcut.path, shortcut.arguments)) {
              LogDebug(kScreenLog, "the shortcut " + ToUtf8(shortcut.name) + " starts nothing");
            }
            return int64_t{0};
          }
          return shell_->windows().DefaultProcedure(m);
        }));
  }
  return shortcuts_;
}

QImage PhoneScreen::Screenshot() {
  const Bitmap bitmap =
      manager_->GrabScreen(Rect::FromSize(0, 0, manager_->ScreenWidth(), manager_->ScreenHeight()));
  QImage image(bitmap.width, bitmap.height, QImage::Format_ARGB32);
  for (int y = 0; y < bitmap.height; ++y) {
    // The pixels are copied one at a time from the bitmap into an ARGB32 image.
    for (int x = 0; x < bitmap.width; ++x) image.setPixel(x, y, bitmap.At(x, y));
  }
  return image;
}

bool PhoneScreen::SaveScreenshot(const std::string& path) {
  const QImage image = Screenshot();
  return !image.isNull() && image.save(QString::fromStdString(path), "PNG");
}

QImage PhoneScreen::FrameImage() {
  // Pending work is processed first, so the grab includes it.
  manager_->ProcessPending();
  return frame_->grab().toImage();
}

std::unique_ptr<PhoneScreen> ShowPhoneFrame(Device& device) {
  auto screen = std::make_unique<PhoneScreen>(device);
  // Shown, raised and activated so the handset opens in front with focus.
  screen->frame().show();
  screen->frame().raise();
  screen->frame().activateWindow();
  return screen;
}

}  // namespace orvane::device
