/*
 * Exercises the window manager through two ScreenWindowSystem programs that share one manager over
 * a 240×320 grey screen widget. Every test window's procedure records into one MessageLog. Each
 * test creates windows and drives them through the program interface or through the manager's
 * taps, keys and pending work. It then checks window state, pixels grabbed back from the screen,
 * and the recorded messages. When work happens off the UI thread or later on it, the test waits
 * with WaitUntil, which keeps events, timers and deferred deletes running. The last test builds
 * its own managers to compare both screen sizes.
 */
#include "device/screen/window_manager.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <atomic>
#include <thread>

#include "device/screen/screen_window_system.h"
#include "tests/device/screen/screen_test_support.h"

namespace orvane::device {
namespace {

using test::MessageLog;
using test::WaitUntil;

constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kGrey = 0x808080;

class WindowManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApplication();
    screen_ = test::ColourWidget(kGrey);
    screen_->resize(240, 320);
    screen_->show();
    manager_ = std::make_unique<WindowManager>(screen_, ScreenSize{240, 320});
    // Both programs use the same manager and differ only in their program path, so each test can
    // tell which program a window or a modal state belongs to.
    app_ = std::make_unique<ScreenWindowSystem>(*manager_, u"\\Program Files\\Orvane\\Orvane.exe");
    other_ = std::make_unique<ScreenWindowSystem>(*manager_, u"\\Windows\\cprog.exe");
  }
  void TearDown() override {
    // The programs hold a reference to the manager, so they are reset before it, and the screen
    // widget they draw on is deleted last.
    other_.reset();
    app_.reset();
    manager_.reset();
    delete screen_;
  }

  WindowHandle TopLevel(std::u16string cls, Rect rect, uint32_t exStyle = 0,
                        WindowHandle owner = kNoWindow, QWidget* widget = nullptr,
                        ScreenWindowSystem* program = nullptr) {
    WindowSpec spec;
    spec.className = std::move(cls);
    spec.style = wm::kStyleVisible;
    spec.exStyle = exStyle;
    spec.rect = rect;
    // Without kStyleChild, a parent given here makes an owned top-level window rather than a
    // child.
    spec.parent = owner;
    return (program ? program : app_.get())->CreateWindow(spec, widget, log_.Procedure());
  }
  WindowHandle Child(WindowHandle parent, Rect rect, QWidget* widget = nullptr) {
    WindowSpec spec;
    spec.className = u"Child";
    spec.style = wm::kStyleVisible | wm::kStyleChild;
    spec.rect = rect;
    spec.parent = parent;
    return app_->CreateWindow(spec, widget, log_.Procedure());
  }
  uint32_t PixelAt(int x, int y) {
    const Bitmap b = app_->GrabScreen(Rect::FromSize(x, y, 1, 1));
    // Real pixels are masked to 24 bits, so this fallback can never match a colour when the grab
    // does not return exactly one pixel.
    return b.width == 1 ? b.At(0, 0) & 0xFFFFFF : 0xDEADBEEF;
  }

  QWidget* screen_ = nullptr;
  std::unique_ptr<WindowManager> manager_;
  std::unique_ptr<ScreenWindowSystem> app_;
  std::unique_ptr<ScreenWindowSystem> other_;
  MessageLog log_;
};

// Lies under the 26-pixel top band and reaches the bottom edge of the 320-pixel screen.
const Rect kFull = Rect::FromSize(0, 26, 240, 294);

// --- Creating, destroying, properties

TEST_F(WindowManagerTest, CreationSendsCreateThenShowsAndActivates) {
  const WindowHandle w = TopLevel(u"Ringlyn", kFull);
  ASSERT_NE(w, kNoWindow);
  const std::vector<Message> all = log_.All();
  ASSERT_GE(all.size(), 2u);
  EXPECT_EQ(all[0].message, wm::kCreate);
  EXPECT_EQ(log_.For(w, wm::kShowWindow).size(), 1u);
  ASSERT_EQ(log_.For(w, wm::kActivate).size(), 1u);
  // The expected wParam 1 contrasts with the 2 checked for activation by a tap.
  EXPECT_EQ(log_.For(w, wm::kActivate)[0].wParam, 1u);
  EXPECT_EQ(app_->Foreground(), w);
  EXPECT_EQ(app_->Focus(), w);
  EXPECT_TRUE(app_->IsVisible(w));
  EXPECT_TRUE(app_->Style(w) & wm::kStyleVisible);
  EXPECT_EQ(app_->ClassName(w), u"Ringlyn");
  EXPECT_EQ(app_->WindowRect(w), kFull);
  // The client rect starts at 0,0 and keeps the window's full 240×294 size.
  EXPECT_EQ(app_->ClientRect(w), Rect::FromSize(0, 0, 240, 294));
}

TEST_F(WindowManagerTest, RefusedCreationLeavesNoWindow) {
  WindowSpec spec;
  spec.className = u"Refuses";
  const WindowHandle w = app_->CreateWindow(
      spec, nullptr, [](const Message& m) -> int64_t { return m.message == wm::kCreate ? -1 : 0; });
  EXPECT_EQ(w, kNoWindow);
  EXPECT_EQ(app_->FindWindow(u"Refuses", std::nullopt), kNoWindow);

  // A child whose parent handle does not exist fails before any kCreate is sent, which is why the
  // count stays 0.
  spec.style = wm::kStyleChild;
  spec.parent = 0x7777;
  EXPECT_EQ(app_->CreateWindow(spec, nullptr, log_.Procedure()), kNoWindow);
  EXPECT_EQ(log_.Count(wm::kCreate), 0u);
}

