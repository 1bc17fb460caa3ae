// The messaging program "tmail": its command line and its compose window.
#include "device/live/compose_arguments.h"
#include "device/network/sms_outbox.h"
#include "tests/device/live/live_phone_test_support.h"

namespace orvane {
namespace {

// Each row gives a command line, whether it parses, and the expected name, number and body. Option
// names and the SMS service match regardless of case, unknown options are skipped, and an empty
// line gives an empty request. Another service, -to with no value, and a number with '<' but no
// closing '>' are refused. Spaces before '<' are not kept in the name.
TEST(ComposeArguments, TableOfCommandLines) {
  const struct {
    std::u16string line;
    bool ok;
    std::u16string name;
    std::u16string number;
    std::u16string body;
  } cases[] = {
      {u"-service \"SMS\" -to \"Zhang San<13800138000>\"", true, u"Zhang San", u"13800138000", u""},
      {u"-service \"SMS\" -to \"13800138000\"", true, u"", u"13800138000", u""},
      {u"-to 10086 -body \"hello there\"", true, u"", u"10086", u"hello there"},
      {u"-SERVICE sms -TO \"张三 <+8613912345678>\"", true, u"张三", u"+8613912345678", u""},
      {u"-unknown x -to 1", true, u"", u"1", u""},
      {u"", true, u"", u"", u""},
      {u"-service \"MMS\" -to 1", false, u"", u"", u""},
      {u"-to", false, u"", u"", u""},
      {u"-to \"Zhang<1380", false, u"", u"", u""},
      {u"-to \"Zhang<1380\"", false, u"", u"", u""},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto request = device::ParseComposeArguments(c.line, &error);
    // The ASSERT ends the test on a mismatch, so the fields are never compared against a missing
    // request.
    ASSERT_EQ(request.has_value(), c.ok) << ToUtf8(c.line) << ": " << error;
    if (!request) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(request->name, c.name) << ToUtf8(c.line);
    EXPECT_EQ(request->number, c.number) << ToUtf8(c.line);
    EXPECT_EQ(request->body, c.body) << ToUtf8(c.line);
  }
}

class MessagingTest : public test::LivePhoneTest {};

TEST_F(MessagingTest, ComposingAndSendingPutsTheMessageInTheOutbox) {
  ShellUi& shell = phone().screen().shell();
  ASSERT_TRUE(shell.Execute(u"tmail", u"-service \"SMS\" -to \"Zhang San<13800138000>\""));
  const WindowHandle compose = manager().FindWindow(u"tmail", std::nullopt);
  ASSERT_NE(compose, kNoWindow);
  EXPECT_EQ(manager().Foreground(), compose);
  // The characters are posted one by one and handled later on the UI thread, so the draft is
  // polled until it holds the full text.
  for (char16_t c : std::u16string(u"Busy, call back")) {
    manager().Post(compose, wm::kChar, c, 0);
  }
  ASSERT_TRUE(test::WaitUntil([&] {
    const auto drafts = phone().messaging().Drafts();
    return drafts.contains(compose) && drafts.at(compose).body == u"Busy, call back";
  }));
  EXPECT_TRUE(test::SaveBitmap(manager().GrabScreen(Rect::FromSize(0, 0, 240, 320)),
                               test::ScreenshotPath("tmail_compose.png")));
  // The left soft key sends.
  ASSERT_TRUE(
      phone().screen().shell().PressSoftKey(phone().screen().shell().MenuBarOf(compose), 0));
  // Sending closes the compose window. Only then is the outbox checked: the number alone is the
  // recipient and the status is "sent".
  ASSERT_TRUE(test::WaitUntil([&] { return !manager().IsWindow(compose); }));
  const auto messages = phone().services().outbox().Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].recipient, u"13800138000");
  EXPECT_EQ(messages[0].text, u"Busy, call back");
  EXPECT_EQ(messages[0].status, "sent");
}

TEST_F(MessagingTest, CancelDiscardsAndABadCommandLineOpensNothing) {
  ShellUi& shell = phone().screen().shell();
  // A refused command line makes Execute return false and opens no window. The full path under
  // \Windows starts the same program, and the cancel command closes it with nothing queued.
  EXPECT_FALSE(shell.Execute(u"tmail", u"-service \"MMS\" -to 1"));
  EXPECT_EQ(manager().FindWindow(u"tmail", std::nullopt), kNoWindow);
  ASSERT_TRUE(shell.Execute(u"\\Windows\\tmail.exe", u"-to 10086 -body hi"));
  const WindowHandle compose = manager().FindWindow(u"tmail", std::nullopt);
  ASSERT_NE(compose, kNoWindow);
  manager().Post(compose, wm::kCommand, device::kComposeCancelCommand, 0);
  ASSERT_TRUE(test::WaitUntil([&] { return !manager().IsWindow(compose); }));
  EXPECT_TRUE(phone().services().outbox().Messages().empty());
}

}  // namespace
}  // namespace orvane
