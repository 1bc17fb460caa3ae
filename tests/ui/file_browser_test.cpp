// The file and folder browser on a live phone: walking folders by keys and
// taps, choosing a file, folder mode, Cancel, the shared folder, and a
// browse button putting its choice into its edit.
#include <gtest/gtest.h>

#include <QImage>
#include <QTreeView>
#include <algorithm>

#include "device/screen/control_inspector.h"
#include "tests/ui/dialog_driver.h"
#include "ui/browser_rows.h"
#include "ui/file_browser.h"
#include "ui/options_dialog.h"

namespace orvane {
namespace {

using device::ControlState;

// Runs over two screen sizes. The constructor builds folders and files of known sizes, then resets
// the browser's remembered folder to the root.
class FileBrowserTest : public ::testing::TestWithParam<ScreenSize> {
 protected:
  FileBrowserTest() : phone_(GetParam()), platform_(test::ScreenPlatform(phone_)) {
    FileSystem& files = phone_.device().files();
    EXPECT_TRUE(CreateDirectories(files, u"\\My Documents\\Ring Tones"));
    EXPECT_TRUE(CreateDirectories(files, u"\\Storage Card\\Music"));
    // Listed sizes come from these byte counts: 3000 bytes shows as 2.9KB (3000/1024 ≈ 2.93) and
    // 1024 as 1024B. The .txt file and the extensionless readme never appear under the filters
    // used.
    Put(u"\\My Documents\\Ring Tones\\bell.wav", 3000);
    Put(u"\\My Documents\\Ring Tones\\old.WAV", 1024);
    Put(u"\\My Documents\\Ring Tones\\notes.txt", 10);
    Put(u"\\My Documents\\readme", 10);
    BrowserFolder() = u"\\";
  }
  void Put(std::u16string_view path, size_t size) {
    const std::string bytes(size, 'x');
    ASSERT_TRUE(WriteFileAtomically(phone_.device().files(), path, bytes.data(), bytes.size()));
  }
  // Finds the browser by its window class and returns its list's state. If the list is missing, a
  // failure is recorded and an empty state comes back.
  ControlState List() {
    const WindowHandle browser = phone_.app().FindWindow(u"Dialog", std::nullopt);
    for (const ControlState& c : device::InspectControls(phone_.manager().Widget(browser))) {
      if (c.id == kBrowserList) return c;
    }
    ADD_FAILURE() << "no browser list";
    return {};
  }
  QWidget* Browser() {
    return phone_.manager().Widget(phone_.app().FindWindow(u"Dialog", std::nullopt));
  }