TEST_F(WindowManagerTest, DestroySendsDestroyInnermostFirstAndRemovesTheWidgets) {
  const WindowHandle p = TopLevel(u"P", kFull);
  const WindowHandle c = Child(p, Rect::FromSize(0, 0, 10, 10));
  const WindowHandle g = Child(c, Rect::FromSize(0, 0, 5, 5));
  const WindowHandle owned = TopLevel(u"Owned", kFull, 0, p);
  QPointer<QWidget> widget = manager_->Widget(g);
  ASSERT_TRUE(widget);
  ASSERT_TRUE(app_->SetTimer(g, 1, 1000));
  EXPECT_TRUE(app_->DestroyWindow(p));
  std::vector<WindowHandle> order;
  for (const Message& m : log_.Of(wm::kDestroy)) order.push_back(m.window);
  // Owned windows go first, then the children from the innermost out, and the parent last.
  EXPECT_EQ(order, (std::vector<WindowHandle>{owned, g, c, p}));
  for (WindowHandle w : {p, c, g, owned}) EXPECT_FALSE(app_->IsWindow(w));
  // The timer died with its window.
  EXPECT_FALSE(app_->KillTimer(g, 1));
  EXPECT_FALSE(app_->DestroyWindow(p));
  // The widget is removed later than the handle, so the QPointer is polled while events run.
  EXPECT_TRUE(WaitUntil([&] { return widget.isNull(); }));
}

TEST_F(WindowManagerTest, CloseDestroysThroughTheDefaultProcedure) {
  WindowSpec spec;
  spec.className = u"Plain";
  // With no procedure, the default handling of kClose destroys the window and the send returns 0.
  const WindowHandle w = app_->CreateWindow(spec, nullptr, nullptr);
  ASSERT_NE(w, kNoWindow);
  EXPECT_EQ(app_->Send(w, wm::kClose, 0, 0), 0);
  EXPECT_FALSE(app_->IsWindow(w));
}

TEST_F(WindowManagerTest, AWidgetDeletedByItsProgramTakesItsWindowAlong) {
  QWidget* widget = test::ColourWidget(test::kRed);
  const WindowHandle w = TopLevel(u"Gone", kFull, 0, kNoWindow, widget);
  const WindowHandle c = Child(w, Rect::FromSize(0, 0, 4, 4));
  // Deleting the widget directly, not through the program, must still clean up the handle, its
  // child and the foreground.
  delete widget;
  EXPECT_FALSE(app_->IsWindow(w));
  EXPECT_FALSE(app_->IsWindow(c));
  EXPECT_EQ(app_->Foreground(), kNoWindow);
}

TEST_F(WindowManagerTest, SetTextSendsSetTextAfterTheChange) {
  const WindowHandle w = TopLevel(u"Dialog", kFull);
  std::u16string seen;
  app_->ReplaceProcedure(w, [&](const Message& m) -> int64_t {
    // Reading the text inside the kSetText handler proves the new text is already stored when the
    // message is sent.
    if (m.message == wm::kSetText) seen = app_->Text(m.window);
    return 0;
  });
  EXPECT_TRUE(app_->SetText(w, u"Phone"));
  EXPECT_EQ(seen, u"Phone");
  EXPECT_EQ(app_->FindWindow(u"Dialog", u"Phone"), w);
  EXPECT_FALSE(app_->SetText(0x1, u"x"));
}

TEST_F(WindowManagerTest, ReplaceProcedureReturnsThePreviousOneToRestore) {
  const WindowHandle w = TopLevel(u"MSClog", kFull);
  MessageLog mine;
  WindowProcedure previous = app_->ReplaceProcedure(w, mine.Procedure());
  ASSERT_TRUE(previous);
  app_->Send(w, wm::kUser + 1, 0, 0);
  EXPECT_EQ(mine.Count(wm::kUser + 1), 1u);
  EXPECT_EQ(log_.Count(wm::kUser + 1), 0u);
  app_->ReplaceProcedure(w, previous);
  app_->Send(w, wm::kUser + 1, 0, 0);
  EXPECT_EQ(log_.Count(wm::kUser + 1), 1u);
  // For an unknown handle the returned procedure is empty.
  EXPECT_FALSE(app_->ReplaceProcedure(0x5, mine.Procedure()));
}

TEST_F(WindowManagerTest, WindowsOfEveryProgramAreFoundAndListed) {
  // The window belongs to the other program; app_ still finds it, and the child created through
  // app_ hangs under it.
  const WindowHandle phone = TopLevel(u"Dialog", kFull, 0, kNoWindow, nullptr, other_.get());
  app_->SetText(phone, u"Phone");
  const WindowHandle text = Child(phone, Rect::FromSize(0, 0, 100, 20));
  EXPECT_EQ(app_->FindWindow(u"Dialog", u"Phone"), phone);
  EXPECT_EQ(app_->GetWindow(phone, WindowRelation::Child), text);
  EXPECT_EQ(app_->Parent(text), phone);
  const std::vector<WindowInfo> list = app_->ListWindows();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].handle, phone);
  EXPECT_EQ(list[1].depth, 1);
  // The child's screen rect is its own rect offset by the parent's origin: (0,0) plus (0,26) gives
  // (0,26,100,20).
  EXPECT_EQ(list[1].screenRect, Rect::FromSize(0, 26, 100, 20));
  EXPECT_EQ(manager_->ProgramName(manager_->ProgramOf(phone)), u"\\Windows\\cprog.exe");
}

// --- Show, hide, activation and focus

