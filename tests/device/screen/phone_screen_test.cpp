/*
 * Tests the phone frame on the desktop. It covers the mapping from desktop keys to phone keys;
 * keyboard, on-screen keys and direction-pad clicks reaching the program's windows; display power;
 * the test-call dialog; screenshots; the home screen's missed calls and Start-menu shortcuts; and
 * pictures saved for a person to look at on two screen sizes. Most tests build a LivePhone.
 * QApplication::sendEvent delivers a Qt event before it returns, while the effects that travel
 * through the window manager are polled with WaitUntil.
 */
#include "device/screen/phone_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <filesystem>
#include <thread>

#include "base/text.h"
#include "device/screen/phone_frame.h"
#include "platform/shell.h"
#include "tests/device/screen/live_phone_fixture.h"

namespace orvane::device {
namespace {

using test::LivePhone;
using test::WaitUntil;

QPoint ScreenCentreInFrame(PhoneFrame& frame) {
  // Used as a pixel of FrameImage that lies in the middle of the phone's screen.
  return frame.screen()->geometry().center();
}

// --- Keys of the handset

TEST(PhoneFrameTest, DesktopKeysMapToThePhonesKeys) {
  // Each case pairs a desktop key and its modifiers with the phone key expected, and 0 means no
  // phone key. Keypad digits map like plain digits. With Control, T becomes Talk but 7 maps to
  // nothing.
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    uint8_t vk;
  } cases[] = {
      {Qt::Key_F1, Qt::NoModifier, wm::kVkSoft1},
      {Qt::Key_F2, Qt::NoModifier, wm::kVkSoft2},
      {Qt::Key_F3, Qt::NoModifier, wm::kVkTalk},
      {Qt::Key_T, Qt::ControlModifier, wm::kVkTalk},
      {Qt::Key_F4, Qt::NoModifier, wm::kVkEnd},
      {Qt::Key_Escape, Qt::NoModifier, wm::kVkEnd},
      {Qt::Key_Up, Qt::NoModifier, wm::kVkUp},
      {Qt::Key_Left, Qt::NoModifier, wm::kVkLeft},
      {Qt::Key_Return, Qt::NoModifier, wm::kVkReturn},
      {Qt::Key_Enter, Qt::KeypadModifier, wm::kVkReturn},
      {Qt::Key_7, Qt::NoModifier, '7'},
      {Qt::Key_0, Qt::KeypadModifier, '0'},
      {Qt::Key_Asterisk, Qt::NoModifier, wm::kVkStar},
      {Qt::Key_NumberSign, Qt::NoModifier, wm::kVkPound},
      {Qt::Key_Backspace, Qt::NoModifier, wm::kVkBack},
      {Qt::Key_T, Qt::NoModifier, 0},
      {Qt::Key_7, Qt::ControlModifier, 0},
      {Qt::Key_F5, Qt::NoModifier, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PhoneKeyOf(c.key, c.modifiers), c.vk) << "key " << c.key;
  }
}

TEST(PhoneFrameTest, KeyboardAndClickedKeysReachThePhone) {
  LivePhone p;
  // The window fills the work area and logs its messages, so the key messages it receives can be
  // counted.
  const WindowHandle w = p.Window(u"Ringlyn", p.app().WorkArea());
  std::vector<std::pair<uint8_t, bool>> talk;
  // Only Talk is recorded, together with whether the event was a press, which makes the count
  // below exact.
  p.phone().AddKeyHook([&](uint8_t vk, uint32_t flags) {
    if (vk != wm::kVkTalk) return false;
    talk.emplace_back(vk, !(flags & wm::kKeyEventKeyUp));
    return true;
  });
  PhoneFrame& frame = p.phone().frame();
  QKeyEvent down(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
  // The last argument marks this press as an auto-repeat. The hook must end with exactly two
  // entries, a press and then a release, so the repeat adds none.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier, QString(), true);
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_F3, Qt::NoModifier);
  QApplication::sendEvent(&frame, &down);
  QApplication::sendEvent(&frame, &repeat);
  QApplication::sendEvent(&frame, &up);
  ASSERT_TRUE(WaitUntil([&] { return talk.size() == 2; }));
  EXPECT_TRUE(talk[0].second);
  EXPECT_FALSE(talk[1].second);

  PhoneKey* five = nullptr;
  for (PhoneKey* key : frame.Keys()) {
    if (key->virtualKey() == '5') five = key;
  }
  ASSERT_NE(five, nullptr);
  // A click on the on-screen key gives a key-down and a key-up, so the test waits for the up.
  five->click();
  ASSERT_TRUE(WaitUntil([&] { return p.log().Count(wm::kKeyUpMessage) == 1; }));
  // wParam carries the virtual key, here the character code of '5'.
  EXPECT_EQ(p.log().For(w, wm::kKeyDownMessage).at(0).wParam, static_cast<uint64_t>('5'));

  DirectionPad* pad = frame.directionPad();
  const QPointF middle = QRectF(pad->rect()).center();
  // The middle of the pad is Return. Points 40% of the height above it or 40% of the width to its
  // right fall on Up and Right, and the corner (0, 0) is on no key.
  EXPECT_EQ(pad->KeyAt(middle), wm::kVkReturn);
  EXPECT_EQ(pad->KeyAt(middle + QPointF(0, -pad->height() * 0.4)), wm::kVkUp);
  EXPECT_EQ(pad->KeyAt(middle + QPointF(pad->width() * 0.4, 0)), wm::kVkRight);
  EXPECT_EQ(pad->KeyAt(QPointF(0, 0)), 0);
  QMouseEvent press(QEvent::MouseButtonPress, middle, pad->mapToGlobal(middle), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, middle, pad->mapToGlobal(middle), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(pad, &press);
  QApplication::sendEvent(pad, &release);
  // The earlier click on '5' made the first key-up, so a second one means the pad press went
  // through, and the second key-down must be Return.
  ASSERT_TRUE(WaitUntil([&] { return p.log().Count(wm::kKeyUpMessage) == 2; }));
  EXPECT_EQ(p.log().Of(wm::kKeyDownMessage).at(1).wParam, wm::kVkReturn);
}

// --- Display power, test calls, screenshots

TEST(PhoneFrameTest, DisplayOffShowsBlackButTheScreenKeepsItsPicture) {
  LivePhone p;
  PhoneFrame& frame = p.phone().frame();
  const QPoint centre = ScreenCentreInFrame(frame);
  // With the display on, the frame shows the screen's picture at its centre, which is not black.
  EXPECT_NE(p.phone().FrameImage().pixel(centre) & 0xFFFFFF, 0u);
  // The call is made from another thread, and the frame may change only after the call returns, so
  // the test polls for it.
  std::thread power([&] { p.phone().SetDisplayOn(false); });
  power.join();
  ASSERT_TRUE(WaitUntil([&] { return !frame.DisplayOn(); }));
  EXPECT_EQ(p.phone().FrameImage().pixel(centre) & 0xFFFFFF, 0u);
  // Screenshot reads what the windows drew, not the frame, so it stays non-black while the display
  // is off.
  const QImage screen = p.phone().Screenshot();
  EXPECT_NE(screen.pixel(screen.width() / 2, screen.height() / 2) & 0xFFFFFF, 0u)
      << "a screen copy still shows what the windows drew";
  // Called on the test thread, the change is checked with no wait.
  p.phone().SetDisplayOn(true);
  EXPECT_NE(p.phone().FrameImage().pixel(centre) & 0xFFFFFF, 0u);
}

TEST(PhoneFrameTest, RingATestCallFromTheMenu) {
  LivePhone p;
  PhoneFrame& frame = p.phone().frame();
  std::vector<TestCall> rung;
  TestCallDialog* dialog = frame.OpenTestCallDialog();
  dialog->SetNumber(QStringLiteral("13800138000"));
  dialog->accept();
  // The first dialog was accepted before any ring handler was set, so nothing was recorded.
  EXPECT_TRUE(rung.empty()) << "no handler, no call";
  p.phone().SetRingHandler([&](const TestCall& call) { rung.push_back(call); });
  dialog = frame.OpenTestCallDialog();
  // Letters cannot ring, a leading '+' with digits can, and an empty number can ring only when it
  // is withheld.
  dialog->SetNumber(QStringLiteral("abc"));
  EXPECT_FALSE(dialog->CanRing());
  dialog->SetNumber(QStringLiteral("+8613800138000"));
  EXPECT_TRUE(dialog->CanRing());
  dialog->accept();
  dialog = frame.OpenTestCallDialog();
  dialog->SetNumber(QString());
  EXPECT_FALSE(dialog->CanRing());
  dialog->SetWithheld(true);
  EXPECT_TRUE(dialog->CanRing());
  dialog->accept();
  // Only the second and third dialogs were accepted after the handler was set.
  ASSERT_EQ(rung.size(), 2u);
  EXPECT_EQ(rung[0].number, u"+8613800138000");
  EXPECT_FALSE(rung[0].withheld);
  EXPECT_TRUE(rung[1].withheld);
  EXPECT_TRUE(rung[1].number.empty());
}

// Enter in the test-call dialog rings (Ring is the default button), as a
// user types the number and presses Enter; Escape cancels.
TEST(PhoneFrameTest, EnterInTheTestCallDialogRingsTheCall) {
  LivePhone p;
  std::vector<TestCall> rung;
  p.phone().SetRingHandler([&](const TestCall& call) { rung.push_back(call); });
  // Sends a press and then a release to one widget; each sendEvent is handled before it returns.
  const auto type = [](QWidget* to, int key, const QString& text = {}) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &down);
    QApplication::sendEvent(to, &up);
  };
  // Both rounds type the same number. The first ends with Return and the second with Escape.
  for (const bool enter : {true, false}) {
    TestCallDialog* dialog = p.phone().frame().OpenTestCallDialog();
    // The dialog may not be on the screen yet when OpenTestCallDialog returns.
    ASSERT_TRUE(WaitUntil([&] { return dialog->isVisible(); }));
    // The number field, where the dialog opens with the cursor.
    QWidget* focus = dialog->findChild<QLineEdit*>();
    ASSERT_NE(focus, nullptr);
    for (const QChar digit : QStringLiteral("13800138000")) {
      // Qt numbers Key_0 to Key_9 in sequence, so adding the digit's value gives that digit's key.
      type(focus, Qt::Key_0 + digit.digitValue(), digit);
    }
    ASSERT_TRUE(dialog->CanRing());
    bool finished = false;
    int result = -1;
    // The connection is made before the closing key is sent, so the finished signal cannot be
    // missed.
    QObject::connect(dialog, &QDialog::finished, [&](int r) {
      finished = true;
      result = r;
    });
    type(focus, enter ? Qt::Key_Return : Qt::Key_Escape);
    ASSERT_TRUE(WaitUntil([&] { return finished; }));
    EXPECT_EQ(result, enter ? QDialog::Accepted : QDialog::Rejected);
  }
  // Only the Return round rang. The Escape round closed the dialog without a call.
  ASSERT_EQ(rung.size(), 1u);
  EXPECT_EQ(rung[0].number, u"13800138000");
}

