// The incoming-call window of a running program on the live phone: a call
// rings through the phone's network, the program classifies it and shows
// the caller with the skin of its rule over, beside or inside the phone
// application's call screen; the window's buttons press Talk and End.
// Screenshots of every case go to $ORVANE_SCREENSHOT_DIR.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <fstream>

#include "base/text.h"
#include "device/live/live_phone.h"
#include "device/network/network.h"
#include "display/incoming_call_window.h"
#include "display/skin_loader.h"
#include "mainwindow/main_window.h"
#include "platform/contact_store.h"
#include "resources/string_table.h"
#include "tests/device/screen/screen_test_support.h"
#include "tests/support/program_folder.h"
#include "tests/support/test_device.h"
#include "tests/support/utf16_file.h"

namespace orvane {
namespace {

constexpr char16_t kZhang[] = u"张三";
constexpr char16_t kZhangNumber[] = u"13912345678";
constexpr char16_t kUnknownNumber[] = u"13800138000";
// 张三's description: the number, the company and the place of 139 1234.
constexpr char16_t kZhangDescription[] = u"13912345678\nKestrum \n江苏 常州 中国移动";

std::vector<uint8_t> HostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A portrait: a face on a warm background, as a JPEG file's bytes.
std::vector<uint8_t> PortraitJpeg() {
  QImage image(240, 320, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(image.rect(), QColor(0xD8, 0x8A, 0x4A));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x2E, 0x3A, 0x5C));
  p.drawEllipse(QPointF(120, 336), 108, 122);
  p.setBrush(QColor(0xF1, 0xCF, 0xB0));
  p.drawEllipse(QPointF(120, 134), 53, 83);
  p.setBrush(QColor(0x22, 0x1A, 0x14));
  p.drawChord(QRectF(64, 42, 112, 96), 0, 180 * 16);
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 90);
  return {bytes.begin(), bytes.end()};
}

struct PhoneKind {
  OsVersion os;
  ScreenSize screen;
};

std::string KindName(const PhoneKind& kind) {
  return std::to_string(kind.os.major) + "." + std::to_string(kind.os.minor) + "-" +
         std::to_string(kind.screen.width) + "x" + std::to_string(kind.screen.height);
}

// The program on a live phone of that kind, with the installed skins, the
// area database, and 张三 (139 1234 5678, Kestrum, a photo) in the contacts.
class IncomingCallTest : public ::testing::Test {
 protected:
  explicit IncomingCallTest(PhoneKind kind = {{5, 2}, {240, 320}}) : kind_(kind) {
    test::EnsureApplication();
    SetLanguage(Language::Russian);
    device::DeviceOptions options;
    options.os = kind.os;
    options.screen = kind.screen;
    device_ = std::make_unique<test::TestDevice>(options);
    std::string error;
    device::LivePhoneStartOptions start;
    start.listen = false;
    phone_ = device::LivePhone::Start(device_->device(), &error, start);
    if (!phone_) throw std::runtime_error("the live phone does not start: " + error);
    platform_ = device_->device().platform();
    windows_ =
        phone_->FillPlatform(platform_, std::u16string(test::kProgramFolder) + u"Orvane.exe");

    FileSystem& files = *platform_.files;
    CreateDirectories(files, std::u16string(test::kProgramFolder) + u"skins");
    for (const auto& entry : std::filesystem::directory_iterator(ORVANE_SKINS_DIR)) {
      Put(std::u16string(test::kProgramFolder) + u"skins\\" +
              ToU16(entry.path().filename().string()),
          HostFile(entry.path()));
    }
    for (const char* name : {"86.dat", "86.bin"}) {
      Put(std::u16string(test::kProgramFolder) + ToU16(name),
          HostFile(std::filesystem::path(ORVANE_AREA_DB_DIR) / name));
    }
    // Company, department and job title: the full description.
    bool created = false;
    platform_.registry->CreateKey(Hive::CurrentUser, u"Software\\Kestrum", &created);
    WriteDword(*platform_.registry, Hive::CurrentUser, u"Software\\Kestrum", u"ShowCompany", 0x107);

    ContactItem zhang;
    zhang.fileAs = kZhang;
    zhang.company = u"Kestrum";
    zhang.number(ContactNumberField::Mobile) = u"139 1234 5678";
    zhang.picture = PortraitJpeg();
    auto session = device_->device().contacts().Logon();
    EXPECT_TRUE(session && session->Save(zhang));
    if (!IsPlatform5OrLater(kind.os)) {
      // The contact cache of an older phone knows no contact's own picture:
      // the photo folder holds one named after him.
      CreateDirectories(*platform_.files, std::u16string(test::kProgramFolder) + u"photo");
      Put(std::u16string(test::kProgramFolder) + u"photo\\" + kZhang + u".jpg", PortraitJpeg());
    }
  }
  ~IncomingCallTest() override {
    main_.reset();
    windows_.reset();
    phone_.reset();
    device_.reset();
  }