TEST_F(WindowManagerTest, HidingTheForegroundActivatesTheNextWindow) {
  const WindowHandle a = TopLevel(u"A", kFull);
  const WindowHandle b = TopLevel(u"B", kFull);
  EXPECT_EQ(app_->Foreground(), b);
  log_.Clear();
  EXPECT_TRUE(app_->Show(b, wm::kHide));
  EXPECT_EQ(app_->Foreground(), a);
  EXPECT_EQ(app_->Focus(), a);
  ASSERT_EQ(log_.For(b, wm::kActivate).size(), 1u);
  EXPECT_EQ(log_.For(b, wm::kActivate)[0].wParam, 0u);
  ASSERT_EQ(log_.For(a, wm::kActivate).size(), 1u);
  EXPECT_EQ(log_.For(a, wm::kActivate)[0].wParam, 1u);
  // lParam names the window that lost activation.
  EXPECT_EQ(log_.For(a, wm::kActivate)[0].lParam, static_cast<int64_t>(b));
  EXPECT_EQ(log_.For(b, wm::kKillFocus).size(), 1u);
  EXPECT_EQ(log_.For(a, wm::kSetFocus).size(), 1u);
  // Each expected result tracks whether b was visible before the call. It was visible before the
  // first hide, hidden before the second hide and before kShowNoActivate, and shown again by
  // kShowNoActivate without taking the foreground, so the final kShow also returns true.
  EXPECT_FALSE(app_->Show(b, wm::kHide));
  EXPECT_FALSE(app_->Show(b, wm::kShowNoActivate));
  EXPECT_EQ(app_->Foreground(), a);
  EXPECT_TRUE(app_->Show(b, wm::kShow));
  EXPECT_EQ(app_->Foreground(), b);
}

TEST_F(WindowManagerTest, ShowCommandsOfThePhone) {
  const WindowHandle a = TopLevel(u"A", kFull);
  const WindowHandle b = TopLevel(u"B", kFull);
  struct Case {
    int command;
    bool visible;
    WindowHandle foreground;
  } cases[] = {
      {wm::kMinimize, false, a},      {wm::kRestore, true, b},    {wm::kHide, false, a},
      {wm::kShowNoActivate, true, a}, {wm::kShowNormal, true, b},
  };
  // The commands are applied to b one after another, so each case starts from the state the
  // previous one left.
  for (const Case& c : cases) {
    app_->Show(b, c.command);
    EXPECT_EQ(app_->IsVisible(b), c.visible) << "command " << c.command;
    EXPECT_EQ(app_->Foreground(), c.foreground) << "command " << c.command;
  }
}

TEST_F(WindowManagerTest, HiddenParentsHideTheirChildrenOnTheScreen) {
  const WindowHandle p = TopLevel(u"P", kFull, 0, kNoWindow, test::ColourWidget(kBlue));
  const WindowHandle c = Child(p, Rect::FromSize(10, 10, 50, 50), test::ColourWidget(test::kRed));
  // The child spans x 10 to 60 and y 36 to 86 on screen (its rect offset by the parent at 0,26),
  // so point (30,56) falls inside it.
  EXPECT_EQ(PixelAt(30, 56), test::kRed);
  app_->Show(p, wm::kHide);
  EXPECT_FALSE(app_->IsVisible(c));
  // The child keeps its own visible style; only its effective visibility follows the hidden
  // parent.
  EXPECT_TRUE(app_->Style(c) & wm::kStyleVisible);
  EXPECT_EQ(PixelAt(30, 56), kGrey);
  app_->Show(p, wm::kShow);
  EXPECT_TRUE(app_->IsVisible(c));
  EXPECT_EQ(PixelAt(30, 56), test::kRed);
  app_->SetStyle(c, app_->Style(c) & ~wm::kStyleVisible);
  EXPECT_FALSE(app_->IsVisible(c));
  // Clearing the child's own visible bit uncovers the blue parent rather than the grey screen.
  EXPECT_EQ(PixelAt(30, 56), kBlue);
}

TEST_F(WindowManagerTest, NoActivateWindowsAreNotActivatedByShowing) {
  const WindowHandle main = TopLevel(u"Main", kFull);
  const WindowHandle overlay =
      TopLevel(u"Overlay", kFull, wm::kExStyleNoActivate | wm::kExStyleTopMost);
  EXPECT_EQ(app_->Foreground(), main);
  EXPECT_TRUE(app_->IsVisible(overlay));
  // The front of TopLevelWindows is the top of the z-order.
  EXPECT_EQ(app_->TopLevelWindows().front(), overlay);
  // kExStyleNoActivate only stops activation by showing; an explicit SetForeground still makes the
  // window foreground.
  EXPECT_TRUE(app_->SetForeground(overlay));
  EXPECT_EQ(app_->Foreground(), overlay);
}

TEST_F(WindowManagerTest, SetForegroundBringsTheWindowToTheTopOfItsBand) {
  const WindowHandle top =
      TopLevel(u"Bar", Rect::FromSize(0, 0, 240, 26), wm::kExStyleTopMost | wm::kExStyleNoActivate);
  const WindowHandle a = TopLevel(u"A", kFull);
  const WindowHandle b = TopLevel(u"B", kFull);
  const WindowHandle ca = Child(a, Rect::FromSize(0, 0, 5, 5));
  // Passing a child activates its top-level window.
  EXPECT_TRUE(app_->SetForeground(ca));
  EXPECT_EQ(app_->Foreground(), a);
  // a is raised to the top of the normal band but stays below the top-most bar.
  EXPECT_EQ(app_->TopLevelWindows(), (std::vector<WindowHandle>{top, a, b}));
  EXPECT_FALSE(app_->SetForeground(0x3));
  app_->Enable(b, false);
  EXPECT_FALSE(app_->SetForeground(b));
}

TEST_F(WindowManagerTest, SetFocusMovesFocusAndActivatesItsWindow) {
  const WindowHandle a = TopLevel(u"A", kFull);
  const WindowHandle field = Child(a, Rect::FromSize(0, 0, 50, 20));
  const WindowHandle b = TopLevel(u"B", kFull);
  log_.Clear();
  // SetFocus returns the window that had focus before the call.
  EXPECT_EQ(app_->SetFocus(field), b);
  EXPECT_EQ(app_->Focus(), field);
  EXPECT_EQ(app_->Foreground(), a);
  ASSERT_EQ(log_.For(field, wm::kSetFocus).size(), 1u);
  app_->Show(field, wm::kHide);
  // When the focused child is hidden, focus falls back to its top-level window.
  EXPECT_EQ(app_->Focus(), a);
  EXPECT_EQ(app_->SetFocus(0x999), kNoWindow);
}

