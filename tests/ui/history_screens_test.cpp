// The call-history list on a live phone at both screen sizes, inside a
// host window that gives it the soft keys: rows with pictures, dates,
// durations, places and the deciding rule, the filters, two-line rows, the
// deletions, the blacklist, the statistics and the rule hook, driven by
// the soft keys, menus and keys as a user drives them; with screenshots.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <fstream>

#include "base/text.h"
#include "callerid/area_database.h"
#include "device/screen/control_inspector.h"
#include "firewall/rule_store.h"
#include "resources/string_table.h"
#include "tests/support/contact_fixtures.h"
#include "tests/ui/dialog_driver.h"
#include "ui/call_history_list.h"
#include "ui/screen_menus.h"
#include "ui/text_page.h"

namespace orvane {
namespace {

using device::ControlState;

// Reads a whole file from the host's file system, not the phone's, into bytes. A file that cannot
// be opened yields an empty vector, because the failed stream gives an empty iterator range.
std::vector<uint8_t> HostBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test runs once per screen size given by the instantiation at the end of the file.
class HistoryScreensTest : public ::testing::TestWithParam<ScreenSize> {
 protected:
  // Members are built in declaration order, which this list follows. cache_ takes &rules_ and
  // platform_ comes from phone_, so reordering the declarations would pass on objects not yet
  // built.
  HistoryScreensTest()
      : phone_(GetParam()),
        platform_(test::ScreenPlatform(phone_)),
        settings_(platform_),
        rules_(phone_.device().files()),
        cache_(platform_, settings_.programFolder(), &rules_),
        areas_(phone_.device().files(), settings_.programFolder()),
        log_(platform_, settings_.programFolder()) {
    // The Russian strings for the today label and the statistics page are what the tests compare
    // against.
    SetLanguage(Language::Russian);
    SystemTime now;
    now.year = 2026;
    now.month = 3;
    now.day = 2;
    now.hour = 9;
    now.minute = 30;
    // With zone 0, local time and UTC are equal. The hour that Local() converts is then the hour
    // the list displays.
    phone_.device().clock().SetZone(0);
    // Fixing the clock makes "today" known, so day offsets in Local() land on predictable labels.
    EXPECT_TRUE(phone_.device().clock().SetLocal(now));
    test::InstallPinyinTable(phone_.device());
    // The rule store is given the contact cache only after both exist, since cache_ was itself
    // built holding &rules_.
    rules_.SetDirectory(&cache_);
    // The last test checks that this file exists after the blacklist is changed.
    rules_.SetPath(settings_.programFolder() + u"ringlyn.ini");
    // Saved before the cache loads, so the cache knows the contact and both of its numbers.
    anna_ = test::SaveContact(phone_.device(),
                              test::Person(u"Anna", {{ContactNumberField::Mobile, u"13912345678"},
                                                     {ContactNumberField::Work, u"02155501234"}}));
    cache_.LoadContacts(true, true);
    // Both area files are copied from the host's directory into the phone's program folder; only
    // the .dat is then loaded by name.
    for (const char* name : {"86.dat", "86.bin"}) {
      const auto bytes = HostBytes(std::filesystem::path(ORVANE_AREA_DB_DIR) / name);
      EXPECT_TRUE(WriteFileAtomically(phone_.device().files(),
                                      settings_.programFolder() + ToU16(name), bytes.data(),
                                      bytes.size()));
    }
    // Loading the area file is what lets a row show the place of a number.
    EXPECT_TRUE(areas_.LoadAreaFile(settings_.programFolder() + u"86.dat", false));
  }
  // list_ is released before the host window. The host's procedure forwards commands only while
  // list_ is set, so nothing is forwarded during teardown. The window is destroyed only if Open
  // created one.
  ~HistoryScreensTest() override {
    list_.reset();
    if (host_ != kNoWindow) phone_.app().DestroyWindow(host_);
  }

