// The program's screens on a running orvane, driven only through
// orvane-phone from other processes, as a user (or a script) would.
#include <filesystem>
#include <fstream>

#include "tests/cli/shown_phone_fixture.h"

namespace orvane {
namespace {

// Starts orvane in the background before each test through ShownPhoneFixture. It then drives the
// program's screens only through orvane-phone commands: key presses, control ids, menu ids and
// message-box answers. Ok runs one command, records a failed check if its exit code is not 0, and
// still returns the output. Listings such as windows and controls are then matched line by line
// with HasLine. The fixture's TearDown stops the background orvane and expects an exit code of 0.
class ScreensProgramsTest : public test::ShownPhoneFixture {
 protected:
  // Show returns only after orvane prints its running text and a status command succeeds, so each
  // test starts with the program answering.
  void SetUp() override { Show("app/orvane", {}, "running on the phone"); }
  // Runs orvane-phone and expects it to succeed.
  std::string Ok(std::vector<std::string> args) {
    const auto r = Phone(args);
    // EXPECT rather than ASSERT lets the test go on after a failed step, and the caller still gets
    // the output to match.
    EXPECT_EQ(r.exitCode, 0) << args[0] << ": " << r.err;
    return r.out;
  }
  // With no window name, controls lists the foreground window; the NoSuchWindow case shows that a
  // name can be given.
  std::string ForegroundControls() { return Ok({"controls"}); }
};

// A soft key opens the menu and is answered while it is up; keys from other
// processes walk and close it; a dialog's refusal is a message box read and
// answered from outside. The program goes on answering all the while (it
// once used a client's freed socket after the menu's loop).
TEST_F(ScreensProgramsTest, MenusAndMessageBoxesAreWalkedAndClosedFromOtherProcesses) {
  // Each of the twenty rounds ends back at the main window. Repeating them checks that the program
  // keeps answering after many menu and dialog loops.
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Ok({"press", "soft2"});
    // soft2 must show the PopupMenu window, and the open menu must list item 40008.
    EXPECT_TRUE(HasLine(Ok({"windows"}), {"\"PopupMenu\"", "visible"}));
    EXPECT_TRUE(HasLine(Ok({"menu"}), {"40008"}));
    Ok({"press", "down"});
    // back closes the menu without choosing an item, so the PopupMenu window must be gone.
    Ok({"press", "back"});
    EXPECT_FALSE(HasLine(Ok({"windows"}), {"\"PopupMenu\""}));

    Ok({"press", "4"});  // the alerts
    // Choosing 1 in list 1110 and entering 0 in field 1109 makes the dialog's OK refuse with a
    // message box.
    Ok({"choose", "1110", "1"});
    Ok({"set-text", "1109", "0"});
    Ok({"press", "soft1"});
    const std::string box = Ok({"message-box"});
    EXPECT_TRUE(Has(box, "[ok]")) << box;
    Ok({"answer-box", "ok"});
    // Once the box is answered, message-box exits 1 because no box is open.
    EXPECT_EQ(Phone({"message-box"}).exitCode, 1);
    Ok({"press", "soft2"});  // cancel
    // soft2 cancels the alerts dialog, which returns the foreground to the Ringlyn window.
    EXPECT_TRUE(HasLine(ForegroundControls(), {"\"Ringlyn\""}));
    Ok({"status"});
  }
}

TEST_F(ScreensProgramsTest, TheOptionsMakeTheStartUpShortcutWithTheLoader) {
  const std::string loader = "the loader";
  {
    // The loader file is written into the program folder before the options are opened.
    std::ofstream file(programFolder() / "loader.exe", std::ios::binary);
    file << loader;
  }
  EXPECT_TRUE(HasLine(ForegroundControls(), {"1000", "widget"}));
  Ok({"press", "5"});
  std::string controls = ForegroundControls();
  ASSERT_TRUE(HasLine(controls, {"\"Dialog\""})) << controls;
  // Checkbox 1007 must start unchecked and focused when the options dialog opens.
  EXPECT_TRUE(HasLine(controls, {"1007", "check", "[ ]", "focused"})) << controls;
  Ok({"check", "1007", "1"});
  Ok({"press", "soft1"});
  EXPECT_TRUE(HasLine(ForegroundControls(), {"\"Ringlyn\""}));
  const auto startUp = root() / "Windows" / "StartUp" / "Ringlyn.lnk";
  ASSERT_TRUE(std::filesystem::is_regular_file(startUp));
  std::ifstream link(startUp);
  std::string target((std::istreambuf_iterator<char>(link)), std::istreambuf_iterator<char>());
  // The link's target must begin with \windows\Bootwick.exe followed by a quote. The file is
  // accepted under either letter case of the Windows folder.
  EXPECT_TRUE(Has(target, "\\windows\\Bootwick.exe \"")) << target;
  EXPECT_TRUE(std::filesystem::is_regular_file(root() / "windows" / "Bootwick.exe") ||
              std::filesystem::is_regular_file(root() / "Windows" / "Bootwick.exe"));
}

// An interval of 0 is refused with a message box, and focus goes back to field 1109. An interval
// of 30 is then stored as AlertInterval, printed as (30000), so the value entered is multiplied by
// 1000 before it is stored.
TEST_F(ScreensProgramsTest, TheAlertsRefuseAZeroIntervalAndStoreMilliseconds) {
  Ok({"press", "4"});
  Ok({"choose", "1110", "1"});
  Ok({"set-text", "1109", "0"});
  Ok({"press", "soft1"});
  const std::string box = Ok({"message-box"});
  EXPECT_TRUE(Has(box, "Интервал напоминания")) << box;
  Ok({"answer-box", "ok"});
  // After the box is answered, focus must be back on the interval field 1109.
  EXPECT_TRUE(HasLine(ForegroundControls(), {"1109", "focused"}));
  Ok({"set-text", "1109", "30"});
  Ok({"press", "soft1"});
  EXPECT_TRUE(HasLine(ForegroundControls(), {"\"Ringlyn\""}));
  const std::string stored = Ok({"reg", "query", "HKCU\\Software\\Kestrum", "AlertInterval"});
  EXPECT_TRUE(HasLine(stored, {"AlertInterval", "(30000)"})) << stored;
}

// A password typed on the on-screen keypad and confirmed is stored as a pbkdf2-sha256 string,
// never as its digits. The rules screen then asks for that password, clears the field after a
// wrong one, and opens on the right one.
TEST_F(ScreensProgramsTest, APasswordSetOnTheKeypadGuardsTheRules) {
  Ok({"press", "soft2"});
  Ok({"choose-menu", "40475"});
  ASSERT_TRUE(HasLine(ForegroundControls(), {"1167", "password"}));
  Ok({"press-control", "1168"});  // the new password's keypad
  // Four keypad presses enter the new password, and control 1011 closes the keypad.
  for (const char* key : {"1004", "1002", "1000", "1000"}) Ok({"press-control", key});
  Ok({"press-control", "1011"});
  EXPECT_TRUE(HasLine(ForegroundControls(), {"1167", "\"••••\""}));
  // The same four keypad presses are repeated for the confirming field, 1171.
  Ok({"press-control", "1171"});
  for (const char* key : {"1004", "1002", "1000", "1000"}) Ok({"press-control", key});
  Ok({"press-control", "1011"});
  Ok({"press", "soft1"});
  ASSERT_TRUE(HasLine(ForegroundControls(), {"\"Ringlyn\""}));
  const std::string stored = Ok({"reg", "query", "HKCU\\Software\\Kestrum", "Password"});
  EXPECT_TRUE(Has(stored, "pbkdf2-sha256$")) << stored;
  EXPECT_FALSE(Has(stored, "4200")) << stored;

  Ok({"press", "2"});  // the rules: the password first
  ASSERT_TRUE(HasLine(ForegroundControls(), {"1165", "password"}));
  // The wrong password 1234 is refused with a message box, and the password field is then shown
  // empty.
  Ok({"set-text", "1165", "1234"});
  Ok({"press", "soft1"});
  EXPECT_TRUE(Has(Ok({"message-box"}), "[ok]"));
  Ok({"answer-box", "ok"});
  EXPECT_TRUE(HasLine(ForegroundControls(), {"1165", "password", "\"\""}));  // asked again
  // The digits 4, 2, 0, 0 typed as phone keys are accepted and lead back to the main window.
  for (const char* key : {"4", "2", "0", "0"}) Ok({"press", key});
  Ok({"press", "soft1"});
  EXPECT_TRUE(HasLine(ForegroundControls(), {"\"Ringlyn\""}));
}

// A request that names a missing or wrong control, a bad value or a closed menu or box exits 1
// with a reason. A command missing its arguments exits 2 with usage text.
TEST_F(ScreensProgramsTest, BadRequestsOnControlsAreRefusedWithAReason) {
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string error;
  } cases[] = {
      {{"set-text", "4242", "x"}, 1, "no control 4242"},
      {{"check", "1000", "2"}, 1, "0 or 1"},
      {{"check", "x", "1"}, 1, "not a control id"},
      {{"press-control", "1000"}, 1, "not a button"},
      {{"choose-menu", "40008"}, 1, "no menu is open"},
      {{"message-box"}, 1, "no message box"},
      {{"answer-box", "maybe"}, 1, "ok, cancel, yes or no"},
      {{"controls", "NoSuchWindow"}, 1, "no window NoSuchWindow"},
      {{"set-text", "1"}, 2, "usage:"},
  };
  for (const auto& c : cases) {
    const auto r = Phone(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0] << ": " << r.err;
    EXPECT_TRUE(Has(r.err, c.error)) << c.args[0] << ": " << r.err;
  }
}

}  // namespace
}  // namespace orvane