TEST(PhoneFrameTest, ScreenshotSavesWhatTheScreenShows) {
  LivePhone p;
  // The window covers rows 26 to 319 across the full 240-pixel width, so (120, 200) lies inside
  // it.
  p.Window(u"Red", Rect::FromSize(0, 26, 240, 294), 0xFF0000);
  const std::string path = test::ScreenshotPath("screenshot-check.png");
  ASSERT_TRUE(p.phone().frame().SaveScreenshot(QString::fromStdString(path)));
  QImage saved(QString::fromStdString(path));
  // The saved picture has the size of the screen, not of the frame around it.
  ASSERT_EQ(saved.size(), QSize(240, 320));
  EXPECT_EQ(saved.pixel(120, 200) & 0xFFFFFF, 0xFF0000u);
  std::filesystem::remove(path);
}

TEST(HomeScreenTest, MissedCallsComeFromThePhonesState) {
  LivePhone p;
  Registry& registry = p.device().registry();
  // With no state key present, the count reads 0.
  EXPECT_EQ(MissedCallCount(registry), 0u);
  registry.CreateKey(Hive::CurrentUser, u"System\\State\\Phone", nullptr);
  WriteDword(registry, Hive::CurrentUser, u"System\\State\\Phone", u"Missed Call Count", 3);
  EXPECT_EQ(MissedCallCount(registry), 3u);
  // At start the home window exists and is in front.
  EXPECT_EQ(p.app().ClassName(p.phone().HomeWindow()), kHomeScreenClass);
  EXPECT_EQ(p.app().Foreground(), p.phone().HomeWindow());
}

