// Schedule entries: their next start, targets, firing and description.
#include "profiles/schedule_entry.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "resources/string_table.h"
#include "tests/profiles/recording_actions.h"
#include "tests/support/program_folder.h"

namespace orvane {
namespace {

// Bit 0 is Sunday up to bit 6 for Saturday, the same numbering as DayOfWeek. So Monday to Friday
// is bits 1 to 5 (62), and Wednesday is bit 3 (8).
constexpr int32_t kMondayToFriday = 0b0111110;
constexpr int32_t kWednesday = 1 << 3;

// The weekday field is left 0 because conversion ignores it on input. EXPECT_TRUE is used because
// gtest's ASSERT macros cannot stand in a function that returns a value.
FileTime Local(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
  FileTime t = 0;
  EXPECT_TRUE(SystemTimeToFileTime(
      SystemTime{static_cast<uint16_t>(y), static_cast<uint16_t>(mo), 0, static_cast<uint16_t>(d),
                 static_cast<uint16_t>(h), static_cast<uint16_t>(mi), static_cast<uint16_t>(s),
                 static_cast<uint16_t>(ms)},
      &t));
  return t;
}

// Formats a start as weekday and date so that a wrong day shows in the failure text, and nullopt
// reads "never". 40 chars leave room for the 23-character text plus its terminator.
std::string Show(std::optional<FileTime> t) {
  if (!t) return "never";
  const SystemTime s = FileTimeToSystemTime(*t);
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  char text[40];
  std::snprintf(text, sizeof text, "%s %04d-%02d-%02d %02d:%02d:%02d", kDays[s.dayOfWeek], s.year,
                s.month, s.day, s.hour, s.minute, s.second);
  return text;
}

// 2026-03-02 is a Monday; 2026-03-07 a Saturday.
TEST(NextWeeklyStart, TheNextOccurrenceOnASelectedDay) {
  // A start falls only on a day whose bit is set and at a valid hour and minute. Hour 25, minute
  // 60, kNeverDay and a mask holding only bit 7 (0x80) give no start. The search carries across
  // week and year ends.
  const struct {
    const char* why;
    int hour, minute;
    int32_t mask;
    FileTime now;
    const char* next;
  } cases[] = {
      {"weekdays, seen on Saturday", 7, 0, kMondayToFriday, Local(2026, 3, 7, 10, 0),
       "Mon 2026-03-09 07:00:00"},
      {"weekdays, a second before", 7, 0, kMondayToFriday, Local(2026, 3, 2, 6, 59, 59),
       "Mon 2026-03-02 07:00:00"},
      {"weekdays, at the time exactly", 7, 0, kMondayToFriday, Local(2026, 3, 2, 7, 0),
       "Tue 2026-03-03 07:00:00"},
      {"weekdays, 50 µs before: not in the future enough", 7, 0, kMondayToFriday,
       Local(2026, 3, 2, 7, 0) - 500, "Tue 2026-03-03 07:00:00"},
      {"weekdays, on Friday evening", 7, 0, kMondayToFriday, Local(2026, 3, 6, 20, 0),
       "Mon 2026-03-09 07:00:00"},
      {"Wednesday only, after its time", 7, 0, kWednesday, Local(2026, 3, 4, 8, 0),
       "Wed 2026-03-11 07:00:00"},
      {"Wednesday only, before its time", 7, 0, kWednesday, Local(2026, 3, 4, 6, 0),
       "Wed 2026-03-04 07:00:00"},
      {"Sunday, seen on Saturday", 22, 30, 1, Local(2026, 3, 7, 23, 0), "Sun 2026-03-08 22:30:00"},
      {"every day, still to come", 23, 59, kEveryDay, Local(2026, 3, 2, 9, 0),
       "Mon 2026-03-02 23:59:00"},
      {"every day, past", 7, 0, kEveryDay, Local(2026, 3, 2, 9, 0), "Tue 2026-03-03 07:00:00"},
      {"every day, at the time exactly", 9, 0, kEveryDay, Local(2026, 3, 2, 9, 0),
       "Mon 2026-03-02 09:00:00"},
      {"every day, over the year's end", 0, 5, kEveryDay, Local(2026, 12, 31, 23, 0),
       "Fri 2027-01-01 00:05:00"},
      {"never", 7, 0, kNeverDay, Local(2026, 3, 2, 6, 0), "never"},
      {"no such hour", 25, 0, kEveryDay, Local(2026, 3, 2, 6, 0), "never"},
      {"no such minute", 7, 60, kMondayToFriday, Local(2026, 3, 2, 6, 0), "never"},
      {"days beyond Saturday only", 7, 0, 0x80, Local(2026, 3, 2, 6, 0), "never"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Show(NextWeeklyStart(c.hour, c.minute, c.mask, c.now)), c.next) << c.why;
  }
}

// A new entry is weekly and enabled, but its mask is kNeverDay, so NextStartTime returns the zero
// date. Once a time and mask are set, the result carries the weekday, 1 for Monday 9 March.
TEST(ScheduleEntry, NextStartTimeIsTheWeeklyStartOrTheZeroDate) {
  ScheduleEntry entry(nullptr, test::kProgramFolder);
  EXPECT_EQ(entry.kind, kEventKindWeekly);
  EXPECT_TRUE(entry.enabled);
  EXPECT_TRUE(IsNever(entry.NextStartTime(Local(2026, 3, 2, 6, 0))));  // a new entry
  entry.SetTime(7, 0);
  entry.dayMask = kMondayToFriday;
  const SystemTime next = entry.NextStartTime(Local(2026, 3, 7, 10, 0));
  EXPECT_EQ(next, (SystemTime{2026, 3, 1, 9, 7, 0, 0, 0}));
}

// A ":" inside a target is stored as "&mh&" because ":" already separates "Profile" from the
// target. An action text without that separator has no target.
TEST(ScheduleEntry, TargetsAreEscapedInTheActionText) {
  EXPECT_EQ(ActionTextFor(u"Home:Office"), u"Profile:Home&mh&Office");
  EXPECT_EQ(UnescapeTarget(u"a&mh&b&mh&"), u"a:b:");
  EXPECT_EQ(EscapeTarget(u"::"), u"&mh&&mh&");
  ScheduleEntry entry(nullptr, test::kProgramFolder);
  entry.actionText = ActionTextFor(u"Home:Office");
  EXPECT_EQ(entry.Target(), u"Home:Office");
  entry.actionText = u"Profile";
  EXPECT_FALSE(entry.Target());
}

// Array index 0 is Sunday, as in the mask bits.
TEST(ScheduleEntry, AllDaysTickedAreEveryDay) {
  const bool all[7] = {true, true, true, true, true, true, true};
  const bool weekdays[7] = {false, true, true, true, true, true, false};
  const bool none[7] = {};
  EXPECT_EQ(DayMaskOf(all), kEveryDay);
  EXPECT_EQ(DayMaskOf(weekdays), kMondayToFriday);
  EXPECT_EQ(DayMaskOf(none), 0);
}

// Built-in names set a call mode or an unavailable mode without loading a file. "PROFILE_NORMAL"
// and named profiles set mode 4 and then switch, either to the main data file or to the unescaped
// name's file in the profiles folder. A missing, empty or escaping target does nothing, yet Fire
// returns kFireResort in every row.
TEST(ScheduleEntry, FiringPerformsTheTargetsEffect) {
  const std::string main = "switch \\Program Files\\Orvane\\ringlyn.ini";
  const struct {
    const char16_t* action;
    std::vector<std::string> calls;
  } cases[] = {
      {u"Profile:PROFILE_NORMAL", {"mode 4", main}},
      {u"Profile:PROFILE_ALLMUTE", {"mode 1"}},
      {u"Profile:PROFILE_NOBORING", {"mode 0"}},
      {u"Profile:PROFILE_FLIGHTMODE", {"mode 2"}},
      {u"Profile:PROFILE_SUPERFLY", {"mode 3"}},
      {u"Profile:PROFILE_HANGUP", {"unavailable 0"}},
      {u"Profile:PROFILE_NOTEXIST", {"unavailable 1"}},
      {u"Profile:PROFILE_SHUTDOWN", {"unavailable 2"}},
      {u"Profile:Work", {"mode 4", "switch \\Program Files\\Orvane\\profiles\\Work.ini"}},
      // A ":" of a profile's name is stored escaped.
      {u"Profile:Home&mh&Office",
       {"mode 4", "switch \\Program Files\\Orvane\\profiles\\Home:Office.ini"}},
      {u"Profile", {}},
      {u"Other:Work", {}},
      // A name from the file that would lead out of the profiles folder.
      {u"Profile:..\\..\\Windows\\win", {}},
      {u"Profile:..", {}},
      {u"Profile:", {}},
  };
  for (const auto& c : cases) {
    // A fresh recorder per row keeps earlier rows' calls out of the comparison.
    test::RecordingActions actions;
    ScheduleEntry entry(&actions, test::kProgramFolder);
    entry.actionText = c.action;
    EXPECT_EQ(entry.Fire(), kFireResort) << ToUtf8(c.action);
    EXPECT_EQ(actions.calls(), c.calls) << ToUtf8(c.action);
  }
}

// The description follows the language set, but an action without a target gives the same English
// text even in Russian. The language goes back to Russian at the end for the tests after.
TEST(ScheduleEntry, Describe) {
  SetLanguage(Language::Russian);
  const struct {
    const char16_t* action;
    const char* text;
  } cases[] = {
      {u"Profile:PROFILE_ALLMUTE", "Изменить Все без звука"},
      {u"Profile:PROFILE_NORMAL", "Изменить По умолчанию"},
      {u"Profile:PROFILE_SHUTDOWN", "Изменить Сброс: телефон выключен"},
      {u"Profile:Home&mh&Office", "Изменить Home:Office"},
      {u"Profile", "Unknown Switch Profile"},
      {u"", "Unknown Switch Profile"},
  };
  for (const auto& c : cases) {
    ScheduleEntry entry(nullptr, test::kProgramFolder);
    entry.actionText = c.action;
    EXPECT_EQ(ToUtf8(entry.Describe()), c.text);
  }
  SetLanguage(Language::English);
  ScheduleEntry entry(nullptr, test::kProgramFolder);
  entry.actionText = u"Profile:PROFILE_FLIGHTMODE";
  EXPECT_EQ(ToUtf8(entry.Describe()), "Switch to Flight");
  SetLanguage(Language::Russian);
}

TEST(ScheduleChoices, TheEditorsTargetsInOrder) {
  // The choices are taken in English and the language is restored before the checks. Built-in
  // modes come first, then the given profiles in order, then the three reject modes, and stored
  // names keep ":" unescaped.
  SetLanguage(Language::English);
  std::vector<std::string> shown, stored;
  for (const ScheduleChoice& c : ScheduleChoices({u"Work", u"Home:Office"})) {
    shown.push_back(ToUtf8(c.shown));
    stored.push_back(ToUtf8(c.stored));
  }
  SetLanguage(Language::Russian);
  EXPECT_EQ(shown, (std::vector<std::string>{"Default", "All silent", "Reject all", "Flight",
                                             "Super flight", "Work", "Home:Office",
                                             "Reject: busy signal", "Reject: number does not exist",
                                             "Reject: phone switched off"}));
  EXPECT_EQ(stored, (std::vector<std::string>{
                        "PROFILE_NORMAL", "PROFILE_ALLMUTE", "PROFILE_NOBORING",
                        "PROFILE_FLIGHTMODE", "PROFILE_SUPERFLY", "Work", "Home:Office",
                        "PROFILE_HANGUP", "PROFILE_NOTEXIST", "PROFILE_SHUTDOWN"}));
}

}  // namespace
}  // namespace orvane
