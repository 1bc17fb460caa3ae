// orvane-phone against a running phone, across processes: orvane showing
// the phone, and a phone shown by "orvane-phone run", both on the offscreen
// platform.
#include <QColor>
#include <QImage>
#include <chrono>
#include <thread>

#include "device/control/control_client.h"
#include "platform/window_messages.h"
#include "tests/cli/shown_phone_fixture.h"
#include "tests/support/utf16_file.h"

namespace orvane {
namespace {

// Each test starts a phone program with Show and then drives it with separate orvane-phone
// processes.
class LivePhoneProgramsTest : public test::ShownPhoneFixture {};

// This follows one call from start to finish. The ring offers call 1, the windows and a screenshot
// show it, and answer connects it. The other side then hangs up, the log records an answered call
// with its duration, and a second answer finds nothing ringing.
TEST_F(LivePhoneProgramsTest, ACallOnOrvanesPhoneFromRingToTheCallLog) {
  Show("app/orvane", {}, "running on the phone");
  const auto ring = Phone({"ring", "13800138000"});
  ASSERT_EQ(ring.exitCode, 0) << ring.err;
  auto status = Phone({"status"});
  EXPECT_TRUE(HasLine(status.out, {"incoming", "13800138000", "offering", "caller hears: ringing"}))
      << status.out;
  EXPECT_TRUE(HasLine(status.out, {"ringing: call 1"})) << status.out;

  const auto windows = Phone({"windows"});
  EXPECT_TRUE(HasLine(windows.out, {"\"Dialog\"", "\"Phone\"", "visible", "cprog.exe"}))
      << windows.out;
  // The number, or the program's description of the caller beginning with
  // it (a skin of the default rules' random choice may write there).
  EXPECT_TRUE(HasLine(windows.out, {"\"MS_PHONE_TEXT\"", "\"13800138000"})) << windows.out;
  EXPECT_TRUE(HasLine(windows.out, {"\"HHTaskBar\"", "top-most"})) << windows.out;

  const std::string shot = (dir_.path() / "ringing.png").string();
  ASSERT_EQ(Phone({"screenshot", shot}).exitCode, 0);
  const QImage image(QString::fromStdString(shot));
  // The screenshot has the size of the phone's screen.
  ASSERT_EQ(image.size(), QSize(240, 320));

  const auto answer = Phone({"answer"});
  ASSERT_EQ(answer.exitCode, 0) << answer.err;
  EXPECT_TRUE(Has(answer.out, "connected")) << answer.out;
  ASSERT_EQ(Phone({"clock", "shift", "0"}).exitCode, 0);
  const auto ended = Phone({"remote-hangup"});
  ASSERT_EQ(ended.exitCode, 0) << ended.err;
  EXPECT_TRUE(Has(ended.out, "ended by the other side")) << ended.out;

  const auto log = Phone({"log"});
  // " s" matches the seconds unit of the call's duration.
  EXPECT_TRUE(HasLine(log.out, {"incoming answered", "13800138000", " s"})) << log.out;
  EXPECT_EQ(Phone({"answer"}).err, "error: no call is ringing\n");
}

// Busy forwarding is set before the ring. Rejecting the call with hangup must show the forwarding
// target in the call's status line, and the log files the call as missed (rejected).
TEST_F(LivePhoneProgramsTest, ARejectedCallGoesToTheBusyForwardingNumber) {
  Show("app/orvane", {}, "running on the phone");
  ASSERT_EQ(Phone({"forwarding", "set", "busy", "13800000000"}).exitCode, 0);
  ASSERT_EQ(Phone({"ring", "13912345678"}).exitCode, 0);
  const auto hangup = Phone({"hangup"});
  ASSERT_EQ(hangup.exitCode, 0) << hangup.err;
  const auto status = Phone({"status"});
  EXPECT_TRUE(HasLine(status.out, {"13912345678", "ended (rejected)", "the number does not exist",
                                   "-> 13800000000"}))
      << status.out;
  EXPECT_TRUE(Has(status.out, "forwarding (busy): 13800000000")) << status.out;
  EXPECT_TRUE(HasLine(Phone({"log"}).out, {"missed (rejected)", "13912345678"}));
  ASSERT_EQ(Phone({"forwarding", "clear"}).exitCode, 0);
  // After clear, status reports no busy forwarding number.
  EXPECT_TRUE(Has(Phone({"status"}).out, "forwarding (busy): none"));
}

// Here the phone runs under "orvane-phone run" without the orvane program. A withheld call shows
// as an unknown caller, and pressing end rejects it with a busy tone.
TEST_F(LivePhoneProgramsTest, APhoneShownWithoutTheProgram) {
  Show("phone/orvane-phone", {"run"}, "is running");
  ASSERT_EQ(Phone({"ring", "--withheld", "--give-up-after", "60"}).exitCode, 0);
  const std::string shot = (dir_.path() / "withheld.png").string();
  ASSERT_EQ(Phone({"screenshot", shot}).exitCode, 0);
  const QImage image(QString::fromStdString(shot));
  ASSERT_FALSE(image.isNull());
  const auto windows = Phone({"windows"});
  EXPECT_TRUE(HasLine(windows.out, {"\"MS_PHONE_TEXT\"", "\"Unknown caller\""})) << windows.out;
  ASSERT_EQ(Phone({"press", "end"}).exitCode, 0);
  EXPECT_TRUE(HasLine(Phone({"status"}).out, {"(withheld)", "ended (rejected)", "busy tone"}));
  // Another process posts to a window class of the phone: the call window's
  // call-history command opens the call log.
  EXPECT_TRUE(device::PostToPhoneClass(root(), u"Dialog", wm::kCommand, 10002, 0));
  // Posting to a class that no phone window has returns false.
  EXPECT_FALSE(device::PostToPhoneClass(root(), u"NoSuchClass", wm::kCommand, 1, 0));
  EXPECT_TRUE(HasLine(Phone({"windows"}).out, {"\"MSClog\"", "visible"}));
  // A second phone on the same folder is refused.
  const auto second = Phone({"run"});
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_TRUE(Has(second.err, "is already running")) << second.err;
}

// Exit code 2 marks a usage error, and 1 marks a value the phone refuses. For example, on the
// 240-pixel-wide screen, x = 240 is one past the last column.
TEST_F(LivePhoneProgramsTest, BadInputIsRefusedWithAReason) {
  Show("phone/orvane-phone", {"run"}, "is running");
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string error;
  } cases[] = {
      {{"ring"}, 2, "usage:"},
      {{"ring", "call me"}, 1, "error:"},
      {{"ring", "13800138000", "--line", "3"}, 1, "no line 3"},
      {{"ring", "13800138000", "--give-up-after", "soon"}, 1, "needs a number"},
      {{"press", "home"}, 1, "no such key"},
      {{"tap", "240", "10"}, 1, "outside the screen"},
      {{"forwarding", "set", "busy", "nobody"}, 1, "not a number"},
      {{"forwarding", "set"}, 2, "usage:"},
      {{"remote-hangup"}, 1, "no call is in progress"},
      {{"hangup"}, 1, "no call is in progress"},
      {{"remote-hangup", "x"}, 1, "not a call id"},
  };
  for (const auto& c : cases) {
    const auto r = Phone(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0] << ": " << r.err;
    EXPECT_TRUE(Has(r.err, c.error)) << c.args[0] << ": " << r.err;
  }
}

// No phone is shown in this test, so every command that needs the live phone fails with the same
// message naming the folder.
TEST_F(LivePhoneProgramsTest, CommandsNeedARunningPhone) {
  ASSERT_EQ(Phone({"create"}).exitCode, 0);
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"ring", "13800138000"},
                                             {"answer"},
                                             {"hangup"},
                                             {"remote-hangup"},
                                             {"press", "talk"},
                                             {"tap", "1", "1"},
                                             {"status"},
                                             {"forwarding", "clear"},
                                             {"windows"},
                                             {"screenshot", "x.png"}}) {
    const auto r = Phone(args);
    EXPECT_EQ(r.exitCode, 1) << args[0];
    EXPECT_EQ(r.err, "error: the phone in " + device() + " is not running\n") << args[0];
  }
  // The stores are read without it.
  EXPECT_EQ(Phone({"log"}).out, "no calls\n");
  EXPECT_EQ(Phone({"sms"}).out, "no messages\n");
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

