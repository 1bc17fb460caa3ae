/*
 * Exercises the phone shell through a live phone fixture: the task bar, tray icons, pop-up menus,
 * menu bars with soft keys, full-screen requests, dialog setup, message boxes and program
 * launching. Each test builds a LivePhone and creates plain windows through it. It then drives the
 * shell with direct calls, simulated key presses or taps, and checks the outcome through window
 * queries, screen grabs and the message log. Keys pressed before a blocking call such as
 * TrackPopupMenu or MessageBox are consumed by that call's loop. QTimer::singleShot(0, ...)
 * callbacks run inside that loop, so they can inspect the open menu or box before closing it,
 * while WaitUntil polls for messages that are posted and arrive later.
 */
#include "device/screen/screen_shell.h"

#include <gtest/gtest.h>

#include "tests/device/screen/screen_test_support.h"

#include <QTimer>
#include <atomic>
#include <thread>

#include "device/screen/popup_menu_widget.h"
#include "device/screen/task_bar.h"
#include "tests/device/screen/live_phone_fixture.h"

namespace orvane::device {
namespace {

using test::LivePhone;
using test::WaitUntil;

// Message number handed to the tray icon as its callback; the log is searched by this value to
// find the taps forwarded to the owner.
constexpr uint32_t kTrayMessage = 1274;

// Square bitmap whose pixels all hold one ARGB value; for example, size 16 gives 256 pixels.
Bitmap Filled(int size, uint32_t argb) {
  Bitmap b;
  b.width = b.height = size;
  b.pixels.assign(static_cast<size_t>(size * size), argb);
  return b;
}

// The bounding box of the pixels of one colour inside a rectangle.
std::optional<Rect> FindColour(LivePhone& p, const Rect& area, uint32_t rgb) {
  const Bitmap b = p.app().GrabScreen(area);
  // The box starts inverted (left = width, top = height, right = bottom = -1), so the first match
  // sets every edge through min/max, and right stays negative only when nothing matched.
  Rect box{b.width, b.height, -1, -1};
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) {
      // Alpha is masked off so only RGB is compared; for example, 0xFF0000FF & 0xFFFFFF gives
      // 0x0000FF, the blue searched for later.
      if ((b.At(x, y) & 0xFFFFFF) != rgb) continue;
      // Right and bottom are exclusive, hence the +1: a single match at (3,5) gives {3,5,4,6}.
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
             std::max(box.bottom, y + 1)};
    }
  }
  if (box.right < 0) return std::nullopt;
  // The grab is in area-local coordinates, so the area's origin is added back to get screen
  // coordinates.
  return Rect{box.left + area.left, box.top + area.top, box.right + area.left,
              box.bottom + area.top};
}

