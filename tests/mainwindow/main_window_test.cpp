// The main window on the phone's screen: its creation, the second start's
// hand-over, the commands of its menus, the schedule's changes and exit.
#include "mainwindow/main_window.h"

#include <gtest/gtest.h>

#include <thread>

#include "base/text.h"
#include "mainwindow/main_content.h"
#include "mainwindow/single_instance.h"
#include "mainwindow/view_code.h"
#include "resources/string_table.h"
#include "tests/device/screen/live_phone_fixture.h"
#include "tests/support/program_folder.h"
#include "tests/support/utf16_file.h"

namespace orvane {
namespace {

// Fixture that points a Platform at the simulated phone, so each test's MainWindow runs on the
// phone's window system and shell and the tests can query both. The destructor resets the window
// first, so the program's own end, including the save that the tests check afterwards, runs while
// phone_ and platform_ still exist.
class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() {
    // Set in the constructor, before any window is built.
    SetLanguage(Language::Russian);
    // platform_ is assigned from the device's platform, and then its window system and shell are
    // replaced with the phone's app and shell, which the tests query.
    platform_ = phone_.device().device().platform();
    platform_.windows = &phone_.app();
    platform_.shellUi = &phone_.shell();
    // Makes the program folder, which the settings, the data file and the profiles tests are
    // written into.
    CreateDirectories(*platform_.files, test::kProgramFolder);
  }
  ~MainWindowTest() override { window_.reset(); }

  // The returned reference belongs to window_ and is valid only until window_ is reset or
  // replaced.
  MainWindow& Start() {
    window_ = std::make_unique<MainWindow>(platform_);
    EXPECT_TRUE(window_->Create());
    return *window_;
  }
  // Sends wm::kCommand straight to the main window, with the command id in the first parameter and
  // zero in the second.
  void Command(uint32_t command) {
    platform_.windows->Send(window_->window(), wm::kCommand, command, 0);
  }
  // The item's check, in the menu or its sub-menus.
  bool Checked(MenuHandle menu, uint32_t command) {
    // A missing item records a failure here and reads as false, so it is caught even where the
    // caller expects false.
    const std::optional<bool> checked = FindCheck(menu, command);
    if (!checked) ADD_FAILURE() << "no item " << command;
    return checked.value_or(false);
  }
  // Searches depth-first in menu order and returns the first match. An item that opens a sub-menu
  // is searched into but never matched itself, even when its command equals the one sought.
  std::optional<bool> FindCheck(MenuHandle menu, uint32_t command) {
    for (const MenuItem& item : phone_.shell().MenuItems(menu)) {
      if (item.command == command && !item.submenu) return item.checked;
      if (item.submenu) {
        if (auto found = FindCheck(item.submenu, command)) return found;
      }
    }
    return std::nullopt;
  }