TEST(HomeScreenTest, ShortcutTargetsSplitIntoProgramAndArguments) {
  const struct {
    std::u16string target, path, arguments;
  } cases[] = {
      {u"\"\\Program Files\\Orvane\\Orvane.exe\"", u"\\Program Files\\Orvane\\Orvane.exe", u""},
      {u"\"\\Program Files\\Orvane\\Orvane.exe\" -contact", u"\\Program Files\\Orvane\\Orvane.exe",
       u"-contact"},
      {u"\\Windows\\cprog.exe -x y", u"\\Windows\\cprog.exe", u"-x y"},
      {u"\"\\Windows\\open ended", u"\\Windows\\open ended", u""},
      {u"", u"", u""},
  };
  // The cases cover a quoted path alone, a quoted path followed by arguments, an unquoted target
  // split at its first space, an unclosed quote whose rest becomes the path, and an empty target.
  for (const auto& c : cases) {
    const HomeShortcut split = SplitShortcutTarget(c.target);
    EXPECT_EQ(split.path, c.path) << ToUtf8(c.target);
    EXPECT_EQ(split.arguments, c.arguments) << ToUtf8(c.target);
  }
}

// --- Pictures for a person to look at

class PhoneScreenshots : public ::testing::TestWithParam<ScreenSize> {};