// Integer midpoint; for example, {0,0,16,16} gives (8,8).
Point Centre(const Rect& r) {
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class ScreenSizes : public ::testing::TestWithParam<ScreenSize> {};

// Runs every ScreenSizes test at 240×320 and 480×640, naming each instance with SizeName.
INSTANTIATE_TEST_SUITE_P(BothScreens, ScreenSizes,
                         ::testing::Values(ScreenSize{240, 320}, ScreenSize{480, 640}),
                         [](const auto& info) { return test::SizeName(info.param); });

// --- The task bar and the screen

TEST_P(ScreenSizes, TaskBarRunsAcrossTheTopAboveEveryWindow) {
  LivePhone p(GetParam());
  // Px scales a base-screen length to the current screen: 26 becomes 52 at double width, matching
  // 96 versus 192 pixels per inch below.
  const int bar = p.Px(kTaskBarHeight);
  EXPECT_EQ(bar, GetParam().width == 240 ? 26 : 52);
  const WindowHandle taskBar = p.shell().TaskBarWindow();
  EXPECT_EQ(p.app().FindWindow(kTaskBarClass, std::nullopt), taskBar);
  EXPECT_EQ(p.app().WindowRect(taskBar), Rect::FromSize(0, 0, p.Width(), bar));
  EXPECT_TRUE(p.app().ExStyle(taskBar) & wm::kExStyleTopMost);
  // The work area begins right under the bar and runs to the screen's bottom.
  EXPECT_EQ(p.app().WorkArea(), (Rect{0, bar, p.Width(), p.Height()}));
  EXPECT_EQ(p.app().PixelsPerInch(), GetParam().width == 240 ? 96 : 192);

  // A red window covers the whole screen, including where the bar sits.
  p.Window(u"Red", Rect::FromSize(0, 0, p.Width(), p.Height()), test::kRed);
  // Two rows straddle the bar's lower edge: row 0 is the bar's last row and must hide the red
  // window, while row 1 must show red.
  const Bitmap rows = p.app().GrabScreen(Rect::FromSize(0, bar - 1, p.Width(), 2));
  for (int x = 0; x < p.Width(); ++x) {
    ASSERT_NE(rows.At(x, 0) & 0xFFFFFF, test::kRed) << "the bar's last row, x " << x;
    ASSERT_EQ(rows.At(x, 1) & 0xFFFFFF, test::kRed) << "the first row below the bar, x " << x;
  }
  // No window follows the home window in z-order.
  EXPECT_EQ(p.app().GetWindow(p.phone().HomeWindow(), WindowRelation::Next), kNoWindow)
      << "the home screen lies at the bottom";
}

TEST(TaskBarTest, ClockFollowsThePhonesClock) {
  LivePhone p;
  const WindowHandle taskBar = p.shell().TaskBarWindow();
  auto* bar = dynamic_cast<TaskBar*>(p.manager().Widget(taskBar));
  ASSERT_NE(bar, nullptr);
  // The fixture's clock starts at 09:00; advancing 67 minutes (4,020,000 ms) must change the text
  // to 10:07, so the clock text follows the device clock.
  EXPECT_EQ(bar->ClockText(), QStringLiteral("09:00"));
  p.device().clock().Advance((60 + 7) * 60 * 1000);
  EXPECT_EQ(bar->ClockText(), QStringLiteral("10:07"));
}

TEST(TaskBarTest, StatusShowsWhatTheNetworkSays) {
  LivePhone p;
  TaskBarStatus status;
  status.radioOn = false;
  // The provider captures status by reference, so later edits are seen whenever the shell asks
  // again.
  p.phone().status().SetProvider([&] { return status; });
  EXPECT_FALSE(p.phone().status().Current().radioOn);
  const Bitmap flight = p.app().GrabScreen(Rect::FromSize(0, 0, p.Width(), 26));
  status.radioOn = true;
  status.registered = false;
  // Changed makes the shell query the provider again, and ProcessPending flushes the repaint
  // before the second grab.
  p.phone().status().Changed();
  p.manager().ProcessPending();
  const Bitmap searching = p.app().GrabScreen(Rect::FromSize(0, 0, p.Width(), 26));
  // Only checks that the two drawings differ, not what either looks like.
  EXPECT_NE(flight.pixels, searching.pixels);
}

TEST(TaskBarTest, StartButtonBringsTheHomeScreen) {
  LivePhone p;
  const WindowHandle w = p.Window(u"Ringlyn", p.app().WorkArea());
  EXPECT_EQ(p.app().Foreground(), w);
  // Px(12), Px(13) lands near the bar's left end; the switch to the home screen happens later,
  // hence the wait.
  p.manager().Tap({p.Px(12), p.Px(13)});
  EXPECT_TRUE(WaitUntil([&] { return p.app().Foreground() == p.phone().HomeWindow(); }));
}

// --- Tray icons

TEST(TrayTest, TapAndDoubleTapReachTheOwner) {
  LivePhone p;
  const WindowHandle owner = p.Window(u"Ringlyn", p.app().WorkArea());
  // Owner, id 7, callback message, a red 16-pixel image and tip text.
  TrayIcon icon{owner, 7, kTrayMessage, Filled(16, 0xFFFF0000), u"Orvane"};
  EXPECT_TRUE(p.shell().AddTrayIcon(icon));
  // Icons are keyed by owner and id, so an identical second add fails.
  EXPECT_FALSE(p.shell().AddTrayIcon(icon)) << "one icon per owner and id";
  // 0x42 was never created as a window, so the add is refused.
  EXPECT_FALSE(p.shell().AddTrayIcon({0x42, 1, 1, {}, {}})) << "the owner must be a window";
  TrayIcon unknown = icon;
  unknown.id = 8;
  // Only id 7 exists, so modifying or deleting id 8 fails and the list keeps exactly one icon.
  EXPECT_FALSE(p.shell().ModifyTrayIcon(unknown));
  EXPECT_FALSE(p.shell().DeleteTrayIcon(owner, 8));
  ASSERT_EQ(p.shell().TrayIcons().size(), 1u);

  // Flush painting before grabbing the bar area.
  p.manager().ProcessPending();
  const std::optional<Rect> drawn = FindColour(p, Rect::FromSize(0, 0, p.Width(), 26), test::kRed);
  ASSERT_TRUE(drawn);
  // The icon is drawn at its own 16×16 size.
  EXPECT_EQ(drawn->Width(), 16);
  EXPECT_EQ(drawn->Height(), 16);

  // Two taps at the same point: the first reaches the owner as button-down, the second as
  // double-click, each carrying the icon id 7 in wParam.
  p.manager().Tap(Centre(*drawn));
  ASSERT_TRUE(WaitUntil([&] { return p.log().Count(kTrayMessage) == 1; }));
  p.manager().Tap(Centre(*drawn));
  ASSERT_TRUE(WaitUntil([&] { return p.log().Count(kTrayMessage) == 2; }));
  const std::vector<Message> taps = p.log().Of(kTrayMessage);
  EXPECT_EQ(taps[0].window, owner);
  EXPECT_EQ(taps[0].wParam, 7u);
  EXPECT_EQ(taps[0].lParam, wm::kLButtonDown);
  EXPECT_EQ(taps[1].lParam, wm::kLButtonDblClk);
  // The owner stays in front because the tap did not activate the task bar.
  EXPECT_EQ(p.app().Foreground(), owner) << "tapping the task bar activates nothing";

  // Same owner and id, so Modify replaces the image: the red pixels vanish and blue ones appear.
  icon.image = Filled(16, 0xFF0000FF);
  EXPECT_TRUE(p.shell().ModifyTrayIcon(icon));
  p.manager().ProcessPending();
  EXPECT_FALSE(FindColour(p, Rect::FromSize(0, 0, p.Width(), 26), test::kRed));
  EXPECT_TRUE(FindColour(p, Rect::FromSize(0, 0, p.Width(), 26), 0x0000FF));
  // Destroying the owner must also drop its icons.
  p.app().DestroyWindow(owner);
  EXPECT_TRUE(p.shell().TrayIcons().empty()) << "icons go with their window";
}

// --- Pop-up menus

class PopupMenuTest : public ::testing::Test {
 protected:
  // Builds a two-level menu. The top level holds Expand, a separator, Mode (opening Busy and Not
  // exist) and Exit, whose extra true argument makes it the entry the key table treats as
  // unselectable.
  void SetUp() override {
    owner_ = p_.Window(u"Ringlyn", p_.app().WorkArea());
    mode_ = p_.shell().CreateMenu(
        {test::MenuEntry(40500, u"Busy"), test::MenuEntry(40501, u"Not exist")});
    MenuItem separator;
    separator.separator = true;
    MenuItem mode;
    mode.text = u"Mode";
    mode.submenu = mode_;
    menu_ = p_.shell().CreateMenu({test::MenuEntry(40438, u"Expand"), separator, mode,
                                   test::MenuEntry(40006, u"Exit", true)});
  }
  // The pop-up window at the top of the screen.
  WindowHandle Popup() { return p_.app().FindWindow(kPopupMenuClass, std::nullopt); }

  // Each test gets a fresh phone, owner window and pair of menus.
  LivePhone p_;
  WindowHandle owner_ = kNoWindow;
  MenuHandle mode_ = 0;
  MenuHandle menu_ = 0;
};

TEST_F(PopupMenuTest, KeysChooseAsTheTableSays) {
  // Keys are pressed before TrackPopupMenu and consumed by its loop. For example, Down skips the
  // separator to Mode, Right opens it on Busy, Down moves to Not exist, and Return gives 40501; Up
  // from the first item reaches Exit, where Return does nothing and End closes with 0.
  struct Case {
    const char* what;
    std::vector<uint8_t> keys;
    uint32_t result;
  } cases[] = {
      {"enter on the first item", {wm::kVkReturn}, 40438},
      {"down skips the separator, right opens the sub-menu",
       {wm::kVkDown, wm::kVkRight, wm::kVkDown, wm::kVkReturn},
       40501},
      {"enter opens a sub-menu too", {wm::kVkDown, wm::kVkReturn, wm::kVkReturn}, 40500},
      {"left closes the sub-menu",
       {wm::kVkDown, wm::kVkRight, wm::kVkLeft, wm::kVkUp, wm::kVkReturn},
       40438},
      {"a greyed item is not chosen", {wm::kVkUp, wm::kVkReturn, wm::kVkEnd}, 0},
      {"the soft key closes the menu", {wm::kVkSoft2}, 0},
      {"Back closes the menu", {0x1B}, 0},
  };
  for (const Case& c : cases) {
    // Clearing the log keeps each case's messages separate.
    p_.log().Clear();
    for (uint8_t vk : c.keys) p_.Press(vk);
    EXPECT_EQ(p_.shell().TrackPopupMenu(menu_, kTrackReturnCommand, {10, 40}, owner_), c.result)
        << c.what;
    // kTrackReturnCommand makes the call return the chosen id instead of posting a command.
    EXPECT_EQ(p_.log().Count(wm::kCommand), 0u) << c.what;
    const std::vector<Message> init = p_.log().Of(wm::kInitMenuPopup);
    ASSERT_FALSE(init.empty()) << c.what;
    // The first init-popup message names the top menu itself.
    EXPECT_EQ(init[0].wParam, menu_) << "the owner hears first, " << c.what;
    // The pop-up window is gone once the call returns.
    EXPECT_EQ(Popup(), kNoWindow) << c.what;
    EXPECT_FALSE(p_.shell().IsTrackingMenu());
  }
}

// Without kTrackReturnCommand the call returns 1, and the choice arrives later as a posted
// command.
TEST_F(PopupMenuTest, SubMenusAreAnnouncedAndChoicesPostedWithoutReturnCommand) {
  p_.Press(wm::kVkDown);
  p_.Press(wm::kVkRight);
  p_.Press(wm::kVkReturn);
  EXPECT_EQ(p_.shell().TrackPopupMenu(menu_, 0, {10, 40}, owner_), 1u);
  const std::vector<Message> init = p_.log().Of(wm::kInitMenuPopup);
  // Two init-popup messages arrive: the top menu first, then the Mode sub-menu opened by Right.
  ASSERT_EQ(init.size(), 2u);
  EXPECT_EQ(init[1].wParam, mode_);
  ASSERT_TRUE(WaitUntil([&] { return p_.log().Count(wm::kCommand) == 1; }));
  // The low word of the command's wParam holds the chosen id.
  EXPECT_EQ(wm::LowWord(p_.log().Of(wm::kCommand)[0].wParam), 40500u);
}

TEST_F(PopupMenuTest, TalkAndEndCloseTheMenuAndStillReachThePhone) {
  std::vector<uint8_t> seen;
  // The hook records key-downs at program level and returns false so each key continues on.
  p_.manager().AddKeyHook(
      [&](uint8_t vk, uint32_t flags) {
        if (!(flags & wm::kKeyEventKeyUp)) seen.push_back(vk);
        return false;
      },
      kKeyHookPrograms);
  p_.Press(wm::kVkDown);
  // Down is consumed by the menu; Talk closes it with 0 and still reaches the hook, so only Talk
  // is recorded.
  p_.Press(wm::kVkTalk);
  EXPECT_EQ(p_.shell().TrackPopupMenu(menu_, kTrackReturnCommand, {10, 40}, owner_), 0u);
  ASSERT_TRUE(WaitUntil([&] { return !seen.empty(); }));
  EXPECT_EQ(seen, std::vector<uint8_t>{wm::kVkTalk});
}

TEST_F(PopupMenuTest, TapsChooseAndTapsOutsideDismiss) {
  // Runs once TrackPopupMenu's loop spins, while the pop-up exists; ItemRect is widget-local, so
  // the window's origin is added.
  QTimer::singleShot(0, [&] {
    const WindowHandle popup = Popup();
    auto* widget = dynamic_cast<PopupMenuWidget*>(p_.manager().Widget(popup));
    ASSERT_NE(widget, nullptr);
    const Rect at = p_.app().WindowRect(popup);
    const QRect item = widget->ItemRect(0);
    p_.manager().Tap({at.left + item.center().x(), at.top + item.center().y()});
  });
  EXPECT_EQ(p_.shell().TrackPopupMenu(menu_, kTrackReturnCommand, {10, 40}, owner_), 40438u);

  // A tap near the screen's bottom-right corner, away from the menu, dismisses it with 0.
  QTimer::singleShot(0, [&] { p_.manager().Tap({p_.Width() - 5, p_.Height() - 5}); });
  EXPECT_EQ(p_.shell().TrackPopupMenu(menu_, kTrackReturnCommand, {10, 40}, owner_), 0u);
}

TEST_F(PopupMenuTest, AlignmentFlagsPlaceTheMenuAndItStaysOnTheScreen) {
  // Flags 0 put the top-left corner at the point, and right plus bottom alignment put the
  // bottom-right corner at (240,294). A point near the corner, (235,315), must be pushed back so
  // the whole menu stays on screen.
  struct Case {
    uint32_t flags;
    Point at;
    bool (*check)(const Rect& r, Point at, int width, int height);
  } cases[] = {
      {0,
       {10, 40},
       [](const Rect& r, Point at, int, int) { return r.left == at.x && r.top == at.y; }},
      {kTrackRightAlign | kTrackBottomAlign,
       {240, 294},
       [](const Rect& r, Point at, int, int) { return r.right == at.x && r.bottom == at.y; }},
      {0,
       {235, 315},
       [](const Rect& r, Point, int w, int h) {
         return r.left >= 0 && r.top >= 0 && r.right <= w && r.bottom <= h;
       }},
  };
  for (const Case& c : cases) {
    Rect placed;
    // Records the placement while the menu is open, then End closes it so the call returns.
    QTimer::singleShot(0, [&] {
      placed = p_.app().WindowRect(Popup());
      p_.Press(wm::kVkEnd);
    });
    // The returned id is ignored; only placement is checked.
    p_.shell().TrackPopupMenu(menu_, c.flags | kTrackReturnCommand, c.at, owner_);
    EXPECT_TRUE(c.check(placed, c.at, p_.Width(), p_.Height()))
        << "flags " << c.flags << " placed " << placed.left << "," << placed.top << " - "
        << placed.right << "," << placed.bottom;
  }
}

// --- Menu bars and soft keys

TEST(MenuBarTest, SoftKeysPressCommandsAndOpenMenus) {
  LivePhone p;
  const WindowHandle owner = p.Window(u"Dialog", p.app().WorkArea());
  const MenuHandle popup =
      p.shell().CreateMenu({test::MenuEntry(101, u"One"), test::MenuEntry(102, u"Two")});
  // Each soft key is given as label, command, pop-up menu and enabled flag: the left key posts
  // command 1, and the right key opens the pop-up.
  const WindowHandle bar =
      p.shell().CreateMenuBar(owner, {u"Done", 1, 0, true}, {u"Menu", 0, popup, true});
  ASSERT_NE(bar, kNoWindow);
  EXPECT_EQ(p.app().ClassName(bar), kMenuBarClass);
  EXPECT_EQ(p.shell().MenuBarOf(owner), bar);
  EXPECT_TRUE(p.app().IsVisible(bar));
  // The bar takes the bottom 26 pixels of the 240×320 screen, so the work area's bottom moves up
  // to 294.
  EXPECT_EQ(p.app().WindowRect(bar), Rect::FromSize(0, 294, 240, 26));
  EXPECT_EQ(p.app().WorkArea(), (Rect{0, 26, 240, 294}));

  p.Press(wm::kVkSoft1);
  ASSERT_TRUE(WaitUntil([&] { return p.log().Count(wm::kCommand) == 1; }));
  EXPECT_EQ(p.log().Of(wm::kCommand)[0].wParam, 1u);

  // Soft2 opens the pop-up, Down moves to Two, and Return posts 102; the owner hears init-popup
  // once.
  p.Press(wm::kVkSoft2);
  p.Press(wm::kVkDown);
  p.Press(wm::kVkReturn);
  ASSERT_TRUE(WaitUntil([&] { return p.log().Count(wm::kCommand) == 2; }));
  EXPECT_EQ(p.log().Of(wm::kCommand)[1].wParam, 102u);
  EXPECT_EQ(p.log().For(owner, wm::kInitMenuPopup).size(), 1u);

  // Disables the left key; index 2 fails because a bar has only two keys.
  EXPECT_TRUE(p.shell().SetSoftKey(bar, 0, {u"Off", 1, 0, false}));
  EXPECT_FALSE(p.shell().SetSoftKey(bar, 2, {}));
  // Soft1 is now ignored, while Soft2 then Return picks One, so the third command is 101.
  p.Press(wm::kVkSoft1);
  p.Press(wm::kVkSoft2);
  p.Press(wm::kVkReturn);
  ASSERT_TRUE(WaitUntil([&] { return p.log().Count(wm::kCommand) == 3; }));
  EXPECT_EQ(p.log().Of(wm::kCommand)[2].wParam, 101u) << "the disabled key did nothing";

  EXPECT_TRUE(p.shell().SetSoftKey(bar, 0, {u"Done", 1, 0, true}));
  // (10,310) lies inside the bar's left label, between 294 and 320.
  p.manager().Tap({10, 310});
  ASSERT_TRUE(WaitUntil([&] { return p.log().Count(wm::kCommand) == 4; }));
  EXPECT_EQ(p.log().Of(wm::kCommand)[3].wParam, 1u) << "a tap on the label presses the key";
  // Soft keys are consumed by the bar and never arrive as key-downs.
  EXPECT_EQ(p.log().Count(wm::kKeyDownMessage), 0u) << "soft keys never reached the window";
}

TEST(MenuBarTest, ShownOnlyForTheForegroundOwner) {
  LivePhone p;
  const WindowHandle owner = p.Window(u"Dialog", p.app().WorkArea());
  // The bar is created while its owner is in front; bringing up another window hides it, and the
  // work area returns to full height.
  const WindowHandle bar = p.shell().CreateMenuBar(owner, {u"Done", 1}, {});
  const WindowHandle other = p.Window(u"Other", p.app().WorkArea());
  EXPECT_FALSE(p.app().IsVisible(bar));
  EXPECT_EQ(p.app().WorkArea(), (Rect{0, 26, 240, 320}));
  // With no visible bar, Soft1 reaches the focus window as an ordinary key-down.
  p.Press(wm::kVkSoft1);
  ASSERT_TRUE(WaitUntil([&] { return p.log().For(other, wm::kKeyDownMessage).size() == 1; }));
  EXPECT_EQ(p.log().For(other, wm::kKeyDownMessage)[0].wParam, wm::kVkSoft1)
      << "without a menu bar the soft key reaches the focus window";
  p.app().SetForeground(owner);
  EXPECT_TRUE(p.app().IsVisible(bar));
  // The bar is destroyed along with its owner.
  p.app().DestroyWindow(owner);
  EXPECT_FALSE(p.app().IsWindow(bar));
  EXPECT_EQ(p.app().WorkArea(), (Rect{0, 26, 240, 320}));
}

TEST(MenuBarTest, TakenOverKeysReachTheOwnerAsHotKeys) {
  LivePhone p;
  const WindowHandle owner = p.Window(u"Dialog", p.app().WorkArea());
  const WindowHandle bar = p.shell().CreateMenuBar(owner, {u"OK", 1}, {});
  // Taking over 0x1B makes a press arrive as two hot-key messages, one plain and one flagged
  // kHotKeyReleased, instead of key-downs; 0x99 is not a menu bar.
  EXPECT_TRUE(p.shell().OverrideMenuBarKey(bar, 0x1B, true));
  EXPECT_FALSE(p.shell().OverrideMenuBarKey(0x99, 0x1B, true));
  p.Press(0x1B);
  ASSERT_TRUE(WaitUntil([&] { return p.log().Count(wm::kHotKey) == 2; }));
  const std::vector<Message> hot = p.log().Of(wm::kHotKey);
  EXPECT_EQ(hot[0].lParam, wm::MakeLong(0, 0x1B));
  EXPECT_EQ(hot[1].lParam, wm::MakeLong(wm::kHotKeyReleased, 0x1B));
  EXPECT_EQ(p.log().Count(wm::kKeyDownMessage), 0u);
  // Releasing the takeover restores ordinary key-down delivery.
  EXPECT_TRUE(p.shell().OverrideMenuBarKey(bar, 0x1B, false));
  p.Press(0x1B);
  ASSERT_TRUE(WaitUntil([&] { return p.log().Count(wm::kKeyDownMessage) == 1; }));
}

// --- Full screen and dialogs

TEST(FullScreenTest, AcceptedOnlyForTheVisibleForegroundWindow) {
  LivePhone p;
  const WindowHandle a = p.Window(u"A", p.app().WorkArea());
  const WindowHandle b = p.Window(u"B", Rect::FromSize(0, 0, 240, 320), test::kRed);
  const WindowHandle taskBar = p.shell().TaskBarWindow();
  // The hide and show masks are checked as 0x2A and 0x11.
  const uint32_t hideAll =
      kFullScreenHideTaskBar | kFullScreenHideSipButton | kFullScreenHideStartIcon;
  EXPECT_EQ(hideAll, 0x2Au);
  EXPECT_EQ(kFullScreenShowTaskBar | kFullScreenShowStartIcon, 0x11u);
  // Steps run in order, and each depends on the state left by the previous one. Hiding holds only
  // while b is in front: bringing a forward shows the bar, bringing b back hides it, 0x11 shows it
  // again, and a hidden window is refused.
  struct Step {
    const char* what;
    std::function<void()> before;
    WindowHandle window;
    uint32_t flags;
    bool accepted;
    bool taskBarVisible;
  } steps[] = {
      {"not the foreground window", [] {}, a, hideAll, false, true},
      {"no window", [] {}, kNoWindow, hideAll, false, true},
      {"the foreground window", [] {}, b, hideAll, true, false},
      {"another window in front", [&] { p.app().SetForeground(a); }, a, 0, true, true},
      {"back in front", [&] { p.app().SetForeground(b); }, b, 0, true, false},
      {"shown again", [] {}, b, 0x11, true, true},
      {"hidden window", [&] { p.app().Show(b, wm::kHide); }, b, hideAll, false, true},
  };
  for (const Step& step : steps) {
    step.before();
    EXPECT_EQ(p.shell().FullScreen(step.window, step.flags), step.accepted) << step.what;
    EXPECT_EQ(p.app().IsVisible(taskBar), step.taskBarVisible) << step.what;
  }
  // b is red and covers the top, so with the bar hidden the pixel at (120,5) is red, while the
  // work area still starts at 26.
  p.app().Show(b, wm::kShow);
  EXPECT_TRUE(p.shell().FullScreen(b, kFullScreenHideTaskBar));
  EXPECT_EQ(p.PixelAt(120, 5), test::kRed) << "the window shows where the task bar was";
  EXPECT_EQ(p.app().WorkArea().top, 26) << "the work area stays";
}

TEST(InitDialogTest, FullScreenWithDoneButton) {
  LivePhone p;
  const WindowHandle d = p.Window(u"Dialog", Rect::FromSize(10, 60, 100, 100));
  // Full-screen sizing fits the dialog to the work area below the task bar; adding a menu bar then
  // trims its bottom to 294.
  EXPECT_TRUE(p.shell().InitDialog(d, kInitDialogDoneButton | kInitDialogSizeFullScreen));
  EXPECT_EQ(p.app().WindowRect(d), (Rect{0, 26, 240, 320}));
  p.shell().CreateMenuBar(d, {u"OK", 1}, {u"Cancel", 2});
  EXPECT_EQ(p.app().WindowRect(d), (Rect{0, 26, 240, 294}));
  p.log().Clear();
  // (224,13) lies on the task bar's right end, where the done button posts IDOK to the dialog.
  p.manager().Tap({240 - 3 - 13, 13});
  ASSERT_TRUE(WaitUntil([&] { return p.log().Count(wm::kCommand) == 1; }));
  EXPECT_EQ(p.log().Of(wm::kCommand)[0].window, d);
  EXPECT_EQ(p.log().Of(wm::kCommand)[0].wParam, wm::kIdOk);
  // 0x77 is not a window, so it is refused.
  EXPECT_FALSE(p.shell().InitDialog(0x77, kInitDialogDoneButton));
}

// --- Message boxes

TEST(MessageBoxTest, ModalPhoneBoxAnswersFromSoftKeys) {
  LivePhone p;
  const WindowHandle owner = p.Window(u"Ringlyn", p.app().WorkArea());
  bool checked = false;
  // Runs inside MessageBox's loop. The box must be in front and owned by the disabled owner, with
  // its own menu bar; Soft2 then answers No.
  QTimer::singleShot(0, [&] {
    const WindowHandle box = p.app().FindWindow(u"Dialog", u"Warning");
    ASSERT_NE(box, kNoWindow);
    EXPECT_EQ(p.app().Foreground(), box);
    EXPECT_FALSE(p.app().IsEnabled(owner));
    EXPECT_EQ(p.app().GetWindow(box, WindowRelation::Owner), owner);
    EXPECT_NE(p.shell().MenuBarOf(box), kNoWindow);
    checked = true;
    p.Press(wm::kVkSoft2);
  });
  EXPECT_EQ(p.shell().MessageBox(owner, u"Delete: rule 1", u"Warning",
                                 kMessageBoxYesNo | kMessageBoxIconWarning),
            kAnswerNo);
  EXPECT_TRUE(checked);
  // Once the box closes, the owner is enabled again and back in front.
  EXPECT_TRUE(p.app().IsEnabled(owner));
  EXPECT_EQ(p.app().Foreground(), owner);

  // Return answers OK, 0x1B answers Cancel, and Soft1 answers OK even with no owner.
  p.Press(wm::kVkReturn);
  EXPECT_EQ(p.shell().MessageBox(owner, u"Sure?", u"Question", kMessageBoxOkCancel), kAnswerOk);
  p.Press(0x1B);
  EXPECT_EQ(p.shell().MessageBox(owner, u"Sure?", u"Question", kMessageBoxOkCancel), kAnswerCancel);
  p.Press(wm::kVkSoft1);
  EXPECT_EQ(
      p.shell().MessageBox(kNoWindow, u"更新已经成功，请运行软件，谢谢!", u"恭喜", kMessageBoxOk),
      kAnswerOk);
  // Waits until no dialog class window remains.
  EXPECT_TRUE(WaitUntil([&] { return p.app().FindWindow(u"Dialog", std::nullopt) == kNoWindow; }));
}

TEST(MessageBoxTest, WorkerThreadWaitsForTheAnswerWhileTheScreenRuns) {
  LivePhone p;
  const WindowHandle owner = p.Window(u"Ringlyn", p.app().WorkArea());
  // Atomic because the worker writes it while the main thread reads it.
  std::atomic<int> answer{-1};
  std::thread worker([&] {
    answer = p.shell().MessageBox(owner, u"A new version was found. Download it?", u"Warning",
                                  kMessageBoxOkCancel | kMessageBoxIconWarning);
  });
  const WindowHandle box = p.WaitForWindow(u"Dialog", u"Warning");
  ASSERT_NE(box, kNoWindow);
  EXPECT_EQ(answer, -1);
  // A posted message reaches the owner while the worker still blocks on the box.
  p.app().Post(owner, wm::kUser, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return p.log().Count(wm::kUser) == 1; }))
      << "messages keep flowing while the box waits";
  p.Press(wm::kVkSoft1);
  ASSERT_TRUE(WaitUntil([&] { return answer != -1; }));
  worker.join();
  EXPECT_EQ(answer, kAnswerOk);
}

// --- Starting programs

TEST(ExecuteTest, GoesThroughTheLauncher) {
  LivePhone p;
  // Without a launcher, Execute fails.
  EXPECT_FALSE(p.shell().Execute(u"\\Windows\\cprog.exe", u""));
  std::u16string path;
  std::u16string arguments;
  // The launcher records what it was given and accepts only "tmail"; arguments pass through
  // unchanged, quotes included.
  p.phone().SetLauncher([&](std::u16string_view pa, std::u16string_view ar) {
    path = pa;
    arguments = ar;
    return pa == u"tmail";
  });
  EXPECT_TRUE(p.shell().Execute(u"tmail", u"-service \"SMS\" -to \"Li<13800138000>\""));
  EXPECT_EQ(path, u"tmail");
  EXPECT_EQ(arguments, u"-service \"SMS\" -to \"Li<13800138000>\"");
  EXPECT_FALSE(p.shell().Execute(u"\\Windows\\nothing.exe", u""));
}

}  // namespace
}  // namespace orvane::device
