// The program's half of the update on a live phone: after a synchronisation
// end the start-up worker writes the update program the program carries and
// runs it from the program folder; a staged update is offered at the next
// start, and OK starts the install run. The update program here is a small
// script that, for a check, stages something and then notes how it was started.
#include <gtest/gtest.h>

#include <QTimer>
#include <fstream>
#include <sstream>

#include "device/screen/control_inspector.h"
#include "mainwindow/main_content.h"
#include "resources/string_table.h"
#include "tests/mainwindow/call_road_fixture.h"
#include "ui/tab_grid.h"
#include "update/update_launcher.h"
#include "update/update_names.h"

namespace orvane {
namespace {

constexpr char kScript[] =
    "#!/bin/sh\n"
    "root=\"$2\"\n"
    "shift 2\n"
    "folder=\"$root/Program Files/Orvane\"\n"
    "if [ \"$1\" = ork ]; then mkdir -p \"$folder/temp\" && : > \"$folder/temp/_finish_\"; fi\n"
    "printf '%s\\n' \"$*\" > \"$root/update-program-ran\"\n";

class UpdateRoadTest : public test::CallRoadFixture {
 protected:
  explicit UpdateRoadTest(device::DeviceOptions options = {})
      : CallRoadFixture(options), program_(kScript, kScript + sizeof kScript - 1) {}
  // The program, which reads the update program's bytes, ends before they go.
  ~UpdateRoadTest() override { main_.reset(); }