// Each test of the suite runs at 240x320 and at 480x640, named by SizeName, for example "240x320".
INSTANTIATE_TEST_SUITE_P(BothScreens, PhoneScreenshots,
                         ::testing::Values(ScreenSize{240, 320}, ScreenSize{480, 640}),
                         [](const auto& info) { return test::SizeName(info.param); });

// A small round tray picture.
Bitmap TrayPicture(int size) {
  Bitmap b;
  b.width = b.height = size;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // dx and dy are doubled offsets from the centre, so the centre lies between pixels. For size
      // 16 they take the odd values -15 to 15.
      const int dx = 2 * x - size + 1;
      const int dy = 2 * y - size + 1;
      // For size 16, a pixel is inside when dx^2 + dy^2 <= 225 and on the ring when the sum is >=
      // 100. Corner (0, 0) gives 450, which is transparent; (1, 7) gives 169 + 1 = 170, which is
      // ring; (8, 8) gives 2, which is the fill.
      const bool inside = dx * dx + dy * dy <= (size - 1) * (size - 1);
      const bool ring = dx * dx + dy * dy >= (size - 6) * (size - 6);
      // Pixels are pushed row by row, so the pixel (x, y) is at index y * size + x.
      b.pixels.push_back(!inside ? 0x00000000u : ring ? 0xFFFFFFFFu : 0xFFF29A1Cu);
    }
  }
  return b;
}

