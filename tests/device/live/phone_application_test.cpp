// The phone application on a live phone: the windows programs look for, the
// caller text, Talk and End, the call timer and the call history.
#include <QImage>

#include "device/network/phone_call_log.h"
#include "platform/contact_store.h"
#include "tests/device/live/live_phone_test_support.h"

namespace orvane {
namespace {

using device::CallPhase;
using device::LivePhone;

// The phone's call windows as a program finds them: top-level windows with
// an extended style of 0x20000080 and a style of 0x80000004 (any bit of
// each), a child, the class "Dialog", and before platform 5.0 a first child
// of class "Worker".
std::vector<WindowHandle> FindPhoneCallWindows(WindowSystem& windows, bool platform5) {
  std::vector<WindowHandle> found;
  for (WindowHandle w : windows.TopLevelWindows()) {
    const WindowHandle child = windows.GetWindow(w, WindowRelation::Child);
    // A window without a child is skipped before its class is checked.
    if ((windows.ExStyle(w) & 0x20000080) == 0 || (windows.Style(w) & 0x80000004) == 0 ||
        child == kNoWindow || windows.ClassName(w) != u"Dialog") {
      continue;
    }
    if (!platform5 && windows.ClassName(child) != u"Worker") continue;
    found.push_back(w);
    // The search stops after two windows.
    if (found.size() == 2) break;
  }
  return found;
}

// The caller-text control: the first child of the first child of the first
// child, then its following siblings, up to one of class "MS_PHONE_TEXT".
WindowHandle FindPhoneText(WindowSystem& windows, WindowHandle callWindow) {
  WindowHandle w = callWindow;
  // Descends at most three levels, stopping early when a level has no child.
  for (int i = 0; i < 3 && w != kNoWindow; ++i) w = windows.GetWindow(w, WindowRelation::Child);
  // If no sibling has that class, the result is kNoWindow.
  while (w != kNoWindow && windows.ClassName(w) != u"MS_PHONE_TEXT") {
    w = windows.GetWindow(w, WindowRelation::Next);
  }
  return w;
}

// One platform under test: name labels the test and its screenshot, os sets the device version,
// and hasPhoneText says whether the search should reach the caller-text control.
struct PlatformCase {
  const char* name;
  OsVersion os;
  bool hasPhoneText;
};

class PhoneWindowsTest : public test::LivePhoneTest,
                         public ::testing::WithParamInterface<PlatformCase> {
 protected:
  // The live phone starts in the base constructor, so the platform version must already be in the
  // options passed to it. GetParam is static and can be called there.
  PhoneWindowsTest() : LivePhoneTest(Options()) {}
  static device::DeviceOptions Options() {
    device::DeviceOptions options;
    options.os = GetParam().os;
    return options;
  }
};

TEST_P(PhoneWindowsTest, ARingingCallShowsTheCallWindowAProgramFinds) {
  // WindowsFor gives the window system as the named program sees it, so each search runs as that
  // program would.
  auto program = phone().screen().WindowsFor(u"\\Program Files\\Orvane\\Orvane.exe");
  const bool platform5 = GetParam().os.major >= 5;
  // At rest the call window exists, hidden, and so does the call log with its list.
  auto found = FindPhoneCallWindows(*program, platform5);
  // At rest exactly one call window matches; it is hidden and titled Phone.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_FALSE(program->IsVisible(found[0]));
  EXPECT_EQ(program->Text(found[0]), u"Phone");
  EXPECT_EQ(program->FindWindow(u"Dialog", u"Phone"), found[0]);
  const WindowHandle log = program->FindWindow(u"MSClog", std::nullopt);
  ASSERT_NE(log, kNoWindow);
  EXPECT_NE(program->GetWindow(log, WindowRelation::Child), kNoWindow);

  const device::CallId call = Ring(u"13800138000");
  ASSERT_TRUE(test::WaitUntil([&] { return program->IsVisible(found[0]); }));
  const WindowHandle text = FindPhoneText(*program, found[0]);
  // On the older platform the search must find no caller-text control, and the test stops there.
  if (!GetParam().hasPhoneText) {
    EXPECT_EQ(text, kNoWindow);
    return;
  }
  ASSERT_NE(text, kNoWindow);
  // The caller's name (here the number) has a line of its own; the line under
  // it is empty for a caller who is no contact.
  const WindowHandle name = phone().phoneApplication().CallerNameWindow();
  // The name line is a separate control from the one the search finds.
  ASSERT_NE(name, text);
  EXPECT_EQ(program->ClassName(name), u"MS_PHONE_NAME");
  EXPECT_TRUE(test::WaitUntil([&] { return program->Text(name) == u"13800138000"; }));
  EXPECT_EQ(program->Text(text), u"");
  // A program writes its description there; the phone shows it under the
  // name, which stays.
  ASSERT_TRUE(program->SetText(text, u"13800138000\nBeijing China Mobile"));
  EXPECT_EQ(program->Text(name), u"13800138000");
  EXPECT_TRUE(test::SaveBitmap(
      program->GrabScreen(Rect::FromSize(0, 0, 240, 320)),
      test::ScreenshotPath(std::string("incoming_call_") + GetParam().name + ".png")));
  EXPECT_EQ(Call(call)->phase(), CallPhase::Offering);
}

// The lambda turns each case's name into the test name's suffix.
INSTANTIATE_TEST_SUITE_P(Platforms, PhoneWindowsTest,
                         ::testing::Values(PlatformCase{"5_2", {5, 2}, true},
                                           PlatformCase{"4_2", {4, 2}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class PhoneApplicationTest : public test::LivePhoneTest {
 protected:
  // These helpers read through the phone application, so they follow the windows it creates.
  WindowHandle CallWindow() { return phone().phoneApplication().CallWindow(); }
  // The caller's name line, and the line under it.
  std::u16string CallerText() {
    return manager().Text(phone().phoneApplication().CallerNameWindow());
  }
  std::u16string CallerDetail() {
    return manager().Text(phone().phoneApplication().CallerTextWindow());
  }
};

TEST_F(PhoneApplicationTest, TheCallerTextIsTheContactsNameOrSaysTheCallerIsUnknown) {
  // The contact is stored with a spaced local number. The first row expects a ring from that
  // number with a country prefix to show the contact's name, with the number on the line under it.
  ContactItem zhang;
  zhang.fileAs = u"张三";
  zhang.number(ContactNumberField::Mobile) = u"139 1234 5678";
  auto session = device().device().contacts().Logon();
  ASSERT_TRUE(session && session->Save(zhang));

  const struct {
    std::u16string number;
    std::u16string shown;
    std::u16string under;
  } cases[] = {
      {u"+8613912345678", u"张三", u"+8613912345678"},
      {u"13800138000", u"13800138000", u""},
      {u"", u"Unknown caller", u""},
  };
  // Ring marks an empty number as withheld, which shows "Unknown caller". Each call is hung up
  // remotely, and the loop waits for the window to hide before the next ring, so the rows do not
  // overlap.
  for (const auto& c : cases) {
    const device::CallId call = Ring(c.number);
    ASSERT_NE(call, 0u);
    EXPECT_TRUE(test::WaitUntil([&] { return CallerText() == c.shown; }))
        << ToUtf8(c.number) << " shows " << ToUtf8(CallerText());
    EXPECT_EQ(CallerDetail(), c.under) << ToUtf8(c.number);
    ASSERT_EQ(network().RemoteHangup(call), device::NetworkResult::Ok);
    ASSERT_TRUE(test::WaitUntil([&] { return !manager().IsVisible(CallWindow()); }));
  }
}

TEST_F(PhoneApplicationTest, TalkAnswersEndHangsUpAndTheTimerCounts) {
  const device::CallId call = Ring(u"13800138000");
  ASSERT_TRUE(test::WaitUntil([&] { return manager().IsVisible(CallWindow()); }));
  Press(wm::kVkTalk);
  ASSERT_TRUE(WaitForPhase(call, CallPhase::Connected));
  // The phone application hears of it on its own line: its timer starts then.
  const WindowHandle state =
      manager().GetWindow(phone().phoneApplication().CallerTextWindow(), WindowRelation::Next);
  ASSERT_EQ(manager().ClassName(state), u"MS_PHONE_STATE");
  ASSERT_TRUE(test::WaitUntil([&] { return manager().Text(state) == u"Connected"; }));
  // Advancing the test clock by 65000 gives 65 seconds, shown as 01:05 once the timer ticks.
  device().clock().Advance(65'000);
  // The timer shows the talking time at its next tick.
  const WindowHandle timer =
      manager().GetWindow(phone().phoneApplication().CallerTextWindow(), WindowRelation::Previous);
  ASSERT_EQ(manager().ClassName(timer), u"MS_PHONE_TIMER");
  EXPECT_TRUE(test::WaitUntil([&] { return manager().Text(timer) == u"01:05"; }))
      << ToUtf8(manager().Text(timer));
  EXPECT_TRUE(test::SaveBitmap(manager().GrabScreen(Rect::FromSize(0, 0, 240, 320)),
                               test::ScreenshotPath("call_connected.png")));
  Press(wm::kVkEnd);
  ASSERT_TRUE(WaitForPhase(call, CallPhase::Ended));
  // End on a connected call ends it as ended by the phone.
  EXPECT_EQ(Call(call)->state.end, device::CallEnd::EndedByPhone);
  EXPECT_TRUE(test::WaitUntil([&] { return !manager().IsVisible(CallWindow()); }));
}

TEST_F(PhoneApplicationTest, ADiallingRequestIsPlacedAndShownUntilTheOtherSideEndsIt) {
  // After the test clock moves 2000 and the timers are synced, the call shows Connected. The
  // network then lists one call, which is hung up from the far side.
  ASSERT_TRUE(device().device().callRequester().RequestMakeCall(u"10086"));
  const WindowHandle state =
      manager().GetWindow(phone().phoneApplication().CallerTextWindow(), WindowRelation::Next);
  ASSERT_TRUE(test::WaitUntil([&] { return manager().Text(state) == u"Calling"; }));
  EXPECT_TRUE(manager().IsVisible(CallWindow()));
  EXPECT_EQ(CallerText(), u"10086");
  device().clock().Advance(2'000);
  phone().services().timers().Sync();
  ASSERT_TRUE(test::WaitUntil([&] { return manager().Text(state) == u"Connected"; }));
  const auto calls = network().Status().calls;
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(network().RemoteHangup(calls[0].id), device::NetworkResult::Ok);
  EXPECT_TRUE(test::WaitUntil([&] { return !manager().IsVisible(CallWindow()); }));
}

TEST_F(PhoneApplicationTest, EndRejectsARingingCallWhichIsForwardedAsSet) {
  // With busy forwarding set, End on a ringing call rejects it. The call is expected to go to the
  // set number, and the caller hears the switched-off announcement.
  ASSERT_TRUE(network().SetBusyForwarding(u"13900000000"));
  const device::CallId call = Ring(u"13800138000");
  ASSERT_TRUE(test::WaitUntil([&] { return manager().IsVisible(CallWindow()); }));
  Press(wm::kVkEnd);
  ASSERT_TRUE(WaitForPhase(call, CallPhase::Ended));
  EXPECT_EQ(Call(call)->state.end, device::CallEnd::RejectedByPhone);
  EXPECT_EQ(Call(call)->state.hears, device::CallerHears::SwitchedOffAnnouncement);
  EXPECT_EQ(Call(call)->state.forwardedTo, u"13900000000");
}

TEST_F(PhoneApplicationTest, KeysAtRestOpenTheCallHistoryAndGoHome) {
  // With no call, Talk brings the call history to the front, and End returns to the home window.
  Press(wm::kVkTalk);
  const WindowHandle log = phone().phoneApplication().CallLogWindow();
  EXPECT_TRUE(test::WaitUntil([&] { return manager().IsVisible(log); }));
  EXPECT_EQ(manager().Foreground(), log);
  Press(wm::kVkEnd);
  EXPECT_TRUE(
      test::WaitUntil([&] { return manager().Foreground() == phone().screen().HomeWindow(); }));
}

TEST_F(PhoneApplicationTest, CallHistoryCommandShowsTheLogAndClearsTheMissedCount) {
  const device::CallId missed = Ring(u"13800138000");
  ASSERT_TRUE(test::WaitUntil([&] { return manager().IsVisible(CallWindow()); }));
  // Hanging up before the phone answers leaves a missed call. Flush lets the services store the
  // count in the registry before it is read.
  ASSERT_EQ(network().RemoteHangup(missed), device::NetworkResult::Ok);
  phone().services().Flush();
  Registry& registry = device().registry();
  ASSERT_EQ(
      ReadDword(registry, Hive::CurrentUser, device::kPhoneStateKey, device::kMissedCallCountValue),
      1u);

  auto program = phone().screen().WindowsFor(u"\\Program Files\\Orvane\\Orvane.exe");
  const WindowHandle callWindow = program->FindWindow(u"Dialog", u"Phone");
  // The history command is posted to the call window as a program would post it. The log then
  // shows, and the missed-count value is gone.
  ASSERT_TRUE(program->Post(callWindow, wm::kCommand, device::kCallHistoryCommand, 0));
  const WindowHandle log = program->FindWindow(u"MSClog", std::nullopt);
  ASSERT_TRUE(test::WaitUntil([&] { return program->IsVisible(log); }));
  EXPECT_FALSE(ReadDword(registry, Hive::CurrentUser, device::kPhoneStateKey,
                         device::kMissedCallCountValue));
  const QImage shot = phone().screen().Screenshot();
  EXPECT_TRUE(shot.save(QString::fromStdString(test::ScreenshotPath("call_history.png"))));
  // Done (command 1) hides it again.
  program->Send(log, wm::kCommand, wm::kIdOk, 0);
  EXPECT_TRUE(test::WaitUntil([&] { return !program->IsVisible(log); }));
}

TEST_F(PhoneApplicationTest, TheShellStartsThePhoneProgramsByPath) {
  ShellUi& shell = phone().screen().shell();
  EXPECT_TRUE(shell.Execute(u"\\Windows\\cprog.exe", u""));  // at rest: the call history
  EXPECT_TRUE(test::WaitUntil(
      [&] { return manager().IsVisible(phone().phoneApplication().CallLogWindow()); }));
  // Only known paths start: an unknown file in \Windows or another program's folder returns false.
  EXPECT_FALSE(shell.Execute(u"\\Windows\\nothing.exe", u""));
  EXPECT_FALSE(shell.Execute(u"\\Program Files\\Other\\Other.exe", u""));
}

TEST_F(PhoneApplicationTest, TheFramesTestCallMenuRingsThePhone) {
  // The dialog is driven in code: accepting it with a number rings the phone, which leaves one
  // offering call.
  device::TestCallDialog* dialog = phone().screen().frame().OpenTestCallDialog();
  dialog->SetNumber(QStringLiteral("13800138000"));
  ASSERT_TRUE(dialog->CanRing());
  dialog->accept();
  ASSERT_TRUE(test::WaitUntil([&] { return manager().IsVisible(CallWindow()); }));
  EXPECT_EQ(CallerText(), u"13800138000");
  const auto calls = network().Status().calls;
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].phase(), CallPhase::Offering);
}

TEST_F(PhoneApplicationTest, TheScreenFollowsTheDisplayPowerAndTheRadio) {
  device::DisplayPowerService& display = phone().services().display();
  // Display power changes reach the frame, and the radio's equipment state reaches the task bar.
  // Minimum clears radio, registration and signal bars; Full restores radio and registration along
  // with an operator name.
  ASSERT_TRUE(display.SetState(DisplayPowerState::Off));
  EXPECT_TRUE(test::WaitUntil([&] { return !phone().screen().frame().DisplayOn(); }));
  ASSERT_TRUE(display.SetState(DisplayPowerState::On));
  EXPECT_TRUE(test::WaitUntil([&] { return phone().screen().frame().DisplayOn(); }));

  ASSERT_EQ(network().SetEquipmentState(EquipmentState::Minimum), device::NetworkResult::Ok);
  EXPECT_TRUE(test::WaitUntil([&] {
    const device::TaskBarStatus status = phone().screen().status().Current();
    return !status.radioOn && !status.registered && status.signalBars == 0;
  }));
  ASSERT_EQ(network().SetEquipmentState(EquipmentState::Full), device::NetworkResult::Ok);
  EXPECT_TRUE(test::WaitUntil([&] {
    const device::TaskBarStatus status = phone().screen().status().Current();
    return status.radioOn && status.registered && status.operatorName == u"CMCC";
  }));
}

// The handset windows of several phones and programs can be told apart.
TEST_F(PhoneApplicationTest, TheHandsetWindowNamesWhoShowsItAndThePhone) {
  // The title is the given name, an em dash and the device root; the live frame uses the name
  // Phone with its own device's root.
  EXPECT_EQ(device::HandsetTitle("Orvane", "/tmp/phone"), "Orvane \u2014 /tmp/phone");
  EXPECT_EQ(phone().screen().frame().windowTitle().toStdString(),
            device::HandsetTitle("Phone", device().device().root()));
}

}  // namespace
}  // namespace orvane