// 张三 with his photo in the contacts and the full-screen skin with answer
// and end buttons for every caller: the caller window over the phone's call
// screen, listed with its texts, and its answer button connecting the call.
TEST_F(LivePhoneProgramsTest, TheCallerWindowShowsTheContactAndItsAnswerButtonConnects) {
  {
    // The device is opened only inside this block, and the opened phone object is released before
    // any program uses the folder.
    auto phone = CreateAndOpenPhone();
    const std::u16string folder = u"\\Program Files\\Orvane\\";
    // The folder is passed without its trailing backslash.
    ASSERT_TRUE(CreateDirectories(phone->files(), folder.substr(0, folder.size() - 1)));
    const std::string slate = "A2\\Program Files\\Orvane\\skins\\Slate.cfg";
    test::WriteUtf16File(
        phone->files(), folder + u"ringlyn.ini",
        {"I0", "D", "H1Contact", slate, "E", "F", "H11Unknown", slate, "E", "End"});
  }
  // The company in the caller window as well.
  ASSERT_EQ(
      Phone({"reg", "set", "HKCU\\Software\\Kestrum", "ShowCompany", "REG_DWORD", "263"}).exitCode,
      0);
  // A photo of one flat colour lets a single screenshot pixel be compared despite JPEG loss.
  const QColor photoColour(0xD8, 0x8A, 0x4A);
  QImage photo(160, 160, QImage::Format_RGB32);
  photo.fill(photoColour);
  const std::string photoFile = (dir_.path() / "zhang.jpg").string();
  ASSERT_TRUE(photo.save(QString::fromStdString(photoFile), "JPG", 95));
  const auto added = Phone({"contacts", "add", "张三", "--mobile", "139 1234 5678", "--company",
                            "Kestrum", "--photo", photoFile});
  ASSERT_EQ(added.exitCode, 0) << added.err;

  Show("app/orvane", {}, "running on the phone");
  // Waiting for the count ensures orvane has loaded the contact before the call arrives.
  ASSERT_TRUE(shown_->WaitForOutput("orvane: 1 contacts"));
  // The contact was stored with spaces in its number, so the caller is matched on the digits
  // alone.
  ASSERT_EQ(Phone({"ring", "13912345678"}).exitCode, 0);
  std::string windows =
      WaitForWindowLine({"\"RinglynCaller\"", "张三", "Kestrum", "江苏 常州 中国移动", "visible"});
  EXPECT_TRUE(
      HasLine(windows, {"\"RinglynCaller\"", "张三 13912345678 Kestrum", "0,0 240x320", "visible"}))
      << windows;
  // The phone's call window is pushed out of sight.
  EXPECT_TRUE(HasLine(windows, {"\"Dialog\"", "\"Phone\"", "-10,-10 240x1"})) << windows;

  // The photo where the skin puts it, below the label, above the name.
  const std::string shot = (dir_.path() / "caller.png").string();
  bool photoShown = false;
  // Up to 30 screenshots are taken 100 ms apart, about 3 s in all, because the photo may be drawn
  // after the window is listed. A pixel passes when its three channel differences add up to less
  // than 40.
  for (int attempt = 0; attempt < 30 && !photoShown; ++attempt) {
    ASSERT_EQ(Phone({"screenshot", shot}).exitCode, 0);
    const QColor at = QImage(QString::fromStdString(shot)).pixelColor(120, 104);
    photoShown = std::abs(at.red() - photoColour.red()) +
                     std::abs(at.green() - photoColour.green()) +
                     std::abs(at.blue() - photoColour.blue()) <
                 40;
    if (!photoShown) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(photoShown) << shot;

  // The answer button, bottom left.
  ASSERT_EQ(Phone({"tap", "48", "286"}).exitCode, 0);
  // Tapping the answer button connects the call, just as the answer command does.
  EXPECT_TRUE(HasLine(Phone({"status"}).out, {"incoming", "13912345678", "connected"}));
  // Once the call is connected, the caller window hides and the phone's call window returns on
  // screen.
  windows = WaitForWindowLine({"\"RinglynCaller\"", "hidden"});
  EXPECT_TRUE(HasLine(windows, {"\"RinglynCaller\"", "hidden"})) << windows;
  EXPECT_TRUE(HasLine(windows, {"\"Dialog\"", "\"Phone\"", "0,26 240x294", "visible"})) << windows;
  ASSERT_EQ(Phone({"remote-hangup"}).exitCode, 0);

  // An unknown caller: the place and carrier of the number.
  ASSERT_EQ(Phone({"ring", "13800138000"}).exitCode, 0);
  // For a number with no contact, the caller window shows the number with its place and carrier.
  windows = WaitForWindowLine({"\"RinglynCaller\"", "13800138000 北京 中国移动", "visible"});
  EXPECT_TRUE(HasLine(windows, {"\"RinglynCaller\"", "13800138000 北京 中国移动", "visible"}))
      << windows;
  // Its end button rejects the call.
  ASSERT_EQ(Phone({"tap", "192", "286"}).exitCode, 0);
  // The call ends as rejected, matching pressing end on the call screen.
  EXPECT_TRUE(HasLine(Phone({"status"}).out, {"13800138000", "ended (rejected)"}));
}

}  // namespace
}  // namespace orvane
