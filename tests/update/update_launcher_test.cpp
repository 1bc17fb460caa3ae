// The main program's half of the update on the start-up worker: after each
// synchronisation end it writes the update program it carries and runs a
// check, until one has staged new files.
#include "update/update_launcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/support/wait.h"
#include "tests/update/update_test_support.h"
#include "update/update_names.h"

namespace orvane {
namespace {

using test::kProgramFolder;

const std::vector<uint8_t> kProgram = {0x7F, 'E', 'L', 'F', 0, 1, 2, 3, 0xFF, '\n', '\r'};

class UpdateLauncherTest : public test::UpdateFixture {
 protected:
  UpdateLauncherTest() : stop_(platform_.events->CreateEvent(u"", true, false)) {}
  ~UpdateLauncherTest() override { StopCycle(); }

  void StartCycle(std::span<const uint8_t> program = kProgram) {
    launcher_ = std::make_unique<UpdateLauncher>(platform_, kProgramFolder, program,
                                                 UpdateCycleWaits{0, 0, 0});
    cycle_ = std::thread([this] {
      launcher_->RunCheckCycle([this] { return autoUpdate_.load(); }, *stop_);
      ended_ = true;
    });
  }
  void StopCycle() {
    stop_->Set();
    if (cycle_.joinable()) cycle_.join();
  }
  // The cycle's registration for synchronisation ends.
  bool Registered() {
    for (const NotificationInfo& info : platform_.notifications->List()) {
      if (info.target == NamedEventTarget(kSyncEndTriggerName) &&
          info.kind == NotificationKind::Event && info.event == SystemEvent::SyncEnd) {
        return true;
      }
    }
    return false;
  }
  void SyncEnds() {
    ASSERT_TRUE(test::WaitUntil([&] { return Registered(); }));
    phone_.device().notifications().SignalEvent(SystemEvent::SyncEnd);
  }

  std::shared_ptr<Event> stop_;
  std::atomic<bool> autoUpdate_{true};
  std::atomic<bool> ended_{false};
  std::unique_ptr<UpdateLauncher> launcher_;
  std::thread cycle_;
};

TEST_F(UpdateLauncherTest, ASyncEndRunsTheWrittenProgramUntilACheckHasStaged) {
  std::atomic<int> runs{0};
  processes_.onStart = [&](std::u16string_view path, std::u16string_view) {
    // The program the main program carries, byte for byte, at the time it runs.
    const auto written = ReadWholeFile(files(), path);
    EXPECT_EQ(written, kProgram);
    if (++runs == 2) Put(u"temp\\_finish_", "");
  };
  StartCycle();
  SyncEnds();
  ASSERT_TRUE(test::WaitUntil([&] { return runs == 1; }));
  // Nothing staged: it registers again and waits for the next one.
  SyncEnds();
  ASSERT_TRUE(test::WaitUntil([&] { return ended_.load(); }));
  const std::u16string check = std::u16string(kProgramFolder) + u"Freshgate.exe ork -Ringlyn";
  EXPECT_EQ(processes_.Started(), (std::vector<std::u16string>{check, check}));
  // Staged: no more checks in this run of the program.
  EXPECT_FALSE(Registered());
}

TEST_F(UpdateLauncherTest, AutoUpdateSwitchedOffWhileWaitingEndsTheCycle) {
  StartCycle();
  autoUpdate_ = false;
  SyncEnds();
  ASSERT_TRUE(test::WaitUntil([&] { return ended_.load(); }));
  EXPECT_TRUE(processes_.Started().empty());
  EXPECT_FALSE(Exists(u"Freshgate.exe"));
  EXPECT_FALSE(Registered());
}

TEST_F(UpdateLauncherTest, WithoutAProgramToWriteItWaitsForTheNextSyncEnd) {
  StartCycle({});
  SyncEnds();
  // Written nothing, started nothing, and registered again.
  ASSERT_TRUE(test::WaitUntil([&] { return Registered(); }));
  EXPECT_TRUE(processes_.Started().empty());
  EXPECT_FALSE(Exists(u"Freshgate.exe"));
  EXPECT_FALSE(ended_);
  StopCycle();
  EXPECT_TRUE(ended_);
}

TEST_F(UpdateLauncherTest, WithNothingStagedNothingIsAsked) {
  UpdateLauncher launcher(platform_, kProgramFolder, kProgram);
  // Nothing staged: nothing asked.
  EXPECT_FALSE(launcher.RunInstallPrompt(kNoWindow, [] { return false; }));
  EXPECT_TRUE(processes_.Started().empty());
}

}  // namespace
}  // namespace orvane