  // A local time on the day dayOffset days from today (2 March 2026).
  FileTime Local(int dayOffset, int hour, int minute) {
    // Builds today at hour:minute, converts it to a FileTime, then shifts it by whole days. For
    // example, Local(-1, 23, 10) is 23:10 yesterday, which the list shows with a month-day date
    // instead of the today label.
    SystemTime t;
    t.year = 2026;
    t.month = 3;
    t.day = 2;
    t.hour = static_cast<uint16_t>(hour);
    t.minute = static_cast<uint16_t>(minute);
    FileTime local = 0;
    EXPECT_TRUE(SystemTimeToFileTime(t, &local));
    local += static_cast<FileTime>(dayOffset) * kFileTimePerDay;  // wraps back for past days
    return phone_.device().clock().LocalToUtc(local);
  }
  // A record of the phone's call log.
  void PhoneCall(int kind, bool connected, std::u16string number, FileTime start, int64_t seconds,
                 std::u16string name = {}) {
    // Writes one record straight into the phone's own call-log database, the way the phone would,
    // so the list reads it as real history.
    auto volume = platform_.records->MountVolume(kPimVolume, MountMode::OpenAlways);
    ASSERT_TRUE(volume);
    // The database is created only on the first call, keyed on the call's start time.
    if (!volume->FindDatabase(kPhoneCallLogName)) {
      const SortOrder order[] = {{kCallStartProperty, true}};
      ASSERT_TRUE(volume->CreateDatabase(kPhoneCallLogName, 0, order));
    }
    auto db = volume->OpenDatabase(kPhoneCallLogName);
    ASSERT_TRUE(db);
    // The end time is start plus seconds. For example, 3903 seconds gives an end 1 h 5 min 3 s
    // later, shown as 01:05:03. Kind and connected are packed together into the flags property.
    const orvane::RecordProperty properties[] = {
        orvane::RecordProperty::Integer(kCallStartProperty, static_cast<int64_t>(start)),
        orvane::RecordProperty::Integer(
            kCallEndProperty,
            static_cast<int64_t>(start + static_cast<FileTime>(seconds) * kFileTimePerSecond)),
        orvane::RecordProperty::Integer(kCallFlagsProperty, EncodeCallFlags(kind, connected)),
        orvane::RecordProperty::Text(kCallNumberProperty, number),
        orvane::RecordProperty::Text(kCallNameProperty, name),
    };
    // A zero result from Write fails the test.
    ASSERT_NE(db->Write(0, properties), 0u);
  }
  void OwnCall(int kind, std::u16string number, FileTime start, std::u16string reason) {
    // An entry of the program's own history. Only a missed call counts as not connected, and start
    // equals end, so the duration is zero. reason is the text the list shows as the deciding rule.
    CallEntry e;
    e.kind = kind;
    e.connected = kind != kCallMissed;
    e.number = std::move(number);
    e.start = e.end = start;
    e.reason = std::move(reason);
    ASSERT_NE(log_.AddHistoryEntry(e), 0u);
  }