  test::LivePhone phone_;
  Platform platform_;
  std::unique_ptr<MainWindow> window_;
};

// A profile in force that was deleted: the main data file is read and is
// where the rules are saved; the deleted profile is not made again.
TEST_F(MainWindowTest, AMissingProfileGivesWayToTheMainDataFileWhichIsKept) {
  const std::u16string folder = test::kProgramFolder;
  // The data file holds a single blacklist entry, which is why both reads below count exactly one
  // number.
  test::WriteUtf16File(
      *platform_.files, folder + u"ringlyn.ini",
      {"I0", "D", "E", "F", "E", "B", "H1BlackList", "N|021555", "A0", "E", "End"});
  {
    // The inner scope ends AppSettings before the window starts, so the saved profile path, which
    // names a file that is never written, is what the window reads.
    AppSettings settings(platform_);
    settings.CurrentProfile = folder + u"profiles\\Gone.ini";
    settings.Save();
  }
  {
    MainWindow& main = Start();
    EXPECT_EQ(main.settings().CurrentProfile, folder + u"ringlyn.ini");
    ASSERT_NE(main.rules(), nullptr);
    EXPECT_EQ(main.rules()->blacklist().numbers.size(), 1u);  // read, not reset
    // Reset inside the scope so that main is not used after its window is gone; ending the window
    // is what writes the data file and the setting read back below.
    window_.reset();                                          // the program ends and saves
  }
  EXPECT_FALSE(platform_.files->FileExists(folder + u"profiles\\Gone.ini"));
  // A fresh RuleStore shows what ended up on disk, apart from the window's copy; LoadRules returns
  // 0 on success.
  RuleStore saved(*platform_.files);
  ASSERT_EQ(saved.LoadRules(folder + u"ringlyn.ini"), 0);
  EXPECT_EQ(saved.blacklist().numbers.size(), 1u);
  EXPECT_EQ(ReadString(*platform_.registry, Hive::CurrentUser, kSettingsKey, u"CurrentProfile"),
            folder + u"ringlyn.ini");
}

TEST_F(MainWindowTest, ComesUpOnThePhoneWithItsMenuBarAndLoadsInTheBackground) {
  MainWindow& main = Start();
  WindowSystem& windows = *platform_.windows;
  EXPECT_EQ(windows.FindWindow(kMainWindowClass, std::nullopt), main.window());
  EXPECT_EQ(windows.Text(main.window()), LoadString(40021));
  EXPECT_TRUE(windows.IsVisible(main.window()));
  EXPECT_EQ(windows.Foreground(), main.window());
  EXPECT_NE(windows.FindWindow(kMenuBarClass, std::nullopt), kNoWindow);
  // Without a rules file the main data file is in force, and named so.
  EXPECT_EQ(main.settings().CurrentProfile, std::u16string(test::kProgramFolder) + u"ringlyn.ini");
  EXPECT_EQ(main.content()->ModeTitle(), LoadString(40467));
  // Contacts and the start-up steps finish in the background, so they are polled rather than read
  // once.
  ASSERT_TRUE(test::WaitUntil([&] { return main.contactsLoaded() && main.startupDone(); }));
  // A phone without live telephony: the program runs without lines.
  EXPECT_EQ(main.openLines(), 0u);
  EXPECT_FALSE(main.radioPresent());
  // Captures the whole screen at the phone's size.
  EXPECT_TRUE(
      test::SaveBitmap(windows.GrabScreen(Rect::FromSize(0, 0, phone_.Width(), phone_.Height())),
                       test::ScreenshotPath("main-window.png")));
}

TEST_F(MainWindowTest, ASecondStartHandsItsViewToTheFirstAndEnds) {
  // Stands in for the real wait: each wait must be 500 ms, and the count shows how many attempts
  // were made.
  int sleeps = 0;
  const auto sleep = [&](int ms) {
    EXPECT_EQ(ms, 500);
    ++sleeps;
  };
  // The first handshake takes the mutex; first is kept for the rest of the test, and the next call
  // meets it still held.
  const Handshake first = SingleInstanceHandshake(platform_, kViewMain, sleep);
  ASSERT_EQ(first.result, HandshakeResult::First);
  // The mutex is held but the window is not there yet: five attempts of
  // two looks each, then the second start gives up.
  EXPECT_EQ(SingleInstanceHandshake(platform_, kViewContacts, sleep).result,
            HandshakeResult::Failed);
  EXPECT_EQ(sleeps, 5);

  // From here a window exists, so a later start can find it.
  MainWindow& main = Start();
  // Hidden so that the second start's hand-over can be seen as the window becoming visible again.
  main.Hide();
  ASSERT_FALSE(platform_.windows->IsVisible(main.window()));
  const Handshake second = SingleInstanceHandshake(platform_, kViewMain, sleep);
  EXPECT_EQ(second.result, HandshakeResult::Forwarded);
  // A start that forwards its view keeps no mutex.
  EXPECT_EQ(second.mutex, nullptr);
  // The hand-over arrives later, so visibility is polled.
  EXPECT_TRUE(test::WaitUntil([&] { return platform_.windows->IsVisible(main.window()); }));
}

TEST_F(MainWindowTest, ModeCommandsChangeTheModeTheTitleAndTheTrayIcon) {
  MainWindow& main = Start();
  // Set before Hide; the assertion checks that the tray icon is there once the window is hidden.
  main.settings().TrayIcon = 1;
  main.Hide();
  ASSERT_TRUE(main.trayIconAdded());
  // Samples one pixel of the first tray icon, or 0 when there is none; a change against the Normal
  // value shows the icon was redrawn.
  const auto trayPixel = [&] {
    const auto icons = phone_.shell().TrayIcons();
    return icons.empty() ? 0u : icons[0].image.At(2, 8);
  };
  const uint32_t normal = trayPixel();

  const struct {
    uint32_t command;
    CallMode mode;
    uint32_t title;
  } cases[] = {
      {kCmdModeRejectAll, CallMode::RejectAll, 40472},
      {kCmdModeAllSilent, CallMode::AllSilent, 40473},
      {kCmdModeNormal, CallMode::Normal, 40467},
  };
  for (const auto& c : cases) {
    Command(c.command);
    EXPECT_EQ(main.callMode(), c.mode) << c.command;
    EXPECT_EQ(main.content()->ModeTitle(), LoadString(c.title)) << c.command;
    // The popup message lets the window set its check marks before they are read.
    platform_.windows->Send(main.window(), wm::kInitMenuPopup, main.mainMenu(), 0);
    EXPECT_TRUE(Checked(main.mainMenu(), c.command)) << c.command;
    // AllSilent's icon is not compared; only RejectAll must differ from Normal, and Normal must
    // match it again.
    if (c.mode == CallMode::RejectAll) {
      EXPECT_NE(trayPixel(), normal);
    } else if (c.mode == CallMode::Normal) {
      EXPECT_EQ(trayPixel(), normal);
    }
  }
  // Without a radio the unavailable mode cannot be set: nothing changes.
  main.settings().HangupMode = 0;
  Command(kCmdUnavailableNotExist);
  EXPECT_EQ(main.settings().HangupMode, 0u);
  platform_.windows->Send(main.window(), wm::kInitMenuPopup, main.mainMenu(), 0);
  EXPECT_TRUE(Checked(main.mainMenu(), kCmdUnavailableBusy));
  EXPECT_FALSE(Checked(main.mainMenu(), kCmdUnavailableNotExist));
}

TEST_F(MainWindowTest, TheScheduleChangesTheModeOnTheUiThreadOnly) {
  MainWindow& main = Start();
  // The call from another thread is joined before the check, so the only thing left to apply the
  // change is the UI thread.
  std::thread worker([&] { main.SetCallMode(CallMode::AllSilent); });
  worker.join();
  EXPECT_EQ(main.callMode(), CallMode::Normal) << "pending until the UI thread runs";
  EXPECT_TRUE(test::WaitUntil([&] { return main.callMode() == CallMode::AllSilent; }));
  EXPECT_EQ(main.content()->ModeTitle(), LoadString(40473));

  // A command applies a pending change first.
  std::thread([&] { main.SetCallMode(CallMode::RejectAll); }).join();
  // Any command will do; the pending RejectAll is applied before it is handled.
  Command(kCmdExpand);
  EXPECT_EQ(main.callMode(), CallMode::RejectAll);
}

TEST_F(MainWindowTest, ProfilesAddedWhileRunningAreListedAndSwitchedTo) {
  MainWindow& main = Start();
  ASSERT_TRUE(
      CreateDirectories(*platform_.files, std::u16string(test::kProgramFolder) + u"profiles"));
  // The profile appears after the window has started, so listing it depends on the menu being
  // rebuilt when it opens.
  test::WriteUtf16File(*platform_.files,
                       std::u16string(test::kProgramFolder) + u"profiles\\Work.ini",
                       {"I3", "U", "H11Work rule", "E", "End"});
  // Opening the menu rebuilds the profile list from the folder.
  platform_.windows->Send(main.window(), wm::kInitMenuPopup, main.mainMenu(), 0);
  ASSERT_EQ(main.profileItems(), std::vector<std::u16string>{u"Work"});
  EXPECT_TRUE(Checked(main.mainMenu(), kCmdDefaultProfile));
  EXPECT_FALSE(Checked(main.mainMenu(), kCmdFirstProfile));

  Command(kCmdFirstProfile);
  EXPECT_EQ(main.settings().CurrentProfile,
            std::u16string(test::kProgramFolder) + u"profiles\\Work.ini");
  EXPECT_EQ(main.content()->ModeTitle(), u"Work");
  EXPECT_EQ(main.rules()->iconIndex(), 3);
  platform_.windows->Send(main.window(), wm::kInitMenuPopup, main.mainMenu(), 0);
  EXPECT_TRUE(Checked(main.mainMenu(), kCmdFirstProfile));
  EXPECT_FALSE(Checked(main.mainMenu(), kCmdDefaultProfile));

  // An item beyond the list is nobody's.
  Command(kCmdFirstProfile + 1);
  EXPECT_EQ(main.settings().CurrentProfile,
            std::u16string(test::kProgramFolder) + u"profiles\\Work.ini");
  // Going back to the main data file brings its mode title back.
  Command(kCmdDefaultProfile);
  EXPECT_EQ(main.content()->ModeTitle(), LoadString(40467));
}

TEST_F(MainWindowTest, ExitWaitsForActivationAfterASuppressionAndSavesTheRules) {
  MainWindow& main = Start();
  WindowSystem& windows = *platform_.windows;
  // After this message the next exit command is ignored, until an activation (wParam 1) comes in.
  windows.Send(main.window(), kExitSuppressMessage, 0, 0);
  Command(kCmdExit);
  EXPECT_TRUE(windows.IsWindow(main.window()));
  windows.Send(main.window(), wm::kActivate, 1, 0);
  Command(kCmdExit);
  EXPECT_FALSE(windows.IsWindow(main.window()));
  // The data file exists after the window is destroyed, written during exit.
  EXPECT_TRUE(platform_.files->FileExists(std::u16string(test::kProgramFolder) + u"ringlyn.ini"));
}

}  // namespace
}  // namespace orvane
