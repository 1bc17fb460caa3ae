// A ringing call's road inside the program, from the caller-ID notification
// to the caller window painted on the phone's screen with the caller's
// photo: the live phone's network rings, the program's line monitor hears
// the caller's number (the clock starts), the rules classify it, the
// description is built with the area lookup, the incoming-call window
// chooses its skin, finds the contact's own picture on its loader thread and
// is painted. The other side hangs up between calls. The counters give the
// median and the 90th percentile of one call in milliseconds:
//
//   build/bench/display/orvane_incoming_call_bench
//   build/bench/display/orvane_incoming_call_bench --benchmark_filter=Slate
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "base/text.h"
#include "bench/bench_phone.h"
#include "bench/display/display_bench_support.h"
#include "device/live/live_phone.h"
#include "device/network/network.h"
#include "imaging/qt_imaging.h"
#include "mainwindow/main_window.h"
#include "platform/contact_store.h"
#include "platform/registry.h"

namespace orvane {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds kGiveUp{10};
constexpr char16_t kCallerNumber[] = u"13912345678";

// The main window that notes when the line monitor hands it a caller's
// number: where the road begins.
class TimedMainWindow : public MainWindow {
 public:
  using MainWindow::MainWindow;
  void HandleCallerNumber(std::u16string_view number, CallHandle call) override {
    heard = Clock::now();
    heardAny = true;
    MainWindow::HandleCallerNumber(number, call);
  }
  std::atomic<Clock::time_point> heard{};
  std::atomic<bool> heardAny{false};
};

// The program on a live phone with the installed skins and area database,
// its rules showing every caller with the skin, and 张三 with his picture
// in the contacts.
class ProgramOnPhone {
 public:
  ProgramOnPhone(ScreenSize size, std::u16string_view skin) : phone_(Options(size)) {
    phone_.device().UseImaging(&imaging_);
    std::string error;
    device::LivePhoneStartOptions start;
    start.listen = false;
    live_ = device::LivePhone::Start(phone_.device(), &error, start);
    if (!live_) return;
    platform_ = phone_.platform();
    windows_ = live_->FillPlatform(platform_, phone_.programFolder() + u"Orvane.exe");
    CreateDirectories(phone_.files(), phone_.programFolder() + u"skins");
    for (const auto& entry : std::filesystem::directory_iterator(ORVANE_SKINS_DIR)) {
      phone_.InstallBuiltFile(entry.path(), u"skins\\" + ToU16(entry.path().filename().string()));
    }
    for (const char* name : {"86.dat", "86.bin"}) {
      phone_.InstallBuiltFile(std::filesystem::path(ORVANE_AREA_DB_DIR) / name, ToU16(name));
    }
    const std::u16string value =
        phone_.programFolder() + u"skins\\" + std::u16string(skin) + u".cfg";
    WriteRules(value);
    bool created = false;
    platform_.registry->CreateKey(Hive::CurrentUser, u"Software\\Kestrum", &created);
    WriteDword(*platform_.registry, Hive::CurrentUser, u"Software\\Kestrum", u"ShowCompany", 0x107);
    ContactItem zhang;
    zhang.fileAs = u"张三";
    zhang.company = u"Kestrum";
    zhang.number(ContactNumberField::Mobile) = u"139 1234 5678";
    zhang.picture = bench::PortraitJpeg();
    if (auto session = phone_.device().contacts().Logon()) session->Save(zhang);

    main_ = std::make_unique<TimedMainWindow>(platform_);
    if (!main_->Create()) {
      main_.reset();
      return;
    }
    const auto began = Clock::now();
    while (!(main_->contactsLoaded() && main_->startupDone()) && Clock::now() - began < kGiveUp) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
  }
  ~ProgramOnPhone() {
    main_.reset();
    windows_.reset();
    live_.reset();
  }

  bool ready() const { return main_ && main_->contactsLoaded(); }
  TimedMainWindow& main() { return *main_; }
  device::Network& network() { return live_->services().network(); }
  WindowSystem& windows() { return *platform_.windows; }

 private:
  static device::DeviceOptions Options(ScreenSize size) {
    device::DeviceOptions options;
    options.screen = size;
    return options;
  }
  void WriteRules(const std::u16string& skin) {
    std::u16string text = u"\uFEFF";
    for (const std::u16string& line :
         {std::u16string(u"I0"), std::u16string(u"D"), std::u16string(u"H1Contact"), u"A2" + skin,
          std::u16string(u"E"), std::u16string(u"F"), std::u16string(u"H11Unknown"), u"A2" + skin,
          std::u16string(u"E"), std::u16string(u"End")}) {
      text += line + u"\r\n";
    }
    std::vector<uint8_t> bytes;
    for (char16_t c : text) {
      bytes.push_back(static_cast<uint8_t>(c & 0xFF));
      bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    WriteFileAtomically(phone_.files(), phone_.programFolder() + u"ringlyn.ini", bytes.data(),
                        bytes.size());
  }

  bench::BenchPhone phone_;
  device::QtImaging imaging_;
  std::unique_ptr<device::LivePhone> live_;
  Platform platform_;
  std::unique_ptr<device::ScreenWindowSystem> windows_;
  std::unique_ptr<TimedMainWindow> main_;
};

bool WaitFor(const std::function<bool()>& done) {
  const auto start = Clock::now();
  while (!done()) {
    if (Clock::now() - start > kGiveUp) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  }
  return true;
}

void CallerIdToPaintedWindow(benchmark::State& state, ScreenSize size, std::u16string skin) {
  ProgramOnPhone program(size, skin);
  if (!program.ready()) {
    state.SkipWithError("the program does not start on the live phone");
    return;
  }
  IncomingCallWindow& window = program.main().display();
  bench::PaintWatch watch(window);
  std::vector<double> times;
  for (auto _ : state) {
    watch.painted = false;
    program.main().heardAny = false;
    device::Network::IncomingCall call;
    call.number = kCallerNumber;
    const device::CallId id = program.network().Ring(call);
    if (!WaitFor([&] { return watch.painted && program.main().heardAny; })) {
      state.SkipWithError("the caller window was not painted with the photo");
      break;
    }
    const std::chrono::duration<double> took = Clock::now() - program.main().heard.load();
    state.SetIterationTime(took.count());
    times.push_back(took.count() * 1000);

    // The caller gives up; the window hides and the phone is at rest again.
    program.network().RemoteHangup(id);
    if (!WaitFor([&] {
          const auto found = program.network().FindCall(id);
          return !program.windows().IsVisible(window.handle()) &&
                 (!found || found->phase() == device::CallPhase::Ended);
        })) {
      state.SkipWithError("the call did not end");
      break;
    }
    QCoreApplication::processEvents();
  }
  state.counters["median_ms"] = bench::Percentile(times, 0.5);
  state.counters["p90_ms"] = bench::Percentile(times, 0.9);
}

void RegisterAll() {
  // A card of its own (Aurora), the see-through photo (Portrait) and the
  // full screen that waits for the phone's call window to push it away
  // (Slate).
  for (ScreenSize size : {ScreenSize{240, 320}, ScreenSize{480, 640}}) {
    for (const char* skin : {"Aurora", "Portrait", "Slate"}) {
      const std::string name = std::string("CallerIdToPaintedWindow/") + skin + "/" +
                               std::to_string(size.width) + "x" + std::to_string(size.height);
      benchmark::RegisterBenchmark(name.c_str(), CallerIdToPaintedWindow, size,
                                   ToU16(std::string(skin)))
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(40);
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