  test::LivePhone phone_;
  Platform platform_;
};

// At the root the list shows folders and no ".." row, and Return enters the selected folder. In
// Ring Tones old.WAV is listed before bell.wav, and Up and Down wrap at the ends. The ".wav"
// filter matches old.WAV despite its case.
TEST_P(FileBrowserTest, KeysWalkIntoAFolderAndChooseAFile) {
  std::u16string chosen;
  test::Script(
      phone_.manager(),
      {[&] {
         const ControlState list = List();
         // Folders at the root, no way up.
         EXPECT_NE(std::find(list.rows.begin(), list.rows.end(), u"My Documents\tПапка"),
                   list.rows.end());
         EXPECT_EQ(std::find(list.rows.begin(), list.rows.end(), u".."), list.rows.end());
         EXPECT_EQ(list.current, 0);
         // The tests treat an empty string from ChooseEntry as success.
         EXPECT_EQ(device::ChooseEntry(Browser(), kBrowserList, u"My Documents"), "");
         phone_.Press(wm::kVkReturn);  // into My Documents
       },
       [&] {
         EXPECT_EQ(BrowserFolder(), u"\\My Documents\\");
         EXPECT_EQ(List().rows, (std::vector<std::u16string>{u"..", u"Ring Tones\tПапка"}));
         phone_.Press(wm::kVkDown);
         phone_.Press(wm::kVkReturn);
       },
       [&] {
         EXPECT_EQ(List().rows,
                   (std::vector<std::u16string>{u"..", u"old.WAV\t1024B", u"bell.wav\t2.9KB"}));
         phone_.Press(wm::kVkUp);  // wraps to the last row
       },
       [&] {
         EXPECT_EQ(List().current, 2);
         test::SaveScreen(phone_, "browser_" + test::SizeName(GetParam()) + ".png");
         phone_.Press(wm::kVkDown);  // wraps to the first
       },
       [&] {
         EXPECT_EQ(List().current, 0);
         phone_.Press(wm::kVkSoft1);  // OK on ".." does nothing
       },
       [&] {
         EXPECT_EQ(List().rows.size(), 3u);
         // The entry is given as "1", which here selects the second row, old.WAV, the path checked
         // below.
         EXPECT_EQ(device::ChooseEntry(Browser(), kBrowserList, u"1"), "");
         phone_.Press(wm::kVkSoft1);  // OK on a file chooses it
       }});
  // BrowseForFile runs the browser's own loop, in which the scripted steps run, and returns 1 once
  // a file is chosen.
  EXPECT_EQ(BrowseForFile(platform_, kNoWindow, u".wav;.wma;.mid;.mp3", &chosen), 1);
  EXPECT_EQ(chosen, u"\\My Documents\\Ring Tones\\old.WAV");
}

TEST_P(FileBrowserTest, ATapOnAFileChoosesItAndCancelKeepsTheFolder) {
  // A folder with no matching files lists only "..".
  BrowserFolder() = u"\\Storage Card\\Music\\";  // the last browse ended here
  std::u16string chosen;
  test::Script(phone_.manager(), {[&] {
                                    EXPECT_EQ(List().rows, std::vector<std::u16string>{u".."});
                                    phone_.Press(wm::kVkReturn);  // up to Storage Card
                                  },
                                  [&] {
                                    EXPECT_EQ(BrowserFolder(), u"\\Storage Card\\");
                                    phone_.Press(wm::kVkSoft2);
                                  }});
  // Soft2 cancels, and BrowseForFile returns 0.
  EXPECT_EQ(BrowseForFile(platform_, kNoWindow, u".wav", &chosen), 0);
  // Cancel still leaves the remembered folder where the walk ended.
  EXPECT_EQ(BrowserFolder(), u"\\Storage Card\\");

  BrowserFolder() = u"\\My Documents\\Ring Tones\\";
  test::Script(phone_.manager(), {[&] {
                 auto* tree = Browser()->findChild<QTreeView*>();
                 ASSERT_NE(tree, nullptr);
                 // Row 2 is bell.wav, after ".." and old.WAV. Its centre is mapped into the screen
                 // widget's coordinates, since taps are queued against the whole screen.
                 const QRect row = tree->visualRect(tree->model()->index(2, 0));
                 const QPoint at =
                     tree->viewport()->mapTo(phone_.manager().ScreenWidget(), row.center());
                 phone_.manager().QueueTap({at.x(), at.y()});
               }});
  EXPECT_EQ(BrowseForFile(platform_, kNoWindow, u".wav", &chosen), 1);
  EXPECT_EQ(chosen, u"\\My Documents\\Ring Tones\\bell.wav");
}

// A start folder that does not exist falls back to the root. In folder mode, OK returns the folder
// shown even while a subfolder row is selected.
TEST_P(FileBrowserTest, FolderModeReturnsTheFolderShown) {
  std::u16string folder = u"\\Missing\\";
  test::Script(phone_.manager(),
               {[&] {
                  EXPECT_EQ(BrowserFolder(), u"\\");  // a missing start folder
                  EXPECT_EQ(device::ChooseEntry(Browser(), kBrowserList, u"Storage Card"), "");
                  phone_.Press(wm::kVkReturn);
                },
                [&] {
                  EXPECT_EQ(List().rows, (std::vector<std::u16string>{u"..", u"Music\tПапка"}));
                  EXPECT_EQ(device::ChooseEntry(Browser(), kBrowserList, u"1"), "");
                  phone_.Press(wm::kVkSoft1);  // the folder shown, not the one selected
                }});
  EXPECT_EQ(BrowseForFolder(platform_, kNoWindow, &folder), 1);
  EXPECT_EQ(folder, u"\\Storage Card\\");
}

TEST_P(FileBrowserTest, ABrowseButtonPutsTheChoiceIntoItsEdit) {
  // Saves a real PNG into My Documents so the browser has a file to list there.
  QImage face(40, 30, QImage::Format_RGB32);
  face.fill(Qt::darkCyan);
  face.save(
      QString::fromStdString((phone_.device().root() / "My Documents" / "face.png").string()));
  AppSettings settings(platform_);
  OptionsDialog options(platform_, settings);
  // The browser is taken to be up whenever the foreground window is not the options dialog.
  const auto inBrowser = [&] { return phone_.app().Foreground() != options.window(); };
  test::Script(phone_.manager(),
               {[&] {
                  QWidget* s = phone_.manager().Widget(options.window());
                  // The default photo's browse button opens the browser (queued: it
                  // runs a loop of its own).
                  phone_.manager().AfterQueuedInput([s] { device::PressControl(s, 1030); });
                },
                test::When(inBrowser,
                           [&] {
                             EXPECT_EQ(
                                 device::ChooseEntry(Browser(), kBrowserList, u"My Documents"), "");
                             phone_.Press(wm::kVkReturn);
                           }),
                [&] {
                  EXPECT_EQ(device::ChooseEntry(Browser(), kBrowserList, u"face.png"), "");
                  phone_.Press(wm::kVkReturn);
                },
                // Once the browser's loop has returned its choice.
                test::When([&] { return !inBrowser() && !options.Text(1171).empty(); },
                           [&] {
                             // The edit is checked only after the browser's loop has returned,
                             // because the When condition above waits for that.
                             EXPECT_EQ(options.Text(1171), u"\\My Documents\\face.png");
                             phone_.Press(wm::kVkSoft2);
                           })});
  // Soft2 closes the options dialog, and Run returns 0.
  EXPECT_EQ(options.Run(kNoWindow), 0);
}

// Each instance takes its name from the screen size, which also names its screenshot.
INSTANTIATE_TEST_SUITE_P(Screens, FileBrowserTest,
                         ::testing::Values(ScreenSize{240, 320}, ScreenSize{480, 640}),
                         [](const auto& info) { return test::SizeName(info.param); });

}  // namespace
}  // namespace orvane