// --- Geometry, z-order, regions and the screen

TEST_F(WindowManagerTest, SetPositionMovesSizesAndTellsTheWindow) {
  const WindowHandle w = TopLevel(u"W", Rect::FromSize(0, 26, 100, 100));
  log_.Clear();
  EXPECT_TRUE(app_->SetPosition(w, InsertAfter::Top, Rect::FromSize(10, 40, 120, 60), 0));
  ASSERT_EQ(log_.Of(wm::kSize).size(), 1u);
  // kSize carries the new width and height, and kMove the new position, each packed with MakeLong.
  EXPECT_EQ(log_.Of(wm::kSize)[0].lParam, wm::MakeLong(120, 60));
  EXPECT_EQ(log_.Of(wm::kMove)[0].lParam, wm::MakeLong(10, 40));
  log_.Clear();
  EXPECT_TRUE(app_->SetPosition(w, InsertAfter::Top, Rect::FromSize(0, 0, 1, 1),
                                wm::kNoSize | wm::kNoZOrder));
  EXPECT_EQ(log_.Count(wm::kSize), 0u);
  // kNoSize keeps the 120×60 size but still applies the 0,0 position.
  EXPECT_EQ(app_->WindowRect(w), Rect::FromSize(0, 0, 120, 60));
  EXPECT_TRUE(app_->Move(w, Rect::FromSize(20, 30, 40, 50), true));
  // The widget's geometry lags behind the window rect until pending work is processed.
  manager_->ProcessPending();
  EXPECT_EQ(manager_->Widget(w)->geometry(), QRect(20, 30, 40, 50));
  EXPECT_TRUE(app_->SetPosition(w, InsertAfter::Top, {},
                                wm::kNoMove | wm::kNoSize | wm::kNoZOrder | wm::kHideWindowFlag));
  EXPECT_FALSE(app_->IsVisible(w));
  EXPECT_FALSE(app_->SetPosition(0x9, InsertAfter::Top, {}, 0));
}

TEST_F(WindowManagerTest, ZOrderShowsOnTheScreen) {
  const WindowHandle red = TopLevel(u"Red", Rect::FromSize(0, 0, 100, 100), 0, kNoWindow,
                                    test::ColourWidget(test::kRed));
  const WindowHandle blue =
      TopLevel(u"Blue", Rect::FromSize(50, 50, 100, 100), 0, kNoWindow, test::ColourWidget(kBlue));
  // Point (75,75) lies in both windows (red covers 0 to 100, blue 50 to 150); blue was created
  // later and is on top.
  EXPECT_EQ(PixelAt(75, 75), kBlue);
  app_->SetPosition(red, InsertAfter::Top, {}, wm::kNoMove | wm::kNoSize | wm::kNoActivate);
  EXPECT_EQ(PixelAt(75, 75), test::kRed);
  app_->SetPosition(red, InsertAfter::Bottom, {}, wm::kNoMove | wm::kNoSize);
  EXPECT_EQ(PixelAt(75, 75), kBlue);
  app_->SetPosition(red, InsertAfter::TopMost, {}, wm::kNoMove | wm::kNoSize | wm::kNoActivate);
  app_->SetForeground(blue);
  // The top-most band outranks activation.
  EXPECT_EQ(PixelAt(75, 75), test::kRed) << "a top-most window stays above the foreground one";
  EXPECT_TRUE(app_->SetPositionBelow(red, blue, {}, wm::kNoMove | wm::kNoSize));
  // Placing a window below a normal window takes away its top-most style.
  EXPECT_FALSE(app_->ExStyle(red) & wm::kExStyleTopMost);
  EXPECT_EQ(PixelAt(75, 75), kBlue);
  EXPECT_EQ(app_->PixelsPerInch(), 96);
  EXPECT_EQ(app_->ScreenWidth(), 240);
  EXPECT_EQ(app_->ScreenHeight(), 320);
}

TEST_F(WindowManagerTest, RegionsShowOnlyTheirPixelsAndTakeOnlyTheirTaps) {
  const WindowHandle under = TopLevel(u"Under", Rect::FromSize(0, 0, 240, 320),
                                      wm::kExStyleNoActivate, kNoWindow, test::ColourWidget(kBlue));
  const WindowHandle w = TopLevel(u"Shaped", Rect::FromSize(20, 40, 100, 100), 0, kNoWindow,
                                  test::ColourWidget(test::kRed));
  // The region rects are in window coordinates. With the window at (20,40), they cover the screen
  // from (20,40) to (30,50) and from (70,90) to (90,110). Point (45,65) falls in neither, so it
  // shows the blue window underneath.
  const Region region = {Rect::FromSize(0, 0, 10, 10), Rect::FromSize(50, 50, 20, 20)};
  EXPECT_TRUE(app_->SetRegion(w, region, true));
  EXPECT_EQ(app_->GetRegion(w), region);
  EXPECT_EQ(PixelAt(25, 45), test::kRed);
  EXPECT_EQ(PixelAt(75, 95), test::kRed);
  EXPECT_EQ(PixelAt(45, 65), kBlue);
  log_.Clear();
  // The tap's messages arrive later on the UI thread, so the test waits for the button-up before
  // reading the log.
  EXPECT_TRUE(manager_->Tap({45, 65}));
  ASSERT_TRUE(WaitUntil([&] { return log_.Count(wm::kLButtonUp) == 1; }));
  EXPECT_EQ(log_.Of(wm::kLButtonDown).at(0).window, under);
  log_.Clear();
  manager_->Tap({75, 95});
  ASSERT_TRUE(WaitUntil([&] { return log_.Count(wm::kLButtonUp) == 1; }));
  EXPECT_EQ(log_.Of(wm::kLButtonDown).at(0).window, w);
  // The client point is the tap minus the window origin: (75,95) − (20,40) = (55,55).
  EXPECT_EQ(log_.Of(wm::kLButtonDown).at(0).lParam, wm::MakeLong(55, 55));
  // An empty Region hides the whole window, while nullopt removes the region and shows all of it
  // again.
  app_->SetRegion(w, Region{}, true);
  EXPECT_EQ(PixelAt(75, 95), kBlue) << "an empty region shows nothing";
  app_->SetRegion(w, std::nullopt, true);
  EXPECT_FALSE(app_->GetRegion(w));
  EXPECT_EQ(PixelAt(45, 65), test::kRed);
}