  void Put(std::u16string_view path, const std::vector<uint8_t>& bytes) {
    ASSERT_FALSE(bytes.empty()) << ToUtf8(path);
    ASSERT_TRUE(WriteFileAtomically(*platform_.files, path, bytes.data(), bytes.size()));
  }
  // Contacts and unknown callers show the skin (a name of "skins\", or a
  // skin value such as "|").
  void UseSkin(std::u16string_view skin) { UseSkins(skin, skin); }
  // Contacts show one skin, unknown callers another.
  void UseSkins(std::u16string_view contactSkin, std::u16string_view unknownSkin) {
    const auto value = [](std::u16string_view skin) {
      return skin.empty() || skin[0] == u'|' || skin[0] == u'*'
                 ? std::u16string(skin)
                 : std::u16string(test::kProgramFolder) + u"skins\\" + std::u16string(skin) +
                       u".cfg";
    };
    test::WriteUtf16File(*platform_.files, std::u16string(test::kProgramFolder) + u"ringlyn.ini",
                         {"I0", "D", "H1Contact", "A2" + ToUtf8(value(contactSkin)), "E", "F",
                          "H11Unknown", "A2" + ToUtf8(value(unknownSkin)), "E", "End"});
  }
  MainWindow& Start() {
    main_ = std::make_unique<MainWindow>(platform_);
    EXPECT_TRUE(main_->Create());
    EXPECT_TRUE(test::WaitUntil([&] {
      return main_->contactsLoaded() && main_->startupDone() && !main_->settings().skins.empty();
    }));
    return *main_;
  }
  device::CallId Ring(std::u16string number) {
    device::Network::IncomingCall call;
    call.number = std::move(number);
    return phone_->services().network().Ring(call);
  }
  bool WaitForPhase(device::CallId id, device::CallPhase phase) {
    return test::WaitUntil([&] {
      const auto call = phone_->services().network().FindCall(id);
      return call && call->phase() == phase;
    });
  }

  WindowSystem& windows() { return *platform_.windows; }
  IncomingCallWindow& callWindow() { return main_->display(); }
  WindowHandle PhoneWindow() { return phone_->phoneApplication().CallWindow(); }
  bool TaskBarShown() {
    const WindowHandle bar = windows().FindWindow(kTaskBarWindowClass, std::nullopt);
    return bar != kNoWindow && windows().IsVisible(bar);
  }
  // Waits until the caller window shows with its photo.
  bool WaitForCallerWindow() {
    return test::WaitUntil([&] {
      return windows().IsVisible(callWindow().handle()) && !callWindow().Photo().image.isNull();
    });
  }
  Bitmap Screen() {
    return windows().GrabScreen(Rect::FromSize(0, 0, kind_.screen.width, kind_.screen.height));
  }
  void Screenshot(const std::string& name) {
    test::WaitUntil([] { return false; }, std::chrono::milliseconds(60));  // painted
    EXPECT_TRUE(
        test::SaveBitmap(Screen(), test::ScreenshotPath(name + "-" + KindName(kind_) + ".png")));
  }
  // The screen pixel at a point of the caller window (window device pixels).
  uint32_t PixelInWindow(Point at) {
    const Rect placed = windows().WindowRect(callWindow().handle());
    const Bitmap pixel =
        windows().GrabScreen(Rect::FromSize(placed.left + at.x, placed.top + at.y, 1, 1));
    return pixel.width == 1 ? pixel.At(0, 0) | 0xFF000000u : 0;
  }
  // Taps the middle of a skin button.
  void TapButton(int button) {
    const Skin& skin = *callWindow().skin();
    const Rect rect = skin.ToDevice(skin.buttonRects[button - 1]);
    const Rect placed = windows().WindowRect(callWindow().handle());
    ASSERT_TRUE(phone_->screen().windowManager().Tap(
        {placed.left + (rect.left + rect.right) / 2, placed.top + (rect.top + rect.bottom) / 2}));
  }

