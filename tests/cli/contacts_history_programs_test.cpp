// The contacts page, the call history and saving a caller to the contacts
// on a running orvane, driven only through orvane-phone and second starts
// of orvane, as a user's keys and taps drive them; with screenshots of
// both screen sizes.
#include <QColor>
#include <QImage>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "tests/cli/shown_phone_fixture.h"

namespace orvane {
namespace {

constexpr char kVCard[] =
    "BEGIN:VCARD\nVERSION:3.0\nN:曾;小贤;;;\nFN:曾小贤\nTEL;TYPE=CELL:13912345678\nEND:VCARD\n"
    "BEGIN:VCARD\nVERSION:3.0\nN:张;三;;;\nFN:张三\nTEL;TYPE=CELL:13800138000\nEND:VCARD\n";

class ContactsHistoryProgramsTest : public test::ShownPhoneFixture {
 protected:
  // A phone of that screen size with the two contacts of a vCard file and
  // the full-screen skin for every caller.
  void MakePhone(const std::string& screen) {
    ASSERT_EQ(Phone({"create", "--screen", screen}).exitCode, 0);
    const std::filesystem::path card = dir_.path() / "contacts.vcf";
    std::ofstream(card, std::ios::binary) << kVCard;
    ASSERT_EQ(Ok({"contacts", "import", card.string()}), "imported 2 contacts\n");
    std::string error;
    auto phone = device::Device::Open(root(), {}, &error);
    ASSERT_TRUE(phone) << error;
    WriteSlateRules(*phone);
  }
  void Start() {
    Show("app/orvane", {}, "running on the phone");
    ASSERT_TRUE(shown_->WaitForOutput("contacts"));
  }
  std::string Ok(std::vector<std::string> args) {
    const auto r = Phone(args);
    EXPECT_EQ(r.exitCode, 0) << args[0] << ": " << r.err;
    return r.out;
  }
  // orvane started again with a view request: the running one shows it.
  void SecondStart(const std::string& request) {
    const auto r =
        test::RunProgram(test::BuiltProgram("app/orvane"), {"--device", device(), request});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "the request went to it")) << r.out;
  }
  // The foreground window's controls once they hold the text.
  std::string WaitForControls(const std::string& text) {
    std::string out;
    for (int attempt = 0; attempt < 50; ++attempt) {
      out = Phone({"controls"}).out;
      if (Has(out, text)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return out;
  }
  // Soft key "Меню", then the command.
  void Menu(const std::string& command) {
    Ok({"press", "soft2"});
    Ok({"choose-menu", command});
  }
  // The file browser: through the folders to the file.
  void Browse(std::initializer_list<std::string> entries) {
    for (const std::string& entry : entries) {
      EXPECT_TRUE(Has(WaitForControls("\"Открыть\""), entry));
      Ok({"choose", "1004", entry});
      Ok({"press", "enter"});
    }
  }
  std::string Shot(const std::string& name) {
    const char* dir = std::getenv("ORVANE_SCREENSHOT_DIR");
    const std::filesystem::path folder = dir ? std::filesystem::path(dir) : dir_.path();
    std::filesystem::create_directories(folder);
    const std::string path = (folder / (name + ".png")).string();
    EXPECT_EQ(Phone({"screenshot", path}).exitCode, 0);
    return path;
  }
  static bool Near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) <
           40;
  }
};