  // The list in a host window of its own that passes the soft keys'
  // commands on, as the program's host does.
  void Open(bool allCalls = true) {
    // createRule only records the number it is asked for, so a test can check which row's number
    // reached the hook.
    CallHistoryContext context;
    context.base = {platform_, &settings_, &cache_, &rules_, &areas_};
    context.log = &log_;
    context.createRule = [this](std::u16string_view number) { rulesAsked_.emplace_back(number); };
    list_ = std::make_unique<CallHistoryList>(context, allCalls);
    WindowSpec spec;
    spec.className = u"HistoryHost";
    spec.style = wm::kStylePopup | wm::kStyleVisible;
    spec.rect = phone_.app().WorkArea();
    // The procedure forwards only command messages aimed at the host while a list exists. The
    // command id is in the low word of wParam; anything else goes to the default procedure.
    host_ = phone_.app().CreateWindow(spec, nullptr, [this](const Message& m) -> int64_t {
      if (m.message == wm::kCommand && list_ && m.window == host_) {
        list_->Command(wm::LowWord(m.wParam));
        return 0;
      }
      return phone_.app().DefaultProcedure(m);
    });
    ASSERT_NE(host_, kNoWindow);
    // Gives the host the done button and full-screen size that the soft keys and screenshots
    // expect.
    phone_.shell().InitDialog(host_, kInitDialogDoneButton | kInitDialogSizeFullScreen);
    // The control must exist before the menu bar is made and before focus is given to it, so the
    // order below matters.
    ASSERT_TRUE(list_->CreateControl(host_));
    list_->MakeMenuBar(host_);
    phone_.app().SetForeground(host_);
    // Focus on the list sends key presses such as Return to the list and not to the host.
    phone_.app().SetFocus(list_->control());
  }
  // Runs the steps in the UI thread's loop, as the user's input comes.
  void Drive(std::deque<test::DialogStep> steps) {
    // The appended last step quits the loop once every step has run. The 60 s timer fails the test
    // and quits if a condition never comes true, so a stuck step cannot hang the run.
    QEventLoop loop;
    steps.push_back([&loop] { loop.quit(); });
    // The timer is tied to loop as its context, so Qt drops it when Drive returns and it cannot
    // quit a later loop.
    QTimer::singleShot(60000, &loop, [&loop] {
      ADD_FAILURE() << "the steps did not finish";
      loop.quit();
    });
    test::Script(phone_.manager(), std::move(steps));
    loop.exec();
  }
  // Row texts of the list control, found by id among the host's inspected controls. A row's fields
  // are tab-separated, as the assertions read them.
  std::vector<std::u16string> Rows() {
    for (const ControlState& c : device::InspectControls(phone_.manager().Widget(host_))) {
      if (c.id == kCallHistoryListControl) return c.rows;
    }
    ADD_FAILURE() << "no history list";
    return {};
  }
  // True while a popup menu is being tracked.
  bool MenuOpen() { return phone_.shell().popups().Tracking(); }
  // Soft key "Меню", then the command.
  std::deque<test::DialogStep> Menu(uint32_t command) {
    // Three steps: open the menu, choose once it is tracking, then wait for it to close. Choose
    // reports its failure text into error.
    return {[this] { phone_.Press(wm::kVkSoft2); },
            test::When([this] { return MenuOpen(); },
                       [this, command] {
                         std::string error;
                         EXPECT_TRUE(phone_.shell().popups().Choose(command, &error)) << error;
                       }),
            // The chosen command is posted as the menu closes: steps after
            // this one come behind it.
            test::When([this] { return !MenuOpen(); }, [] {})};
  }
  void Shot(const std::string& name) {
    // The size name in the file name keeps the two sizes' screenshots apart.
    test::SaveScreen(phone_, name + "_" + test::SizeName(GetParam()) + ".png");
  }
  // Numbers the device was asked to dial, oldest first.
  std::vector<std::u16string> Dialled() {
    std::vector<std::u16string> numbers;
    for (const auto& r : phone_.device().device().store().CallRequests()) {
      numbers.push_back(r.number);
    }
    return numbers;
  }
  // Joins two step lists, a before b.
  static std::deque<test::DialogStep> Then(std::deque<test::DialogStep> a,
                                           std::deque<test::DialogStep> b) {
    for (auto& s : b) a.push_back(std::move(s));
    return a;
  }