TEST_F(WindowManagerTest, TapsActivateTheirWindowAndArriveInClientPixels) {
  const WindowHandle a =
      TopLevel(u"A", Rect::FromSize(0, 26, 120, 120), 0, kNoWindow, test::ColourWidget(test::kRed));
  const WindowHandle b =
      TopLevel(u"B", Rect::FromSize(130, 26, 100, 100), 0, kNoWindow, test::ColourWidget(kBlue));
  const WindowHandle c = Child(a, Rect::FromSize(10, 10, 40, 40), test::ColourWidget(kBlue));
  EXPECT_EQ(app_->Foreground(), b);
  log_.Clear();
  // Point (25,56) falls in child c, which covers (10,36) to (50,76) on screen. The tap activates
  // c's top-level a, but the button goes to c at client point (25−10, 56−36) = (15,20).
  manager_->Tap({25, 56});
  ASSERT_TRUE(WaitUntil([&] { return log_.Count(wm::kLButtonUp) == 1; }));
  EXPECT_EQ(app_->Foreground(), a);
  ASSERT_EQ(log_.For(a, wm::kActivate).size(), 1u);
  EXPECT_EQ(log_.For(a, wm::kActivate)[0].wParam, 2u) << "activated by a tap";
  ASSERT_EQ(log_.Of(wm::kLButtonDown).size(), 1u);
  EXPECT_EQ(log_.Of(wm::kLButtonDown)[0].window, c);
  EXPECT_EQ(log_.Of(wm::kLButtonDown)[0].wParam, 1u);
  EXPECT_EQ(log_.Of(wm::kLButtonDown)[0].lParam, wm::MakeLong(15, 20));
  app_->Enable(a, false);
  log_.Clear();
  // (100,120) lies inside the disabled a and produces nothing; only the tap at (140,30), inside b,
  // produces a button-up.
  manager_->Tap({100, 120});
  manager_->Tap({140, 30});
  ASSERT_TRUE(WaitUntil([&] { return log_.Count(wm::kLButtonUp) == 1; }));
  EXPECT_EQ(log_.Of(wm::kLButtonUp)[0].window, b) << "a disabled window takes no taps";
  // x 240 is one past the last column of the screen, so the tap is refused.
  EXPECT_FALSE(manager_->Tap({240, 10}));
}

TEST_F(WindowManagerTest, GrabScreenIsClippedToTheScreen) {
  TopLevel(u"Red", Rect::FromSize(200, 300, 40, 20), 0, kNoWindow, test::ColourWidget(test::kRed));
  // The rect is cut to the screen: x runs from 220 to 240 and y from 310 to 320, giving a 20×10
  // bitmap. Its pixel (19,9) is screen pixel (239,319), which lies inside the red window.
  const Bitmap corner = app_->GrabScreen(Rect::FromSize(220, 310, 100, 100));
  ASSERT_EQ(corner.width, 20);
  ASSERT_EQ(corner.height, 10);
  EXPECT_EQ(corner.At(19, 9) & 0xFFFFFF, test::kRed);
  EXPECT_EQ(app_->GrabScreen(Rect::FromSize(300, 0, 10, 10)).width, 0);
  EXPECT_EQ(app_->GrabScreen(Rect{}).pixels.size(), 0u);
}

TEST_F(WindowManagerTest, GrabScreenFromAnotherThreadWaitsForTheUiThread) {
  TopLevel(u"Red", Rect::FromSize(0, 0, 240, 320), 0, kNoWindow, test::ColourWidget(test::kRed));
  std::atomic<bool> done{false};
  Bitmap grabbed;
  std::thread worker([&] {
    grabbed = app_->GrabScreen(Rect::FromSize(100, 100, 4, 3));
    done = true;
  });
  // The grab is done on the UI thread while the worker waits, so the main thread keeps running
  // events instead of joining at once.
  ASSERT_TRUE(WaitUntil([&] { return done.load(); }));
  worker.join();
  ASSERT_EQ(grabbed.width, 4);
  ASSERT_EQ(grabbed.height, 3);
  EXPECT_EQ(grabbed.At(3, 2) & 0xFFFFFF, test::kRed);
}

// --- Modal windows