  PhoneKind kind_;
  std::unique_ptr<test::TestDevice> device_;
  std::unique_ptr<device::LivePhone> phone_;
  Platform platform_;
  std::unique_ptr<device::ScreenWindowSystem> windows_;
  std::unique_ptr<MainWindow> main_;
};

bool Near(uint32_t a, uint32_t b) {
  const auto channel = [](uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
  int d = 0;
  for (int shift : {0, 8, 16}) d += std::abs(channel(a, shift) - channel(b, shift));
  return d < 60;
}

TEST_F(IncomingCallTest, TheSkinListIsReadAtStartUp) {
  MainWindow& main = Start();
  std::vector<std::u16string> skins = main.settings().skins;
  std::sort(skins.begin(), skins.end());
  EXPECT_EQ(skins, (std::vector<std::u16string>{
                       std::u16string(test::kProgramFolder) + u"skins\\Aurora.cfg",
                       std::u16string(test::kProgramFolder) + u"skins\\Glass.cfg",
                       std::u16string(test::kProgramFolder) + u"skins\\Portrait.cfg",
                       std::u16string(test::kProgramFolder) + u"skins\\Slate.cfg"}));
}

TEST_F(IncomingCallTest, FullScreenSkinHidesThePhoneAndItsAnswerButtonConnects) {
  UseSkin(u"Slate");
  Start();
  const device::CallId call = Ring(kZhangNumber);
  ASSERT_TRUE(WaitForCallerWindow());
  const ShownCaller shown = *callWindow().Showing();
  EXPECT_EQ(shown.name, kZhang);
  EXPECT_EQ(shown.description, kZhangDescription);
  EXPECT_NE(shown.pictureId, 0);
  // The window tree names the caller, the company and the place.
  const std::u16string title = windows().Text(callWindow().handle());
  EXPECT_NE(title.find(kZhang), std::u16string::npos) << ToUtf8(title);
  EXPECT_NE(title.find(u"Kestrum"), std::u16string::npos) << ToUtf8(title);
  // The whole screen: the phone's call window is pushed out of sight and
  // the task bar hidden, since the skin reaches over it.
  EXPECT_EQ(windows().WindowRect(callWindow().handle()),
            Rect::FromSize(0, 0, kind_.screen.width, kind_.screen.height));
  const Rect phoneRect = windows().WindowRect(PhoneWindow());
  EXPECT_EQ(phoneRect.top, -10);
  EXPECT_EQ(phoneRect.Height(), 1);
  EXPECT_TRUE(test::WaitUntil([&] { return !TaskBarShown(); }));
  // The contact's own picture is drawn in the photo rectangle.
  const CallerPhotoImage photo = callWindow().Photo();
  const QColor middle = photo.image.pixelColor(photo.image.rect().center());
  ASSERT_TRUE(test::WaitUntil([&] {
    return Near(PixelInWindow({photo.rect.center().x(), photo.rect.center().y()}), middle.rgb());
  }));
  Screenshot("incoming-slate-zhang");

  TapButton(1);
  EXPECT_TRUE(WaitForPhase(call, device::CallPhase::Connected));
  EXPECT_FALSE(windows().IsVisible(callWindow().handle()));
  // The phone application's screen is back in its place, with the task bar.
  EXPECT_EQ(windows().WindowRect(PhoneWindow()).top, 26 * kind_.screen.width / 240);
  EXPECT_TRUE(windows().IsVisible(PhoneWindow()));
  EXPECT_TRUE(test::WaitUntil([&] { return TaskBarShown(); }));
  Screenshot("incoming-slate-answered");
}

TEST_F(IncomingCallTest, TheThirdButtonSilencesTheRingAndTheEndButtonRejects) {
  UseSkin(u"Slate");
  Start();
  const device::RingSettings before = phone_->services().Status().ringSettings;
  ASSERT_TRUE(before.audible());
  const device::CallId call = Ring(kUnknownNumber);
  ASSERT_TRUE(test::WaitUntil([&] { return windows().IsVisible(callWindow().handle()); }));
  EXPECT_EQ(callWindow().Showing()->description,
            std::u16string(kUnknownNumber) + u"\n北京 中国移动");
  EXPECT_EQ(callWindow().Showing()->name, LoadString(40012));
  ASSERT_TRUE(test::WaitUntil([&] { return phone_->services().Status().ring.ringing; }));
  EXPECT_TRUE(phone_->services().Status().ring.settings.audible());
  TapButton(3);
  // The call rings on, silently, with the window still up.
  EXPECT_TRUE(test::WaitUntil([&] {
    const device::RingStatus ring = phone_->services().Status().ring;
    return ring.ringing && !ring.settings.audible();
  }));
  EXPECT_TRUE(windows().IsVisible(callWindow().handle()));
  EXPECT_EQ(phone_->services().network().FindCall(call)->phase(), device::CallPhase::Offering);

  TapButton(2);
  EXPECT_TRUE(test::WaitUntil([&] { return !windows().IsVisible(callWindow().handle()); }));
  EXPECT_TRUE(test::WaitUntil([&] {
    const auto found = phone_->services().network().FindCall(call);
    return !found || found->phase() != device::CallPhase::Offering;
  }));
  // Hidden twice: nothing more happens to the phone's windows.
  const Rect phoneRect = windows().WindowRect(PhoneWindow());
  callWindow().HideCall();
  EXPECT_EQ(windows().WindowRect(PhoneWindow()), phoneRect);
  // After the call the phone rings as before for the next caller.
  EXPECT_TRUE(test::WaitUntil([&] { return phone_->services().Status().ringSettings == before; },
                              std::chrono::seconds(8)));
}

// A full-screen skin's call leaves nothing of its screen mode behind: the
// next caller, with a skin of its own place, finds the task bar and the
// phone's call screen with its own title in front.
TEST_F(IncomingCallTest, AfterAFullScreenCallTheNextCallHasTheTaskBarAndThePhonesScreen) {
  UseSkins(u"Slate", u"Aurora");
  Start();
  device::Network& network = phone_->services().network();
  const device::CallId first = Ring(kZhangNumber);
  ASSERT_TRUE(WaitForCallerWindow());
  EXPECT_TRUE(test::WaitUntil([&] { return !TaskBarShown(); }));
  TapButton(1);
  ASSERT_TRUE(WaitForPhase(first, device::CallPhase::Connected));
  ASSERT_EQ(network.RemoteHangup(first), device::NetworkResult::Ok);
  ASSERT_TRUE(test::WaitUntil([&] { return !windows().IsVisible(PhoneWindow()); }));
  EXPECT_TRUE(test::WaitUntil([&] { return TaskBarShown(); }));

  const device::CallId second = Ring(kUnknownNumber);
  ASSERT_TRUE(test::WaitUntil([&] { return windows().IsVisible(callWindow().handle()); }));
  EXPECT_TRUE(test::WaitUntil([&] { return TaskBarShown(); }));
  Screenshot("incoming-after-slate");
  phone_->screen().windowManager().KeyEvent(wm::kVkTalk, wm::kKeyEventSilent);
  phone_->screen().windowManager().KeyEvent(wm::kVkTalk, wm::kKeyEventSilent | wm::kKeyEventKeyUp);
  ASSERT_TRUE(WaitForPhase(second, device::CallPhase::Connected));
  EXPECT_TRUE(test::WaitUntil([&] { return windows().IsVisible(PhoneWindow()); }));
  EXPECT_TRUE(test::WaitUntil([&] { return TaskBarShown(); }));
  // The phone's call screen is in front with its own title, not the program's.
  EXPECT_TRUE(test::WaitUntil([&] { return windows().Foreground() == PhoneWindow(); }))
      << "in front: " << ToUtf8(windows().ClassName(windows().Foreground()));
  Screenshot("connected-after-slate");
}

TEST_F(IncomingCallTest, UnknownCallerWithACardSkinShowsTheArea) {
  UseSkin(u"Aurora");
  Start();
  const device::CallId call = Ring(kUnknownNumber);
  ASSERT_TRUE(test::WaitUntil([&] { return windows().IsVisible(callWindow().handle()); }));
  // At the skin's own place, the phone's call window out of sight (its
  // texts would show under the bubble), the task bar left alone.
  const int scale = kind_.screen.width / 240;
  EXPECT_EQ(windows().WindowRect(callWindow().handle()),
            Rect::FromSize(10 * scale, 40 * scale, 220 * scale, 150 * scale));
  EXPECT_EQ(windows().WindowRect(PhoneWindow()).top, -10);
  EXPECT_TRUE(TaskBarShown());
  const std::u16string title = windows().Text(callWindow().handle());
  EXPECT_NE(title.find(u"北京 中国移动"), std::u16string::npos) << ToUtf8(title);
  Screenshot("incoming-aurora-unknown");

  // Answered at the phone: the call road hides the window.
  phone_->screen().windowManager().KeyEvent(wm::kVkTalk, wm::kKeyEventSilent);
  phone_->screen().windowManager().KeyEvent(wm::kVkTalk, wm::kKeyEventSilent | wm::kKeyEventKeyUp);
  EXPECT_TRUE(WaitForPhase(call, device::CallPhase::Connected));
  EXPECT_TRUE(test::WaitUntil([&] { return !windows().IsVisible(callWindow().handle()); }));
  // The phone's call screen comes back for the call in progress.
  EXPECT_TRUE(test::WaitUntil([&] { return windows().IsVisible(PhoneWindow()); }));
  EXPECT_EQ(windows().WindowRect(PhoneWindow()).top, 26 * scale);
  EXPECT_FALSE(callWindow().Showing());
  EXPECT_EQ(callWindow().LastShown()->description,
            std::u16string(kUnknownNumber) + u"\n北京 中国移动");
}

TEST_F(IncomingCallTest, SeeThroughPhotoSkin) {
  UseSkin(u"Portrait");
  Start();
  Ring(kZhangNumber);
  ASSERT_TRUE(WaitForCallerWindow());
  const CallerPhotoImage photo = callWindow().Photo();
  const QColor middle = photo.image.pixelColor(photo.image.rect().center());
  // The photo shows through the picture's hole.
  ASSERT_TRUE(test::WaitUntil([&] {
    return Near(PixelInWindow({photo.rect.center().x(), photo.rect.center().y()}), middle.rgb());
  }));
  // The phone's call screen, whose texts would show around the card, is out
  // of sight.
  EXPECT_EQ(windows().WindowRect(PhoneWindow()).top, -10);
  Screenshot("incoming-portrait-zhang");
}

// The overlay skins on both platform families and screen sizes.
class OverlayTest : public IncomingCallTest, public ::testing::WithParamInterface<PhoneKind> {
 protected:
  OverlayTest() : IncomingCallTest(GetParam()) {}
  bool Platform5() const { return IsPlatform5OrLater(kind_.os); }
};

TEST_P(OverlayTest, GlassLiesOverOrWritesIntoThePhonesCallScreen) {
  UseSkin(u"Glass");
  Start();
  const device::CallId call = Ring(kZhangNumber);
  ASSERT_TRUE(test::WaitUntil([&] { return windows().IsVisible(PhoneWindow()); }));
  const std::u16string description = kZhangDescription;
  if (Platform5()) {
    // The description goes into the phone's caller text; no window of ours.
    const WindowHandle text = phone_->phoneApplication().CallerTextWindow();
    ASSERT_TRUE(test::WaitUntil([&] { return windows().Text(text) == description; }));
    EXPECT_EQ(callWindow().phoneText(), text);
    EXPECT_FALSE(windows().IsVisible(callWindow().handle()));
    // It goes under the caller's name, which stays on the screen.
    EXPECT_EQ(windows().Text(phone_->phoneApplication().CallerNameWindow()), kZhang);
    Screenshot("incoming-glass-zhang");
    phone_->screen().windowManager().KeyEvent(wm::kVkTalk, wm::kKeyEventSilent);
    phone_->screen().windowManager().KeyEvent(wm::kVkTalk,
                                              wm::kKeyEventSilent | wm::kKeyEventKeyUp);
    ASSERT_TRUE(WaitForPhase(call, device::CallPhase::Connected));
    EXPECT_TRUE(test::WaitUntil([&] { return windows().Text(text) == LoadString(40087); }));
    return;
  }
  // Before 5.0: a window shaped to its texts and photo, over the phone's
  // call window, once that has had time to draw itself.
  ASSERT_TRUE(test::WaitUntil([&] { return windows().IsVisible(callWindow().handle()); },
                              std::chrono::seconds(8)));
  const Rect phone = windows().WindowRect(PhoneWindow());
  const int scale = kind_.screen.width / 240;
  EXPECT_EQ(windows().WindowRect(callWindow().handle()),
            Rect::FromSize(phone.left, phone.top + 184 * scale, 240 * scale, 84 * scale));
  const auto region = windows().GetRegion(callWindow().handle());
  ASSERT_TRUE(region);
  EXPECT_EQ(region->size(), 3u);  // number, description, photo
  EXPECT_EQ(callWindow().skin()->background->width, 240 * scale);
  EXPECT_TRUE(WaitForCallerWindow());
  Screenshot("incoming-glass-zhang");
}

TEST_P(OverlayTest, StandardSkinOverThePhonesCallScreen) {
  UseSkin(u"|");
  Start();
  Ring(kUnknownNumber);
  ASSERT_TRUE(test::WaitUntil([&] { return windows().IsVisible(PhoneWindow()); }));
  if (Platform5()) {
    // One line, without the number.
    const WindowHandle text = phone_->phoneApplication().CallerTextWindow();
    EXPECT_TRUE(test::WaitUntil([&] { return windows().Text(text) == u"北京 中国移动"; }));
    EXPECT_EQ(windows().Text(phone_->phoneApplication().CallerNameWindow()), kUnknownNumber);
  } else {
    ASSERT_TRUE(test::WaitUntil([&] { return windows().IsVisible(callWindow().handle()); },
                                std::chrono::seconds(8)));
    EXPECT_EQ(windows().GetRegion(callWindow().handle())->size(), 2u);  // description, photo
  }
  Screenshot("incoming-standard-unknown");
}

INSTANTIATE_TEST_SUITE_P(Phones, OverlayTest,
                         ::testing::Values(PhoneKind{{4, 2}, {240, 320}},
                                           PhoneKind{{4, 2}, {480, 640}},
                                           PhoneKind{{5, 2}, {240, 320}},
                                           PhoneKind{{5, 2}, {480, 640}}),
                         [](const auto& info) {
                           std::string name = KindName(info.param);
                           std::replace(name.begin(), name.end(), '.', '_');
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace orvane