TEST_P(PhoneScreenshots, HomeMenuAndMessageBox) {
  LivePhone p(GetParam());
  const std::string size = test::SizeName(GetParam());
  Registry& registry = p.device().registry();
  registry.CreateKey(Hive::CurrentUser, u"System\\State\\Phone", nullptr);
  WriteDword(registry, Hive::CurrentUser, u"System\\State\\Phone", u"Missed Call Count", 2);
  // Queued window-manager work runs before the picture is taken.
  p.manager().ProcessPending();
  ASSERT_TRUE(p.phone().SaveScreenshot(test::ScreenshotPath("home-" + size + ".png")));
  ASSERT_TRUE(p.phone().FrameImage().save(
      QString::fromStdString(test::ScreenshotPath("frame-home-" + size + ".png"))));

  auto* content = new QLabel(QStringLiteral("  来电通 Ringlyn\n  Rules, contacts, calls"));
  content->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  content->setFont(p.phone().theme().Font(14));
  content->setAutoFillBackground(true);
  WindowSpec spec;
  spec.className = u"Ringlyn";
  spec.title = u"Ringlyn";
  spec.style = wm::kStyleVisible | wm::kStyleCaption;
  spec.rect = p.app().WorkArea();
  const WindowHandle main = p.app().CreateWindow(spec, content, p.log().Procedure());
  p.shell().InitDialog(main, kInitDialogDoneButton | kInitDialogSizeFullScreen);
  MenuItem separator;
  separator.separator = true;
  const MenuHandle modes = p.shell().CreateMenu(
      {{40472, u"Normal", false, true}, {40473, u"Reject all"}, {40474, u"All silent"}});
  const MenuHandle menu = p.shell().CreateMenu({{40183, u"Call history"},
                                                {40418, u"Contacts 联系人"},
                                                {0, u"Mode", false, false, false, modes},
                                                separator,
                                                {40486, u"Fake call", false, false, true},
                                                {40006, u"Exit"}});
  // The menu bar gets "Hide" with command 1, and "Menu", which opens the menu built above.
  p.shell().CreateMenuBar(main, {u"Hide", 1}, {u"Menu", 0, menu});
  p.shell().AddTrayIcon({main, 1, 1274, TrayPicture(16), u"Ringlyn"});

  p.Press(wm::kVkSoft2);
  p.Press(wm::kVkDown);
  p.Press(wm::kVkDown);
  p.Press(wm::kVkRight);
  bool shot = false;
  // The picture and the End key that closes the menu both come from a timer. The test then waits
  // until both have happened and the menu is no longer being tracked.
  QTimer::singleShot(50, [&] {
    p.manager().ProcessPending();
    shot = p.phone().SaveScreenshot(test::ScreenshotPath("menu-" + size + ".png")) &&
           p.phone().FrameImage().save(
               QString::fromStdString(test::ScreenshotPath("frame-menu-" + size + ".png")));
    p.Press(wm::kVkEnd);
  });
  ASSERT_TRUE(WaitUntil([&] { return shot && !p.shell().IsTrackingMenu(); }));

  // MessageBox returns only with an answer, so the picture and the answering key must come from a
  // timer that fires while it waits. Soft1 gives kAnswerYes.
  QTimer::singleShot(50, [&] {
    p.manager().ProcessPending();
    shot = p.phone().SaveScreenshot(test::ScreenshotPath("messagebox-" + size + ".png")) &&
           p.phone().FrameImage().save(
               QString::fromStdString(test::ScreenshotPath("frame-messagebox-" + size + ".png")));
    p.Press(wm::kVkSoft1);
  });
  // The timer fires only from an event loop, so resetting shot here, before MessageBox starts
  // waiting, cannot overwrite the timer's result.
  shot = false;
  EXPECT_EQ(
      p.shell().MessageBox(main, u"Удалить: Правило 1?\nThe rule and its actions are removed.",
                           u"Warning", kMessageBoxYesNo | kMessageBoxIconWarning),
      kAnswerYes);
  EXPECT_TRUE(shot);
}

}  // namespace
}  // namespace orvane::device