TEST_F(WindowManagerTest, ModalWindowDisablesOnlyItsOwnProgram) {
  const WindowHandle main = TopLevel(u"Main", kFull);
  const WindowHandle hidden = TopLevel(u"Hidden", kFull);
  app_->Show(hidden, wm::kHide);
  const WindowHandle phone = TopLevel(u"Dialog", kFull, 0, kNoWindow, nullptr, other_.get());
  const WindowHandle preDisabled = TopLevel(u"Off", kFull);
  app_->Enable(preDisabled, false);
  WindowSpec spec;
  spec.className = u"Dialog";
  spec.parent = main;
  spec.rect = kFull;
  std::vector<bool> enabledDuring;
  WindowHandle dialog = kNoWindow;
  // dialog is captured by reference and set only when CreateWindow returns. The procedure reads it
  // only on kUser, which is posted afterwards, inside the modal loop.
  dialog = app_->CreateWindow(spec, nullptr, [&](const Message& m) -> int64_t {
    if (m.message == wm::kUser) {
      enabledDuring = {app_->IsEnabled(main), app_->IsEnabled(hidden), app_->IsEnabled(phone),
                       app_->IsEnabled(dialog)};
      app_->EndModal(dialog, 42);
    }
    return 0;
  });
  app_->Post(dialog, wm::kUser, 0, 0);
  EXPECT_EQ(app_->RunModal(dialog), 42);
  // The modal window disables every window of its own program, even the hidden one. It leaves the
  // other program's phone and itself enabled.
  EXPECT_EQ(enabledDuring, (std::vector<bool>{false, false, true, true}));
  EXPECT_TRUE(app_->IsEnabled(main));
  EXPECT_TRUE(app_->IsEnabled(hidden));
  EXPECT_FALSE(app_->IsEnabled(preDisabled)) << "stays as it was before";
  EXPECT_FALSE(app_->IsVisible(dialog));
  EXPECT_EQ(app_->Foreground(), phone);
  // Once the loop has ended, EndModal has nothing to end.
  EXPECT_FALSE(app_->EndModal(dialog, 1));
}

TEST_F(WindowManagerTest, DestroyingAModalWindowEndsItsLoop) {
  WindowSpec spec;
  spec.className = u"Dialog";
  WindowHandle dialog = kNoWindow;
  dialog = app_->CreateWindow(spec, nullptr, [&](const Message& m) -> int64_t {
    if (m.message == wm::kUser) app_->DestroyWindow(dialog);
    return 0;
  });
  app_->Post(dialog, wm::kUser, 0, 0);
  // Destruction ends the loop with result 0.
  EXPECT_EQ(app_->RunModal(dialog), 0);
  EXPECT_FALSE(app_->IsWindow(dialog));
}

// --- Messages, threads, the loop

TEST_F(WindowManagerTest, SendFromAnotherThreadRunsOnTheUiThread) {
  const std::thread::id ui = std::this_thread::get_id();
  std::atomic<bool> onUi{false};
  const WindowHandle w = TopLevel(u"W", kFull);
  app_->ReplaceProcedure(w, [&](const Message& m) -> int64_t {
    onUi = std::this_thread::get_id() == ui;
    return static_cast<int64_t>(m.wParam) * 2;
  });
  std::atomic<int64_t> result{0};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    // Send blocks the worker until the procedure has run on the UI thread and returns its answer,
    // 21 × 2 = 42.
    result = app_->Send(w, wm::kUser + 5, 21, 0);
    done = true;
  });
  ASSERT_TRUE(WaitUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(result, 42);
  EXPECT_TRUE(onUi);
  // A send to an unknown handle answers 0.
  EXPECT_EQ(app_->Send(0x9, wm::kUser, 0, 0), 0);
}

TEST_F(WindowManagerTest, PostsFromManyThreadsArriveInOrderPerThread) {
  const WindowHandle w = TopLevel(u"W", kFull);
  constexpr int kThreads = 4;
  constexpr int kEach = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Each thread posts under its own message number, so the order of one thread's wParams can
      // be checked separately from the interleaving between threads.
      for (int i = 0; i < kEach; ++i) app_->Post(w, wm::kUser + t, static_cast<uint64_t>(i), 0);
    });
  }
  for (std::thread& t : threads) t.join();
  ASSERT_TRUE(WaitUntil([&] {
    size_t n = 0;
    for (int t = 0; t < kThreads; ++t) n += log_.Count(wm::kUser + t);
    // All 4 × 200 = 800 posts must arrive.
    return n == kThreads * kEach;
  }));
  for (int t = 0; t < kThreads; ++t) {
    const std::vector<Message> got = log_.Of(wm::kUser + t);
    for (int i = 0; i < kEach; ++i) ASSERT_EQ(got[i].wParam, static_cast<uint64_t>(i));
  }
  EXPECT_FALSE(app_->Post(0x9, wm::kUser, 0, 0));
}

TEST_F(WindowManagerTest, ChangesFromAnotherThreadAreSeenAtOnceAndToldLater) {
  const WindowHandle w = TopLevel(u"W", kFull);
  log_.Clear();
  std::thread worker([&] {
    app_->SetText(w, u"from a worker");
    EXPECT_EQ(app_->Text(w), u"from a worker");
    app_->Move(w, Rect::FromSize(1, 2, 30, 40), true);
    EXPECT_EQ(app_->WindowRect(w), Rect::FromSize(1, 2, 30, 40));
    app_->Show(w, wm::kHide);
    EXPECT_FALSE(app_->IsVisible(w));
  });
  worker.join();
  ASSERT_TRUE(WaitUntil([&] { return log_.Count(wm::kShowWindow) == 1; }));
  EXPECT_EQ(log_.Count(wm::kSetText), 1u);
  EXPECT_EQ(log_.Count(wm::kSize), 1u);
  manager_->ProcessPending();
  EXPECT_TRUE(manager_->Widget(w)->isHidden());
  EXPECT_EQ(manager_->Widget(w)->geometry(), QRect(1, 2, 30, 40));
}