// The contacts tab: the keypad finds 曾小贤 by the pinyin of his name, a
// photo chosen in the file browser shows in his row and in his next call's
// window, and a ring tone assigned there rings for him, also after a
// restart.
TEST_F(ContactsHistoryProgramsTest, TheContactsTabSearchesByPinyinAndGivesPhotoAndRingTone) {
  MakePhone("240x320");
  const QColor photoColour(0x2A, 0x8A, 0xD8);
  {
    QImage photo(120, 120, QImage::Format_RGB32);
    photo.fill(photoColour);
    ASSERT_TRUE(photo.save(QString::fromStdString((root() / "My Documents" / "zeng.jpg").string()),
                           "JPG", 95));
    std::ofstream(root() / "My Documents" / "bell.wav", std::ios::binary) << "RIFF";
  }
  Start();
  Ok({"press", "3"});  // the contacts tab
  std::string controls = WaitForControls("\"Контакт\"");
  EXPECT_TRUE(Has(controls, "0  曾小贤\n")) << controls;
  EXPECT_TRUE(Has(controls, "1  张三\n")) << controls;
  for (const char* key : {"9", "3", "6", "4"}) Ok({"press", key});
  controls = Ok({"controls"});
  EXPECT_TRUE(HasLine(controls, {"1301", "\"9364\""})) << controls;
  EXPECT_TRUE(Has(controls, "> 0  曾小贤\n")) << controls;
  EXPECT_FALSE(Has(controls, "张三")) << controls;

  Menu("40404");  // set photo
  Browse({"My Documents", "zeng.jpg"});
  controls = WaitForControls("\"Контакт\"");
  EXPECT_TRUE(std::filesystem::exists(programFolder() / "photo" / "曾小贤.jpg"));
  // The row's photo square, at its left end.
  const QImage row(QString::fromStdString(Shot("contacts_tab_photo_240x320")));
  EXPECT_TRUE(Near(row.pixelColor(12, 40), photoColour))
      << row.pixelColor(12, 40).name().toStdString();

  Menu("40412");  // assign a ring tone; the browser opens where it was left
  Browse({"bell.wav"});
  WaitForControls("\"Контакт\"");
  // Back takes the four keys back, then closes the tab: the rules are saved.
  for (int i = 0; i < 5; ++i) Ok({"press", "back"});
  EXPECT_TRUE(Has(WaitForControls("\"Ringlyn\""), "\"Ringlyn\""));

  Ok({"ring", "13912345678"});
  EXPECT_TRUE(HasLine(Ok({"status"}), {"ringing: call 1", "\\My Documents\\bell.wav"}));
  WaitForWindowLine({"\"RinglynCaller\"", "曾小贤", "visible"});
  bool photoShown = false;
  for (int attempt = 0; attempt < 30 && !photoShown; ++attempt) {
    photoShown = Near(
        QImage(QString::fromStdString(Shot("contacts_tab_caller_240x320"))).pixelColor(120, 104),
        photoColour);
    if (!photoShown) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(photoShown);
  Ok({"hangup"});

  // Kept after a restart.
  EXPECT_EQ(shown_->Stop(), 0);
  Start();
  Ok({"ring", "13912345678"});
  const std::string status = Ok({"status"});
  EXPECT_TRUE(HasLine(status, {"ringing: call", "\\My Documents\\bell.wav"})) << status;
  Ok({"hangup"});
  // -contact opens the contacts tab, -viewinfo the last caller's card.
  SecondStart("-contact");
  EXPECT_TRUE(Has(WaitForControls("\"Контакт\""), "0  曾小贤\n"));
  Ok({"press", "soft1"});
  SecondStart("-viewinfo");
  controls = WaitForControls("\"ContactCard\"");
  EXPECT_TRUE(HasLine(controls, {"\"ContactCard\"", "\"曾小贤\""})) << controls;
  EXPECT_TRUE(HasLine(controls, {"110", "Mobile", "\"13912345678\""})) << controls;
  Ok({"press", "soft2"});
}

// Three calls (answered, missed, blocked by the blacklist): -callhistory
// lists them with their pictures' kinds, dates, durations and places, and
// the program's own history why each rang or was blocked; statistics,
// deletion of one correspondent's entries, and a missed caller saved to
// the contacts through the phone's contact editor.
TEST_F(ContactsHistoryProgramsTest, TheCallHistoryShowsTheCallsAndSavesACallerToTheContacts) {
  MakePhone("480x640");
  Start();
  Ok({"ring", "13800138000"});
  Ok({"answer"});
  Ok({"clock", "shift", "65"});
  Ok({"remote-hangup"});
  Ok({"ring", "02155501234"});
  Ok({"remote-hangup"});
  SecondStart("-callhistory");
  std::string controls = WaitForControls("\"OrvaneCallHistory\"");
  EXPECT_TRUE(Has(controls, "> 0  \tСегодня ")) << controls;
  EXPECT_TRUE(HasLine(controls, {"0  \t", "02155501234\t00:00\t上海"})) << controls;
  EXPECT_TRUE(HasLine(controls, {"1  张三\t", "13800138000 m\t01:0", "北京 中国移动"})) << controls;
  Shot("call_history_480x640");

  // The missed caller goes to the blacklist; the next call is blocked.
  Menu("40447");
  EXPECT_TRUE(Has(Ok({"message-box"}), "Номер добавлен в чёрный список"));
  Ok({"answer-box", "ok"});
  Ok({"ring", "02155501234"});
  EXPECT_TRUE(HasLine(Ok({"status"}), {"02155501234", "ended (rejected)"}));
  Menu("40521");  // the program's own history
  // The reasons in the phone's language.
  controls = WaitForControls("чёрный список «BlackList»");
  EXPECT_TRUE(HasLine(controls, {"0  \t", "02155501234", "чёрный список «BlackList»"})) << controls;
  EXPECT_TRUE(HasLine(controls, {"张三\t", "13800138000", "правило «Контакты»"})) << controls;
  Shot("call_history_own_480x640");

  // Statistics of 张三 over the phone's log, with the rule that let him ring.
  Menu("40190");
  WaitForControls("13800138000 m");
  Ok({"choose", "1001", "2"});
  Menu("40518");
  controls = WaitForControls("\"Статистика\"");
  EXPECT_TRUE(Has(controls, "张三\n13800138000 m\nВсего исходящих 0:00:00\nВсего входящих 0:01:0"))
      << controls;
  EXPECT_TRUE(Has(controls, "правило «Контакты»")) << controls;
  Shot("call_history_statistics_480x640");
  Ok({"press", "soft1"});

  // Saving the missed caller as a new contact: cancelled, nothing stays.
  WaitForControls("\"OrvaneCallHistory\"");
  Ok({"choose", "1001", "0"});
  Menu("40505");
  controls = WaitForControls("<Новый контакт>");
  EXPECT_TRUE(Has(controls, "> 0  <Новый контакт>")) << controls;
  Shot("save_to_contacts_480x640");
  Ok({"press", "enter"});
  controls = WaitForControls("\"ContactCard\"");
  EXPECT_TRUE(HasLine(controls, {"102", "\"<Новый контакт>\""})) << controls;
  EXPECT_TRUE(HasLine(controls, {"110", "Mobile", "\"02155501234\""})) << controls;
  EXPECT_EQ(Ok({"clipboard"}), "02155501234\n");
  Shot("contact_card_480x640");
  Ok({"press", "soft2"});
  WaitForControls("\"OrvaneCallHistory\"");
  EXPECT_FALSE(Has(Ok({"contacts", "list"}), "02155501234"));
  // Saved: one contact with the number as its mobile number.
  Menu("40505");
  WaitForControls("<Новый контакт>");
  Ok({"press", "enter"});
  WaitForControls("\"ContactCard\"");
  Ok({"set-text", "101", "Li"});
  Ok({"press", "soft1"});
  WaitForControls("\"OrvaneCallHistory\"");
  EXPECT_TRUE(Has(Ok({"contacts", "list"}), "Li <Новый контакт>\n    mobile      02155501234\n"));

  // All entries of the blocked caller go; 张三's stays.
  Menu("40508");
  controls = WaitForControls("\"OrvaneCallHistory\"");
  EXPECT_FALSE(Has(controls, "02155501234")) << controls;
  EXPECT_TRUE(Has(controls, "13800138000")) << controls;
  EXPECT_TRUE(Has(Ok({"log"}), "13800138000"));
  EXPECT_FALSE(Has(Ok({"log"}), "02155501234"));
}

// With DeleteCallLog bit 0x2 the program takes the phone's call-log window
// over at start: the phone's history key (Talk at rest) shows the
// program's list, and Done only hides it.
TEST_F(ContactsHistoryProgramsTest, ThePhonesHistoryKeyShowsTheProgramsListWhenTakenOver) {
  MakePhone("240x320");
  ASSERT_EQ(
      Phone({"reg", "set", "HKCU\\Software\\Kestrum", "DeleteCallLog", "REG_DWORD", "2"}).exitCode,
      0);
  Start();
  Ok({"ring", "13912345678"});
  Ok({"remote-hangup"});
  std::string windows = WaitForWindowLine({"\"HistoryList\"", "hidden", "Orvane.exe"});
  EXPECT_TRUE(HasLine(windows, {"\"MSClog\"", "hidden", "cprog.exe"})) << windows;
  Ok({"press", "talk"});
  windows = WaitForWindowLine({"\"MSClog\"", "visible"});
  EXPECT_TRUE(HasLine(windows, {"\"HistoryList\"", "visible", "Orvane.exe"})) << windows;
  const std::string controls = WaitForControls("曾小贤");
  EXPECT_TRUE(HasLine(controls, {"window", "\"MSClog\""})) << controls;
  EXPECT_TRUE(HasLine(controls, {"0  曾小贤\t", "13912345678 m", "江苏 常州 中国移动"}))
      << controls;
  Shot("taken_over_call_log_240x320");
  Ok({"tap", "228", "13"});  // Done
  windows = WaitForWindowLine({"\"MSClog\"", "hidden"});
  EXPECT_TRUE(HasLine(windows, {"\"MSClog\"", "hidden"})) << windows;
  // Brought up again by the next press.
  Ok({"press", "talk"});
  windows = WaitForWindowLine({"\"MSClog\"", "visible"});
  EXPECT_TRUE(HasLine(windows, {"\"HistoryList\"", "visible"})) << windows;
}

}  // namespace
}  // namespace orvane
