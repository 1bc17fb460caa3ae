// The incoming-call window on the phone's screen without the phone
// application, or with a stand-in for its call window: which skins need the
// call window, the task bar under a full-screen skin, the call road's
// requests from another thread and hiding twice.
#include "display/incoming_call_window.h"

#include <gtest/gtest.h>

#include <QImage>
#include <thread>

#include "display/skin_loader.h"
#include "tests/display/display_fixture.h"

namespace orvane {
namespace {

using test::DisplayPhone;
using test::kSkinsFolder;

// A skin of the layout flags, its window at the top.
std::u16string PutSkin(DisplayPhone& phone, std::u16string_view name, int permeate, int top) {
  const std::u16string path = std::u16string(kSkinsFolder) + std::u16string(name) + u".cfg";
  phone.Put(path, "[Kestrum Skin SP]\r\nDialogLeft=0\r\nDialogTop=" + std::to_string(top) +
                      "\r\nDialogWidth=240\r\nDialogHeight=120\r\nPermeate=" +
                      std::to_string(permeate) + "\r\n");
  QImage picture(240, 120, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  phone.PutPicture(std::u16string(kSkinsFolder) + std::u16string(name) + u".gif", picture, "GIF");
  return path;
}

ShownCaller Caller(std::u16string skin) {
  return {std::move(skin), u"13800138000\n北京 中国移动", u"Unknown", u"", 0};
}

class IncomingCallWindowTest : public ::testing::Test {
 protected:
  IncomingCallWindowTest() : window(phone.Context()) { EXPECT_TRUE(window.Create(kNoWindow)); }
  // The stand-in goes while the window system its procedure uses is there.
  ~IncomingCallWindowTest() override {
    if (phoneWindow_ != kNoWindow) phone.windows().DestroyWindow(phoneWindow_);
  }
  // A stand-in for the phone application's call window: class "Dialog"
  // with a "Worker" child, under the task bar.
  WindowHandle PhoneCallWindow() {
    WindowSpec spec;
    spec.className = u"Dialog";
    spec.style = wm::kStylePopup | wm::kStyleVisible;
    spec.exStyle = wm::kExStyleAboveStartup;
    spec.rect = Rect::FromSize(0, 26, 240, 294);
    const WindowHandle call = test::PlainWindow(phone.windows(), spec);
    WindowSpec child;
    child.className = u"Worker";
    child.style = wm::kStyleChild | wm::kStyleVisible;
    child.parent = call;
    child.rect = Rect::FromSize(0, 0, 240, 294);
    test::PlainWindow(phone.windows(), child);
    phoneWindow_ = call;
    return call;
  }
  bool Shown() { return phone.windows().IsVisible(window.handle()); }

  DisplayPhone phone;
  IncomingCallWindow window;
  WindowHandle phoneWindow_ = kNoWindow;
};

TEST_F(IncomingCallWindowTest, SkinsOfTheirOwnNeedNoPhoneApplication) {
  const struct {
    const char* what;
    int permeate;
    bool shown;
  } cases[] = {{"a card", 0, true},
               {"a see-through photo", kSkinSeeThroughPhoto, true},
               {"an overlay", kSkinOverlay, false},
               {"hiding the phone's windows", kSkinHidePhoneWindows, false},
               {"the full screen", kSkinFullScreen | kSkinSeeThroughPhoto, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::u16string skin = PutSkin(phone, u"Case", c.permeate, 60);
    test::LogCapture log;
    window.ShowCall(Caller(skin));
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_FALSE(window.waitingForPhone());
    if (c.shown) {
      // At the skin's own place on the screen.
      EXPECT_EQ(phone.windows().WindowRect(window.handle()), Rect::FromSize(0, 60, 240, 120));
    } else {
      EXPECT_TRUE(log.Has({"no call window of the phone application"}));
    }
    window.HideCall();
    EXPECT_FALSE(Shown());
  }
}

TEST_F(IncomingCallWindowTest, FullScreenSkinOverTheTaskBarHidesItUntilTheCallIsHidden) {
  const WindowHandle call = PhoneCallWindow();
  for (int top : {0, 26}) {
    SCOPED_TRACE(top);
    window.ShowCall(Caller(PutSkin(phone, u"Full", kSkinFullScreen, top)));
    ASSERT_TRUE(test::WaitUntil([&] { return Shown(); }));
    // The phone's call window is pushed out of sight.
    EXPECT_EQ(phone.windows().WindowRect(call), Rect::FromSize(-10, -10, 240, 1));
    if (top == 0) {
      EXPECT_TRUE(test::WaitUntil([&] { return !phone.TaskBarShown(); }));
    }
    window.HideCall();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(phone.windows().WindowRect(call), Rect::FromSize(0, 26, 240, 294));
    EXPECT_TRUE(phone.windows().IsVisible(call));
    EXPECT_TRUE(test::WaitUntil([&] { return phone.TaskBarShown(); }));
  }
  // Hiding again changes nothing of the phone's window.
  phone.windows().Show(call, wm::kHide);
  window.HideCall();
  EXPECT_FALSE(phone.windows().IsVisible(call));
}

TEST_F(IncomingCallWindowTest, ThePhonesCallWindowIsWaitedForWhileItIsHidden) {
  const WindowHandle call = PhoneCallWindow();
  phone.windows().Show(call, wm::kHide);
  window.ShowCall(Caller(PutSkin(phone, u"Hiding", kSkinHidePhoneWindows, 40)));
  EXPECT_TRUE(window.waitingForPhone());
  EXPECT_FALSE(Shown());
  // The phone application shows its call window: the caller window follows.
  phone.windows().Show(call, wm::kShowNoActivate);
  ASSERT_TRUE(test::WaitUntil([&] { return Shown(); }));
  EXPECT_FALSE(window.waitingForPhone());
  EXPECT_EQ(phone.windows().WindowRect(call), Rect::FromSize(-10, -10, 240, 1));
  window.HideCall();
}

TEST_F(IncomingCallWindowTest, RequestsFromTheCallRoadsThreadKeepTheirOrder) {
  const std::u16string skin = PutSkin(phone, u"Card", 0, 60);
  std::thread road([&] {
    window.ShowIncomingCall(skin, u"first", u"A", u"", 0);
    window.HideIncomingCall();
    window.ShowIncomingCall(skin, u"second", u"B", u"", 0);
  });
  road.join();
  EXPECT_EQ(window.Showing()->description, u"second");
  ASSERT_TRUE(test::WaitUntil([&] { return Shown() && window.texts().number == u"B"; }));
  EXPECT_EQ(window.texts().description, u"second");
  std::thread([&] { window.HideIncomingCall(); }).join();
  EXPECT_FALSE(window.Showing());
  EXPECT_EQ(window.LastShown()->name, u"B");
  EXPECT_TRUE(test::WaitUntil([&] { return !Shown(); }));
}

}  // namespace
}  // namespace orvane