TEST_F(WindowManagerTest, DestroyFromAnotherThreadWaitsForTheUiThread) {
  const WindowHandle w = TopLevel(u"W", kFull);
  std::atomic<bool> done{false};
  bool destroyed = false;
  std::thread worker([&] {
    destroyed = app_->DestroyWindow(w);
    done = true;
  });
  ASSERT_TRUE(WaitUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(log_.For(w, wm::kDestroy).size(), 1u);
}

TEST_F(WindowManagerTest, FiltersSeePostedMessagesLastAddedFirstPerProgram) {
  const WindowHandle w = TopLevel(u"W", kFull);
  const WindowHandle phone = TopLevel(u"Dialog", kFull, 0, kNoWindow, nullptr, other_.get());
  std::vector<std::string> seen;
  const uint32_t first = app_->AddMessageFilter([&](const Message& m) {
    seen.push_back("first");
    return m.wParam == 1;
  });
  app_->AddMessageFilter([&](const Message& m) {
    seen.push_back("second");
    return m.wParam == 2;
  });
  app_->Post(w, wm::kUser, 1, 0);
  app_->Post(w, wm::kUser, 2, 0);
  app_->Post(w, wm::kUser, 3, 0);
  app_->Post(phone, wm::kUser, 1, 0);
  ASSERT_TRUE(WaitUntil([&] { return log_.Count(wm::kUser) == 2; }));
  // Filters run newest first, and a true result swallows the message and stops the chain. wParam 1
  // passes second and is swallowed by first. wParam 2 is swallowed by second alone. wParam 3
  // passes both filters and is delivered. The post to phone belongs to the other program, so it
  // meets no filter here and is delivered.
  EXPECT_EQ(seen, (std::vector<std::string>{"second", "first", "second", "second", "first"}));
  EXPECT_EQ(log_.Of(wm::kUser)[0].wParam, 3u);
  EXPECT_EQ(log_.Of(wm::kUser)[1].window, phone);
  seen.clear();
  app_->RemoveMessageFilter(first);
  EXPECT_EQ(app_->Send(w, wm::kUser, 2, 0), 0);
  EXPECT_TRUE(seen.empty()) << "sent messages pass no filter";
}

TEST_F(WindowManagerTest, IdleHandlersRunWhenTheQueueHasEmptied) {
  const WindowHandle w = TopLevel(u"W", kFull);
  std::vector<size_t> handledAtIdle;
  // The handler records how many kUser messages were already handled when it ran.
  const uint32_t id = app_->AddIdleHandler([&] { handledAtIdle.push_back(log_.Count(wm::kUser)); });
  for (int i = 0; i < 3; ++i) app_->Post(w, wm::kUser, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return !handledAtIdle.empty(); }));
  // The three posts were queued before any events ran, so the first idle call comes after all of
  // them.
  EXPECT_EQ(handledAtIdle.front(), 3u);
  app_->RemoveIdleHandler(id);
  handledAtIdle.clear();
  app_->Post(w, wm::kUser, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return log_.Count(wm::kUser) == 4; }));
  EXPECT_TRUE(handledAtIdle.empty());
}

TEST_F(WindowManagerTest, MessageLoopRunsUntilQuitAfterEarlierMessages) {
  const WindowHandle w = TopLevel(u"W", kFull);
  app_->Post(w, wm::kUser, 0, 0);
  app_->PostQuit(7);
  app_->Post(w, wm::kUser + 1, 0, 0);
  other_->PostQuit(9);
  // The loop handles the kUser posted before the quit and returns the quit's code.
  EXPECT_EQ(app_->RunMessageLoop(), 7);
  EXPECT_EQ(log_.Count(wm::kUser), 1u);
  // The other program's quit came while it ran no loop: its next loop ends at once.
  EXPECT_EQ(other_->RunMessageLoop(), 9);
  // A quit posted from another thread also ends the loop running here.
  std::thread worker([&] { app_->PostQuit(3); });
  EXPECT_EQ(app_->RunMessageLoop(), 3);
  worker.join();
}

TEST_F(WindowManagerTest, TimersTickByIdUntilKilledOrTheWindowDies) {
  const WindowHandle w = TopLevel(u"W", kFull);
  const WindowHandle slow = TopLevel(u"Slow", kFull);
  ASSERT_TRUE(app_->SetTimer(w, 1, 10));
  ASSERT_TRUE(app_->SetTimer(w, 2, 10));
  ASSERT_TRUE(WaitUntil([&] {
    size_t one = 0, two = 0;
    for (const Message& m : log_.For(w, wm::kTimer)) (m.wParam == 1 ? one : two)++;
    return one >= 3 && two >= 3;
  }));
  EXPECT_TRUE(app_->KillTimer(w, 1));
  EXPECT_FALSE(app_->KillTimer(w, 1));
  const size_t twos = log_.For(w, wm::kTimer).size();
  log_.Clear();
  // The slow timer ticks every 60 ms, so two ticks give id 1 time to show any tick that arrived
  // after it was killed; every w tick logged meanwhile must be id 2.
  ASSERT_TRUE(app_->SetTimer(slow, 9, 60));
  ASSERT_TRUE(WaitUntil([&] { return log_.For(slow, wm::kTimer).size() >= 2; }));
  for (const Message& m : log_.For(w, wm::kTimer)) EXPECT_EQ(m.wParam, 2u);
  EXPECT_GT(twos, 0u);
  EXPECT_FALSE(app_->SetTimer(0x9, 1, 10));
  // A timer set from another thread still ticks.
  std::thread worker([&] { EXPECT_TRUE(app_->SetTimer(w, 3, 10)); });
  worker.join();
  ASSERT_TRUE(WaitUntil([&] {
    for (const Message& m : log_.For(w, wm::kTimer)) {
      if (m.wParam == 3) return true;
    }
    return false;
  }));
}

