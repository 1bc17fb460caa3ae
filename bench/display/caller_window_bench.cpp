// From a caller's description to the caller window painted on the phone's
// screen with the photo, as a ringing call shows it: the skin chosen again
// (a skin file is read again at every call, as a popup's choice does), the
// texts set, the photo found, decoded and fitted on its loader thread, the
// window shown at the top and placed by its skin, and the screen painted
// with the photo. The window is made once and hidden between calls, as the
// program's incoming-call window is. The counters give the median and the
// 90th percentile of one call in milliseconds:
//
//   build/bench/display/orvane_display_bench
//   build/bench/display/orvane_display_bench --benchmark_filter=Aurora/240
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "base/text.h"
#include "bench/bench_phone.h"
#include "bench/display/display_bench_support.h"
#include "device/screen/phone_screen.h"
#include "display/builtin_pictures.h"
#include "display/caller_view.h"
#include "display/caller_window.h"
#include "display/skin_list.h"
#include "display/skin_loader.h"
#include "imaging/qt_imaging.h"
#include "settings/app_settings.h"

namespace orvane {
namespace {

// A call whose window is not painted by then counts as a failure.
constexpr std::chrono::seconds kGiveUp{10};
constexpr char16_t kCallerName[] = u"张三";
constexpr char16_t kDescription[] = u"13957112345\nKestrum 研发部 经理\n浙江 杭州 中国移动";

device::DeviceOptions OptionsFor(ScreenSize size) {
  device::DeviceOptions options;
  options.screen = size;
  return options;
}

// The live phone's screen with the program's window system, the installed
// skins and the caller's photo in the photo folder.
class CallScreen {
 public:
  explicit CallScreen(ScreenSize size) : phone_(OptionsFor(size)) {
    phone_.device().UseImaging(&imaging_);
    screen_ = device::ShowPhoneFrame(phone_.device());
    windows_ = screen_->WindowsFor(u"\\Program Files\\Orvane\\Orvane.exe");
    settings_ = std::make_unique<AppSettings>(phone_.platform());
    CreateDirectories(phone_.files(), phone_.programFolder() + u"skins");
    for (const auto& entry : std::filesystem::directory_iterator(ORVANE_SKINS_DIR)) {
      phone_.InstallBuiltFile(entry.path(), u"skins\\" + ToU16(entry.path().filename().string()));
    }
    ListSkins(phone_.files(), phone_.programFolder(), nullptr, settings_->skins);
    const std::u16string photoFolder = settings_->PhotoFolder();
    CreateDirectories(phone_.files(), photoFolder.substr(0, photoFolder.size() - 1));
    const std::vector<uint8_t> photo = bench::PortraitJpeg();
    WriteFileAtomically(phone_.files(), photoFolder + kCallerName + u".jpg", photo.data(),
                        photo.size());
  }

  CallerDisplayContext Context() {
    Platform platform = phone_.platform();
    platform.windows = windows_.get();
    platform.shellUi = &screen_->shell();
    CallerDisplayContext context;
    context.skins = MakeSkinEnvironment(platform, phone_.programFolder(), DrawnBuiltInPictures());
    context.settings = settings_.get();
    return context;
  }
  WindowSystem& windows() { return *windows_; }
  const std::u16string& programFolder() const { return phone_.programFolder(); }

 private:
  bench::BenchPhone phone_;
  device::QtImaging imaging_;
  std::unique_ptr<device::PhoneScreen> screen_;
  std::unique_ptr<device::ScreenWindowSystem> windows_;
  std::unique_ptr<AppSettings> settings_;
};

// Whether the screen shows the middle of the window's photo.
bool PhotoOnScreen(WindowSystem& windows, const CallerWindow& window) {
  const CallerPhotoImage photo = window.Photo();
  if (photo.image.isNull()) return false;
  const Rect placed = windows.WindowRect(window.handle());
  const QPoint centre = QPoint(placed.left, placed.top) + photo.rect.center();
  const Bitmap screen = windows.GrabScreen(Rect::FromSize(centre.x(), centre.y(), 1, 1));
  if (screen.width != 1) return false;
  const QColor shown(screen.At(0, 0) | 0xFF000000u);
  const QColor expected = photo.image.pixelColor(photo.image.width() / 2, photo.image.height() / 2);
  return std::abs(shown.red() - expected.red()) + std::abs(shown.green() - expected.green()) +
             std::abs(shown.blue() - expected.blue()) <
         40;
}

// skin: "" (the default built-in skin) or an installed skin's name.
void CallerWindowPainted(benchmark::State& state, ScreenSize size, std::u16string skin) {
  CallScreen screen(size);
  const std::u16string value =
      skin.empty() ? skin : screen.programFolder() + u"skins\\" + skin + u".cfg";
  CallerWindow window(screen.Context(), value, 0);
  window.SetCloseOnTap(false);
  if (!window.Create(kNoWindow, false)) {
    state.SkipWithError("the caller window cannot be made");
    return;
  }
  WindowSystem& windows = screen.windows();
  bench::PaintWatch watch(window);
  CallPhotoSearch search;
  search.photoName = kCallerName;
  std::vector<double> times;

  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    watch.painted = false;
    SelectSkin(*window.skin(), value, true, true);
    window.SetTexts(kDescription, kCallerName, std::nullopt);
    window.StartPhotoLoad(search);
    windows.SetPosition(window.handle(), InsertAfter::TopMost, {},
                        wm::kNoMove | wm::kNoSize | wm::kShowWindowFlag);
    ApplyScreenMode(*window.skin());
    while (!watch.painted && std::chrono::steady_clock::now() - start < kGiveUp) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    if (!watch.painted) {
      state.SkipWithError("the window was not painted with the photo");
      break;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    times.push_back(took.count() * 1000);
    if (times.size() == 1 && !PhotoOnScreen(windows, window)) {
      state.SkipWithError("the screen does not show the photo");
      break;
    }

    // Between calls: hidden, the photo and the background released.
    windows.SetPosition(window.handle(), InsertAfter::Bottom, {},
                        wm::kNoMove | wm::kNoSize | wm::kNoActivate | wm::kHideWindowFlag);
    window.WaitForPhotoLoad();
    window.ReleasePhoto();
    window.skin()->background.reset();
    QCoreApplication::processEvents();
  }
  state.counters["median_ms"] = bench::Percentile(times, 0.5);
  state.counters["p90_ms"] = bench::Percentile(times, 0.9);
}

void RegisterAll() {
  // The skins a ringing call shows in a window of their own (an overlay
  // skin writes into the phone application's call screen from platform 5.0
  // on instead).
  const std::pair<const char*, const char16_t*> skins[] = {
      {"default", u""}, {"Aurora", u"Aurora"}, {"Portrait", u"Portrait"}, {"Slate", u"Slate"}};
  for (ScreenSize size : {ScreenSize{240, 320}, ScreenSize{480, 640}}) {
    for (const auto& [tag, skin] : skins) {
      const std::string name = std::string("CallerWindowPainted/") + tag + "/" +
                               std::to_string(size.width) + "x" + std::to_string(size.height);
      benchmark::RegisterBenchmark(name.c_str(), CallerWindowPainted, size, std::u16string(skin))
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
}

}  // namespace
}  // namespace orvane

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  orvane::RegisterAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