namespace orvane::device {
namespace {

// The home screen lists the Start menu's shortcuts (its folder and its
// Programs folder, by name); a tap on one starts its program.
TEST_P(PhoneScreenshots, TheHomeScreenStartsTheStartMenusPrograms) {
  LivePhone p(GetParam());
  FileSystem& files = p.device().device().files();
  // The shortcuts sit in the Start Menu folder and in its Programs subfolder, and both are
  // expected on the home screen.
  ASSERT_TRUE(CreateShortcut(files, u"\\Windows\\Start Menu\\Orvane.lnk",
                             u"\"\\Program Files\\Orvane\\Orvane.exe\""));
  ASSERT_TRUE(CreateShortcut(files, u"\\Windows\\Start Menu\\Programs\\Contacts.lnk",
                             u"\"\\Program Files\\Orvane\\Orvane.exe\" -contact"));
  ASSERT_TRUE(CreateShortcut(files, u"\\Windows\\Start Menu\\Programs\\Phone.lnk",
                             u"\\Windows\\cprog.exe"));
  std::vector<std::pair<std::u16string, std::u16string>> started;
  // The launcher records each start instead of running a program, and returns true to report
  // success.
  p.phone().SetLauncher([&](std::u16string_view path, std::u16string_view arguments) {
    started.emplace_back(path, arguments);
    return true;
  });
  // A window in front; End (here the start button's handler) brings the home screen.
  p.Window(u"Other", p.app().WorkArea());
  // ShowHome puts the home screen over the "Other" window.
  p.phone().ShowHome();
  const std::vector<WindowHandle> tiles = p.phone().ShortcutWindows();
  ASSERT_EQ(tiles.size(), 3u);
  std::vector<std::u16string> names;
  for (WindowHandle tile : tiles) {
    names.push_back(p.app().Text(tile));
    EXPECT_EQ(p.app().ClassName(tile), kHomeShortcutClass);
    EXPECT_EQ(p.app().Parent(tile), p.phone().HomeWindow());
    const Rect rect = p.app().WindowRect(tile);
    EXPECT_LE(rect.bottom, GetParam().height) << "the tile lies on the screen";
  }
  // Orvane, from the Start Menu folder, sits between the two Programs shortcuts, so the two
  // folders are merged into one list.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Contacts", u"Orvane", u"Phone"}));
  p.manager().ProcessPending();
  ASSERT_TRUE(p.phone().SaveScreenshot(
      test::ScreenshotPath("home-shortcuts-" + test::SizeName(GetParam()) + ".png")));

  const Rect contacts = p.app().WindowRect(tiles[0]);
  const Rect orvane = p.app().WindowRect(tiles[1]);
  // Orvane is tapped before Contacts, so started[0] is Orvane with no arguments, and Contacts
  // comes second with "-contact".
  p.manager().QueueTap({(orvane.left + orvane.right) / 2, (orvane.top + orvane.bottom) / 2});
  p.manager().QueueTap(
      {(contacts.left + contacts.right) / 2, (contacts.top + contacts.bottom) / 2});
  ASSERT_TRUE(WaitUntil([&] { return started.size() == 2; }));
  EXPECT_EQ(started[0].first, u"\\Program Files\\Orvane\\Orvane.exe");
  EXPECT_EQ(started[0].second, u"");
  EXPECT_EQ(started[1].second, u"-contact");

  // A shortcut removed leaves the home screen.
  ASSERT_TRUE(files.DeleteFile(u"\\Windows\\Start Menu\\Programs\\Phone.lnk"));
  // RefreshShortcuts reads the folders again. The deleted shortcut's tile is destroyed, not just
  // hidden.
  EXPECT_EQ(p.phone().RefreshShortcuts().size(), 2u);
  EXPECT_EQ(p.phone().ShortcutWindows().size(), 2u);
  EXPECT_FALSE(p.app().IsWindow(tiles[2]));
}

}  // namespace
}  // namespace orvane::device