TEST_F(WindowManagerTest, PostToClassReachesLocalWindowsOrTheHook) {
  const WindowHandle ringlyn = TopLevel(u"Ringlyn", kFull);
  EXPECT_TRUE(app_->PostToClass(u"Ringlyn", 1035, 2, 0));
  ASSERT_TRUE(WaitUntil([&] { return log_.Count(1035) == 1; }));
  EXPECT_EQ(log_.Of(1035)[0].window, ringlyn);
  // With no local window of that class and no hook, the post fails.
  EXPECT_FALSE(app_->PostToClass(u"Elsewhere", 2024, 0, 0));
  std::u16string asked;
  manager_->SetPostToClassHook(
      [&](std::u16string_view cls, uint32_t message, uint64_t wParam, int64_t lParam) {
        asked = std::u16string(cls);
        // The hook's return value becomes the result of PostToClass.
        return message == 2024 && wParam == 5 && lParam == 6;
      });
  EXPECT_TRUE(app_->PostToClass(u"Elsewhere", 2024, 5, 6));
  EXPECT_EQ(asked, u"Elsewhere");
}

// --- Keys

TEST_F(WindowManagerTest, KeysReachHooksFirstThenTheFocusWindow) {
  const WindowHandle w = TopLevel(u"W", kFull);
  std::vector<std::pair<uint8_t, uint32_t>> talkHook;
  std::vector<std::string> order;
  manager_->AddKeyHook(
      [&](uint8_t vk, uint32_t flags) {
        order.push_back("programs");
        if (vk != wm::kVkTalk && vk != wm::kVkEnd) return false;
        talkHook.emplace_back(vk, flags);
        return true;
      },
      kKeyHookPrograms);
  const uint32_t low = manager_->AddKeyHook(
      [&](uint8_t, uint32_t) {
        order.push_back("soft keys");
        return false;
      },
      kKeyHookSoftKeys);
  manager_->AddKeyHook(
      [&](uint8_t, uint32_t) {
        order.push_back("menus");
        return false;
      },
      kKeyHookMenus);
  app_->KeyEvent(wm::kVkTalk, 0);
  app_->KeyEvent(wm::kVkTalk, wm::kKeyEventKeyUp);
  app_->KeyEvent('5', 0);
  app_->KeyEvent('5', wm::kKeyEventKeyUp | wm::kKeyEventSilent);
  ASSERT_TRUE(WaitUntil([&] { return log_.Count(wm::kKeyUpMessage) == 1; }));
  EXPECT_EQ(talkHook, (std::vector<std::pair<uint8_t, uint32_t>>{
                          {wm::kVkTalk, 0}, {wm::kVkTalk, wm::kKeyEventKeyUp}}));
  ASSERT_EQ(log_.Of(wm::kKeyDownMessage).size(), 1u);
  EXPECT_EQ(log_.Of(wm::kKeyDownMessage)[0].window, w);
  EXPECT_EQ(log_.Of(wm::kKeyDownMessage)[0].wParam, static_cast<uint64_t>('5'));
  EXPECT_EQ(log_.Of(wm::kKeyDownMessage)[0].lParam, 1);
  // Hooks run by band, menus then programs then soft keys, whatever order they were added in. A
  // hook returning true ends the chain, and the key never reaches the focus window. Both Talk
  // events stop at programs, which makes two calls each. Both '5' events pass all three hooks,
  // which makes three calls each, and they are then delivered to w.
  EXPECT_EQ(order,
            (std::vector<std::string>{"menus", "programs", "menus", "programs", "menus", "programs",
                                      "soft keys", "menus", "programs", "soft keys"}));
  manager_->RemoveKeyHook(low);
  app_->Enable(w, false);
  log_.Clear();
  const WindowHandle other = TopLevel(u"Other", kFull);
  app_->Enable(other, false);
  app_->SetFocus(w);
  app_->KeyEvent('1', 0);
  // Processing here ensures '1' is handled while the disabled w has focus, before focus moves to
  // the re-enabled other window.
  manager_->ProcessPending();
  app_->Enable(other, true);
  app_->SetFocus(other);
  app_->KeyEvent('2', 0);
  ASSERT_TRUE(WaitUntil([&] { return log_.Count(wm::kKeyDownMessage) == 1; }));
  EXPECT_EQ(log_.Of(wm::kKeyDownMessage)[0].wParam, static_cast<uint64_t>('2'))
      << "a disabled focus window takes no keys";
}

TEST_F(WindowManagerTest, KeyHooksSeeKeysFromAnyThread) {
  std::atomic<int> seen{0};
  manager_->AddKeyHook(
      [&](uint8_t vk, uint32_t) {
        if (vk == wm::kVkEnd) ++seen;
        return true;
      },
      kKeyHookPrograms);
  std::thread worker([&] { app_->KeyEvent(wm::kVkEnd, 0); });
  worker.join();
  // The hook's effect is awaited, since the key from the worker is acted on later.
  EXPECT_TRUE(WaitUntil([&] { return seen == 1; }));
}

// --- Both screen sizes

TEST(WindowManagerScreenTest, PixelsPerInchAndWorkAreaFollowTheScreen) {
  test::EnsureApplication();
  struct Case {
    ScreenSize size;
    int ppi;
    int32_t top;
    int32_t bottom;
    Rect work;
  } cases[] = {
      {{240, 320}, 96, 26, 0, Rect{0, 26, 240, 320}},
      {{240, 320}, 96, 26, 26, Rect{0, 26, 240, 294}},
      {{480, 640}, 192, 52, 52, Rect{0, 52, 480, 588}},
  };
  for (const Case& c : cases) {
    QWidget screen;
    screen.resize(c.size.width, c.size.height);
    WindowManager manager(&screen, c.size);
    ScreenWindowSystem windows(manager, u"test");
    // Without reserved bands, the work area would not start below the top band.
    manager.SetReservedBands(c.top, c.bottom);
    EXPECT_EQ(windows.PixelsPerInch(), c.ppi);
    EXPECT_EQ(windows.WorkArea(), c.work);
  }
}

}  // namespace
}  // namespace orvane::device