  test::LivePhone phone_;
  Platform platform_;
  AppSettings settings_;
  RuleStore rules_;
  ContactCache cache_;
  AreaDatabase areas_;
  CallLogAccess log_;
  // Id returned when the contact was saved.
  int32_t anna_ = 0;
  std::unique_ptr<CallHistoryList> list_;
  WindowHandle host_ = kNoWindow;
  // Every number handed to the createRule hook, in order.
  std::vector<std::u16string> rulesAsked_;
};

TEST_P(HistoryScreensTest, RowsShowPicturesDatesDurationsAndPlacesInThreeOrTwoLines) {
  // Rows come newest first: the missed call at 09:05 today, then yesterday 23:10, then yesterday
  // 08:00, then two days ago.
  PhoneCall(kCallMissed, false, u"13912345678", Local(0, 9, 5), 0, u"Anna");
  PhoneCall(kCallIncoming, true, u"02155501234", Local(-1, 23, 10), 3903);
  PhoneCall(kCallOutgoing, true, u"13800138000", Local(-1, 8, 0), 59);
  PhoneCall(kCallOutgoing, false, u"01088881234", Local(-2, 7, 0), 0);
  // Clearing every flag leaves the two-line bit off, so rows start with three lines.
  settings_.DeleteCallLog = 0;
  Open();
  const std::vector<std::u16string> rows = Rows();
  ASSERT_EQ(rows.size(), 4u);
  // A missed call of zero seconds shows 00:00, and today's date uses the today label.
  EXPECT_TRUE(rows[0].starts_with(u"Anna\tСегодня 09:05\t13912345678\t00:00\t")) << ToUtf8(rows[0]);
  EXPECT_EQ(list_->rows()[0].picture, kPictureMissed);
  // No name, so the first field is empty. 3903 s is 1 h 5 min 3 s, hence 01:05:03.
  EXPECT_TRUE(rows[1].starts_with(u"\t03-01 23:10\t02155501234\t01:05:03\t")) << ToUtf8(rows[1]);
  EXPECT_NE(rows[1].find(u"上海"), std::u16string::npos) << ToUtf8(rows[1]);  // the place
  EXPECT_EQ(list_->rows()[2].picture, kPictureOutgoing);
  // 59 s is under a minute, so it shows as 00:59 with no hour part.
  EXPECT_NE(rows[2].find(u"\t00:59"), std::u16string::npos) << ToUtf8(rows[2]);
  EXPECT_EQ(list_->rows()[3].picture, kPictureNotConnected);
  // First-row height in three-line mode, kept for comparison after switching.
  const int threeLines =
      list_->control() != kNoWindow
          ? static_cast<QAbstractItemView*>(
                device::FindControl(phone_.manager().Widget(host_), kCallHistoryListControl))
                ->sizeHintForRow(0)
          : 0;
  // The screenshot is taken before the menu step, so it shows the three-line rows.
  Drive(Then({[&] { Shot("history"); }}, Menu(kCmdTwoLineRows)));
  // The two-line choice is kept as a bit in DeleteCallLog.
  EXPECT_EQ(settings_.DeleteCallLog & kTwoLineHistoryRows, kTwoLineHistoryRows);
  auto* view = static_cast<QAbstractItemView*>(
      device::FindControl(phone_.manager().Widget(host_), kCallHistoryListControl));
  EXPECT_LT(view->sizeHintForRow(0), threeLines);
  Drive({[&] { Shot("history_two_lines"); }});
}

TEST_P(HistoryScreensTest, FiltersShowOneKindOrTheProgramsOwnHistoryWithTheDecidingRule) {
  // Two phone calls and two own entries, so each filter has something to show. The own entries are
  // out of time order to check their sorting.
  PhoneCall(kCallMissed, false, u"13912345678", Local(0, 9, 5), 0);
  PhoneCall(kCallIncoming, true, u"02155501234", Local(0, 8, 10), 30);
  OwnCall(kCallMissed, u"021555", Local(0, 9, 20), u"Blacklist: hang up");
  OwnCall(kCallIncoming, u"13912345678", Local(0, 9, 10), u"Contact rule");
  // Opening without all calls starts on the missed-call filter of the phone's log, which holds
  // just one row.
  Open(false);  // the missed calls
  EXPECT_EQ(list_->filter(), (HistoryFilter{kCallMissed, false, kPhoneCallLog}));
  EXPECT_EQ(Rows().size(), 1u);
  const HistoryFilter incoming{kCallIncoming, false, kPhoneCallLog};
  // The When waits for the filter to change, not just for the menu to close, before reading rows.
  Drive(Then(Menu(kCmdFilterIncoming),
             {test::When([&] { return !MenuOpen() && list_->filter() == incoming; },
                         [&] {
                           EXPECT_EQ(Rows().size(), 1u);
                           EXPECT_NE(Rows()[0].find(u"02155501234"), std::u16string::npos)
                               << ToUtf8(Rows()[0]);
                           phone_.Press(wm::kVkSoft2);
                         }),
              test::When([&] { return MenuOpen(); },
                         [&] {
                           // The current filter's menu item is checked and the all-calls item is
                           // not.
                           for (const auto& t : phone_.shell().popups().TrackedItems()) {
                             if (t.item.command == kCmdFilterIncoming) {
                               EXPECT_TRUE(t.item.checked);
                             }
                             if (t.item.command == kCmdFilterAll) {
                               EXPECT_FALSE(t.item.checked);
                             }
                           }
                           std::string error;
                           EXPECT_TRUE(phone_.shell().popups().Choose(kCmdFilterOwnHistory, &error))
                               << error;
                         })}));
  const auto rows = Rows();
  // Own history, newest first: the 09:20 entry, then the 09:10 one, each ending with its reason.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0].ends_with(u"\tBlacklist: hang up")) << ToUtf8(rows[0]);
  EXPECT_TRUE(rows[1].ends_with(u"\tContact rule")) << ToUtf8(rows[1]);
  Drive(Then({[&] { Shot("history_own"); }}, Menu(kCmdFilterOutgoing)));
  // No outgoing call: the one empty row.
  EXPECT_EQ(Rows(), std::vector<std::u16string>{std::u16string(LoadString(40468))});
  Drive({[&] { Shot("history_empty"); }});
}

TEST_P(HistoryScreensTest, DeletionsTakeAnEntryACorrespondentOrEverything) {
  // Rows, newest first: the contact's number, 0571888, the contact's number, 0571888, 13800138000.
  PhoneCall(kCallMissed, false, u"13912345678", Local(0, 9, 5), 0, u"Anna");
  PhoneCall(kCallIncoming, true, u"0571888", Local(0, 9, 0), 10);
  PhoneCall(kCallIncoming, true, u"13912345678", Local(0, 8, 0), 10, u"Anna");
  PhoneCall(kCallOutgoing, true, u"0571888", Local(0, 7, 0), 10);
  PhoneCall(kCallOutgoing, true, u"13800138000", Local(0, 6, 0), 10);
  Open();
  const auto numbers = [&] {
    std::vector<std::u16string> out;
    std::vector<CallEntry> entries;
    // Reads back from the log itself, not the screen, so the check covers what was really deleted.
    log_.ReadAllEntries(kPhoneCallLog, &entries);
    for (const CallEntry& e : entries) out.push_back(e.number);
    return out;
  };
  // Row 1 is the 09:00 call from 0571888; only that entry goes, and the 07:00 one from the same
  // number stays.
  list_->SelectRow(1);
  Drive(Menu(kCmdDeleteEntry));
  EXPECT_EQ(numbers(), (std::vector<std::u16string>{u"13912345678", u"13912345678", u"0571888",
                                                    u"13800138000"}));
  // After the deletion the selection is back on row 0, the contact's row, which the next command
  // acts on.
  EXPECT_EQ(list_->SelectedRow(), 0);
  // All of Anna's entries; the others stay.
  Drive(Menu(kCmdDeleteContactEntries));
  EXPECT_EQ(numbers(), (std::vector<std::u16string>{u"0571888", u"13800138000"}));
  EXPECT_EQ(Rows().size(), 2u);
  // Deleting everything empties the log and leaves only the empty-list row.
  Drive(Menu(kCmdDeleteAllEntries));
  EXPECT_TRUE(numbers().empty());
  EXPECT_EQ(Rows(), std::vector<std::u16string>{std::u16string(LoadString(40468))});
}

TEST_P(HistoryScreensTest, RowCommandsBlacklistDialCountAndAskForARule) {
  // Incoming 20 h to the mobile number and 10 h to the same number with +86, outgoing 1 h to the
  // work number, and a missed call from another number.
  PhoneCall(kCallIncoming, true, u"13912345678", Local(0, 9, 0), 20 * 3600);
  PhoneCall(kCallIncoming, true, u"+8613912345678", Local(-1, 9, 0), 10 * 3600);
  PhoneCall(kCallOutgoing, true, u"02155501234", Local(-2, 9, 0), 3600, u"Anna");
  PhoneCall(kCallMissed, false, u"021555", Local(-3, 9, 0), 0);
  // Why the program let the calls ring, from its own history.
  OwnCall(kCallIncoming, u"13912345678", Local(0, 9, 0), u"Contact rule");
  OwnCall(kCallMissed, u"021555", Local(-3, 9, 0), u"Blacklist: hang up");
  Open();
  std::u16string box;
  std::u16string statistics;
  // Row 0 is selected on opening, so the blacklist command acts on 13912345678.
  std::deque<test::DialogStep> steps = Menu(kCmdAddToBlacklist);
  // Keeps the message box's text for the check once the box has closed.
  steps.push_back(test::AnswerBox(phone_, kAnswerOk, &box));
  steps.push_back(test::When([&] { return phone_.shell().messageBoxes().Open().empty(); },
                             [&] {
                               EXPECT_EQ(box, LoadString(40448));
                               ASSERT_EQ(rules_.blacklist().numbers.size(), 1u);
                               EXPECT_EQ(rules_.blacklist().numbers[0].number, u"13912345678");
                               EXPECT_EQ(rules_.blacklist().numbers[0].name,
                                         u"13912345678");  // no name: the number
                             }));
  // Listed already: not again, the message all the same.
  for (auto s : Menu(kCmdAddToBlacklist)) steps.push_back(std::move(s));
  steps.push_back(test::AnswerBox(phone_, kAnswerOk));
  steps.push_back(test::When([&] { return phone_.shell().messageBoxes().Open().empty(); },
                             [&] {
                               EXPECT_EQ(rules_.blacklist().numbers.size(), 1u);
                               // The first soft key dials the selected row's number.
                               phone_.Press(wm::kVkSoft1);  // "Вызов"
                             }));
  steps.push_back(test::When([&] { return Dialled().size() == 1; },
                             [&] {
                               EXPECT_EQ(Dialled().back(), u"13912345678");
                               phone_.Press(wm::kVkReturn);  // the row's menu
                             }));
  // The row's menu, opened by Return, offers the statistics command.
  steps.push_back(test::When([&] { return MenuOpen(); },
                             [&] {
                               std::string error;
                               EXPECT_TRUE(phone_.shell().popups().Choose(kCmdStatistics, &error))
                                   << error;
                             }));
  // Waits until the foreground window's title is string 42306, the statistics page.
  steps.push_back(test::When(
      [&] {
        const WindowHandle top = phone_.app().Foreground();
        return top != kNoWindow && phone_.app().Text(top) == LoadString(42306);
      },
      [&] {
        const WindowHandle page = phone_.app().Foreground();
        for (const ControlState& c : device::InspectControls(phone_.manager().Widget(page))) {
          if (c.id == kTextPageText) statistics = c.text;
        }
        Shot("history_statistics");
        // Closes the page; the next step waits for the host to be in front again before using its
        // menu.
        phone_.Press(wm::kVkSoft1);
      }));
  steps.push_back(test::When([&] { return phone_.app().Foreground() == host_; }, [] {}));
  // The hook is called with the selected row's number; the fixture only records it.
  for (auto s : Menu(kCmdCreateRule)) steps.push_back(std::move(s));
  Drive(std::move(steps));
  // The contact's numbers count together: 20 h and 10 h in, 1 h out.
  EXPECT_TRUE(
      statistics.starts_with(u"Anna\n13912345678 \nВсего исходящих 1:00:00\n"
                             u"Всего входящих 30:00:00"))
      << ToUtf8(statistics);
  // Only the own entry for the contact's number counts, once. The blacklist entry belongs to
  // 021555, so it is absent.
  EXPECT_NE(statistics.find(u"1 раз: Contact rule"), std::u16string::npos) << ToUtf8(statistics);
  EXPECT_EQ(statistics.find(u"Blacklist"), std::u16string::npos) << ToUtf8(statistics);
  EXPECT_EQ(rulesAsked_, std::vector<std::u16string>{u"13912345678"});
  // Adding to the blacklist saved the rules to the path set in the fixture.
  EXPECT_TRUE(phone_.device().files().FileExists(settings_.programFolder() + u"ringlyn.ini"));
}

// The size name becomes part of each test's name.
INSTANTIATE_TEST_SUITE_P(Sizes, HistoryScreensTest,
                         ::testing::Values(ScreenSize{240, 320}, ScreenSize{480, 640}),
                         [](const auto& info) { return test::SizeName(info.param); });

}  // namespace
}  // namespace orvane