  MainWindowOptions Options() {
    MainWindowOptions options;
    options.updateProgram = program_;
    options.updateWaits = {0, 0, 0};
    return options;
  }
  // How the update program was started ("" when it was not).
  std::string Ran() {
    std::ifstream in(device().root() / "update-program-ran");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::u16string Path(std::u16string_view name) {
    return std::u16string(test::kOrvaneFolder) + std::u16string(name);
  }
  std::vector<uint8_t> Written() {
    return ReadWholeFile(*platform_.files, Path(kUpdateProgramFile))
        .value_or(std::vector<uint8_t>());
  }
  bool Registered() {
    for (const NotificationInfo& info : platform_.notifications->List()) {
      if (info.target == NamedEventTarget(kSyncEndTriggerName)) return true;
    }
    return false;
  }
  // Starts the program without waiting for its load worker (which asks first).
  void StartAsking() {
    instance_ = SingleInstanceHandshake(platform_, kViewMain, [](int) {});
    main_ = std::make_unique<MainWindow>(platform_, Options());
    ASSERT_TRUE(main_->Create());
  }
  // The install question on the screen.
  WindowHandle Question() {
    WindowHandle box = kNoWindow;
    test::WaitUntil([&] {
      box = platform_.windows->FindWindow(u"Dialog", LoadString(kWarningCaptionString));
      return box != kNoWindow;
    });
    return box;
  }
  void Stage() {
    ASSERT_TRUE(CreateDirectories(*platform_.files, Path(u"temp")));
    ASSERT_TRUE(WriteFileAtomically(*platform_.files, Path(kFinishMarker), "", 0));
  }

  std::vector<uint8_t> program_;
};

TEST_F(UpdateRoadTest, ASyncEndRunsTheCarriedUpdateProgramFromTheProgramFolder) {
  Setting(u"AutoUpdate", 1);
  Start(Options());
  ASSERT_TRUE(Registered());
  EXPECT_FALSE(platform_.files->FileExists(Path(kUpdateProgramFile)));
  device().device().notifications().SignalEvent(SystemEvent::SyncEnd);
  ASSERT_TRUE(test::WaitUntil([&] { return !Ran().empty(); }));
  EXPECT_EQ(Ran(), "ork -Ringlyn\n");
  EXPECT_EQ(Written(), program_);
  EXPECT_TRUE(platform_.files->FileExists(Path(kFinishMarker)));
  // Staged: the cycle is over, nothing waits for the next synchronisation.
  EXPECT_TRUE(test::WaitUntil([&] { return !Registered(); }));

  // The update program's message shows the new-version notice.
  EXPECT_FALSE(main().newVersionNotice());
  platform_.windows->PostToClass(u"Ringlyn", kUpdateReadyMessage, 0, 0);
  EXPECT_TRUE(test::WaitUntil([&] { return main().newVersionNotice(); }));
  EXPECT_TRUE(main().content()->grid().newVersionShown());
}

TEST_F(UpdateRoadTest, WithAutoUpdateOffNothingWaitsForASyncEnd) {
  Setting(u"AutoUpdate", 0);
  Start(Options());  // its start-up steps done
  EXPECT_FALSE(Registered());
  EXPECT_FALSE(platform_.files->FileExists(Path(kUpdateProgramFile)));
}

// The start-up worker goes on with the check cycle once it has loaded; the
// options screen waits for the loading alone, and what it changes reaches
// the cycle.
TEST_F(UpdateRoadTest, TheOptionsOpenWhileTheCheckCycleWaitsAndCanSwitchItOff) {
  Setting(u"AutoUpdate", 1);
  Start(Options());
  ASSERT_TRUE(Registered());
  bool answered = false;
  QTimer answer;  // on the UI thread, inside the options screen's loop
  QObject::connect(&answer, &QTimer::timeout, [&] {
    const WindowHandle screen = manager().Foreground();
    QWidget* surface = screen == main().window() ? nullptr : manager().Widget(screen);
    if (answered || !surface || !device::CheckControl(surface, 1008, false).empty()) return;
    answered = true;
    Press(wm::kVkSoft1);  // OK
  });
  answer.start(10);
  Command(kCmdSettings);  // returns when the options screen closes
  answer.stop();
  ASSERT_TRUE(answered);
  EXPECT_EQ(main().settings().AutoUpdate, 0u);
  // The next synchronisation end finds the update switched off.
  device().device().notifications().SignalEvent(SystemEvent::SyncEnd);
  EXPECT_TRUE(test::WaitUntil([&] { return !Registered(); }));
  EXPECT_EQ(Ran(), "");
  EXPECT_FALSE(platform_.files->FileExists(Path(kUpdateProgramFile)));
}

TEST_F(UpdateRoadTest, AStagedUpdateIsOfferedAndOkStartsTheInstallRun) {
  Stage();
  StartAsking();
  const WindowHandle box = Question();
  ASSERT_NE(box, kNoWindow);
  EXPECT_FALSE(main().contactsLoaded());  // asked before anything else is loaded
  Press(wm::kVkSoft1);                    // OK
  ASSERT_TRUE(test::WaitUntil([&] { return !Ran().empty(); }));
  EXPECT_EQ(Ran(), "-Ringlyn\n");
  EXPECT_EQ(Written(), program_);
  EXPECT_TRUE(test::WaitUntil([&] { return main().contactsLoaded(); }));
}

TEST_F(UpdateRoadTest, CancelDropsTheMarkerAndKeepsTheStagedFiles) {
  Stage();
  ASSERT_TRUE(WriteFileAtomically(*platform_.files, Path(u"temp\\86.dat"), "new", 3));
  StartAsking();
  ASSERT_NE(Question(), kNoWindow);
  Press(wm::kVkSoft2);  // Cancel
  ASSERT_TRUE(test::WaitUntil([&] { return main().contactsLoaded(); }));
  EXPECT_FALSE(platform_.files->FileExists(Path(kFinishMarker)));
  EXPECT_TRUE(platform_.files->FileExists(Path(u"temp\\86.dat")));
  EXPECT_EQ(Ran(), "");
  EXPECT_FALSE(platform_.files->FileExists(Path(kUpdateProgramFile)));
}

TEST_F(UpdateRoadTest, AnUpdateProgramInTheFolderIsNotWrittenAgainForTheInstall) {
  const std::string present = "#!/bin/sh\necho present > \"$2/update-program-ran\"\n";
  ASSERT_TRUE(WriteFileAtomically(*platform_.files, Path(kUpdateProgramFile), present.data(),
                                  present.size()));
  Stage();
  StartAsking();
  ASSERT_NE(Question(), kNoWindow);
  Press(wm::kVkSoft1);
  ASSERT_TRUE(test::WaitUntil([&] { return !Ran().empty(); }));
  EXPECT_EQ(Ran(), "present\n");
  EXPECT_EQ(Written(), std::vector<uint8_t>(present.begin(), present.end()));
}

// What the user sees: the question at a start with a staged update, and the
// notice on the main screen, at both screen sizes.
class UpdateScreensTest : public UpdateRoadTest, public ::testing::WithParamInterface<ScreenSize> {
 protected:
  UpdateScreensTest() : UpdateRoadTest(Options(GetParam())) {}
  static device::DeviceOptions Options(ScreenSize screen) {
    device::DeviceOptions options;
    options.screen = screen;
    return options;
  }
  void Screenshot(const std::string& name) {
    test::WaitUntil([] { return false; }, std::chrono::milliseconds(60));  // painted
    const ScreenSize size = GetParam();
    EXPECT_TRUE(test::SaveBitmap(
        platform_.windows->GrabScreen(Rect::FromSize(0, 0, size.width, size.height)),
        test::ScreenshotPath(name + "-" + std::to_string(size.width) + "x" +
                             std::to_string(size.height) + ".png")));
  }
};

TEST_P(UpdateScreensTest, TheQuestionAndTheNotice) {
  Stage();
  StartAsking();
  ASSERT_NE(Question(), kNoWindow);
  Screenshot("update-question");
  Press(wm::kVkSoft2);
  ASSERT_TRUE(test::WaitUntil([&] { return main().contactsLoaded(); }));
  platform_.windows->PostToClass(u"Ringlyn", kUpdateReadyMessage, 0, 0);
  ASSERT_TRUE(test::WaitUntil([&] { return main().newVersionNotice(); }));
  Screenshot("update-notice");
}

INSTANTIATE_TEST_SUITE_P(Sizes, UpdateScreensTest,
                         ::testing::Values(ScreenSize{240, 320}, ScreenSize{480, 640}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace orvane
