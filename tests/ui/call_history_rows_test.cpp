/*
 * Checks the call-history list's helpers: turning call entries into rows under a filter, choosing
 * each row's picture from the decoded call flags, writing dates and durations the way the list
 * shows them, finding the rows of one correspondent to delete and the row to select afterwards,
 * adding up a correspondent's talk time and rules, and listing a contact's numbers for the number
 * chooser. At and Call build entries with fixed times, so each case's output can be compared with
 * literal texts.
 */
#include "ui/call_history_rows.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "resources/string_table.h"
#include "ui/number_chooser_rows.h"

namespace orvane {
namespace {

// Builds a FileTime from calendar fields; the conversion must succeed, otherwise the test fails
// and 0 is returned.
FileTime At(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute,
            uint16_t second = 0) {
  SystemTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  FileTime out = 0;
  EXPECT_TRUE(SystemTimeToFileTime(t, &out));
  return out;
}

CallEntry Call(RecordId id, int kind, bool connected, std::u16string number,
               std::u16string name = {}, int64_t seconds = 0) {
  CallEntry e;
  e.id = id;
  e.kind = kind;
  e.connected = connected;
  e.number = std::move(number);
  e.name = std::move(name);
  // Each entry starts id minutes before one fixed moment, so a higher id is an older call, and it
  // ends the given number of seconds later.
  e.start = At(2026, 3, 2, 9, 0) - id * kFileTimePerSecond * 60;
  e.end = e.start + static_cast<FileTime>(seconds) * kFileTimePerSecond;
  return e;
}

TEST(CallHistoryRowsTest, FiltersKeepTheirKindAndAnEmptyListHasItsOneRow) {
  const std::vector<CallEntry> calls = {
      Call(1, kCallMissed, false, u"100"),  Call(2, kCallIncoming, true, u"200"),
      Call(3, kCallOutgoing, true, u"300"), Call(4, kCallOutgoing, false, u"400"),
      Call(5, kCallMissed, false, u"500"),
  };
  const struct {
    HistoryFilter filter;
    std::vector<std::u16string> numbers;
  } cases[] = {
      {{kCallMissed, true, kPhoneCallLog}, {u"100", u"200", u"300", u"400", u"500"}},
      {{kCallMissed, false, kPhoneCallLog}, {u"100", u"500"}},
      {{kCallIncoming, false, kPhoneCallLog}, {u"200"}},
      {{kCallOutgoing, false, kPhoneCallLog}, {u"300", u"400"}},
  };
  // With all set every call is listed whatever the key; otherwise only calls of the key's kind, in
  // the order given.
  for (const auto& c : cases) {
    std::vector<std::u16string> numbers;
    for (const HistoryRow& row : HistoryRows(calls, c.filter)) numbers.push_back(row.number);
    EXPECT_EQ(numbers, c.numbers) << c.filter.key << c.filter.all;
  }
  // The picture follows kind and connection: a missed call, an incoming one, a connected outgoing
  // one and an outgoing one that did not connect each get their own.
  const auto rows = HistoryRows(calls, {kCallMissed, true, kPhoneCallLog});
  EXPECT_EQ(rows[0].picture, kPictureMissed);
  EXPECT_EQ(rows[1].picture, kPictureIncoming);
  EXPECT_EQ(rows[2].picture, kPictureOutgoing);
  EXPECT_EQ(rows[3].picture, kPictureNotConnected);

  // Filtering missed calls on a log without them shows the one empty row.
  const auto none =
      HistoryRows({Call(1, kCallIncoming, true, u"1")}, {kCallMissed, false, kPhoneCallLog});
  // A filter that matches nothing still yields one row, marked empty, rather than none.
  ASSERT_EQ(none.size(), 1u);
  EXPECT_TRUE(none[0].empty);
}

TEST(CallHistoryRowsTest, UnusualFlagsReadAsOutgoingCallsThatDidNotConnect) {
  // 0x14 and 4 decode to what CallPicture draws as missed, 5 and 0xC to the not-connected picture;
  // connected starts true, so that picture can only come from DecodeCallFlags clearing it.
  for (const int32_t flags : {0x14, 4}) {
    int kind = 0;
    bool connected = true;
    DecodeCallFlags(flags, &kind, &connected);
    EXPECT_EQ(CallPicture(kind, connected), kPictureMissed) << flags;
  }
  for (const int32_t flags : {5, 0xC}) {
    int kind = 0;
    bool connected = true;
    DecodeCallFlags(flags, &kind, &connected);
    EXPECT_EQ(CallPicture(kind, connected), kPictureNotConnected) << flags;
  }
}

TEST(CallHistoryRowsTest, DatesAndDurationsAreWrittenAsTheListShowsThem) {
  // The day word in the texts below comes from the Russian string table, so the language is set
  // first.
  SetLanguage(Language::Russian);
  SystemTime today;
  today.year = 2026;
  today.month = 3;
  today.day = 2;
  SystemTime yesterday = today;
  yesterday.day = 1;
  yesterday.hour = 23;
  yesterday.minute = 10;
  SystemTime now = today;
  now.hour = 23;
  now.minute = 10;
  // Another day prints month-day and time; the same day prints the word for today and the time;
  // the same month and day a year earlier is not today.
  EXPECT_EQ(HistoryDateText(yesterday, today), u"03-01 23:10");
  EXPECT_EQ(HistoryDateText(now, today), u"Сегодня 23:10");
  SystemTime lastYear = now;
  lastYear.year = 2025;
  EXPECT_EQ(HistoryDateText(lastYear, today), u"03-02 23:10");

  const struct {
    int64_t seconds;
    const char16_t* text;
  } durations[] = {
      {0, u"00:00"},  {59, u"00:59"},           {3903, u"01:05:03"},
      {-5, u"00:00"}, {25 * 3600, u"25:00:00"}, {3600, u"01:00:00"},
  };
  // Under an hour prints mm:ss, from an hour on h:mm:ss with hours not wrapping at 24 (25 hours is
  // 25:00:00), and a negative duration prints as zero; each is passed in FileTime units.
  for (const auto& d : durations) {
    EXPECT_EQ(HistoryDurationText(d.seconds * static_cast<int64_t>(kFileTimePerSecond)), d.text)
        << d.seconds;
  }
}

TEST(CallHistoryRowsTest, DeletingACorrespondentTakesTheirNameOrNumberLastRowFirst) {
  std::vector<HistoryRow> rows(5);
  rows[0].number = u"111";
  rows[0].name = u"Anna";
  rows[1].number = u"222";
  rows[2].number = u"333";
  rows[2].name = u"Anna";
  rows[3].number = u"222";
  rows[4].number = u"111";
  // Row 0 is named Anna, so rows with that name (2) or with its number 111 (4) go with it, listed
  // from the last row so earlier indices stay valid while deleting; an index past the rows gives
  // none.
  EXPECT_EQ(RowsOfCorrespondent(rows, 0), (std::vector<size_t>{4, 2, 0}));
  // Without a name exactly the rows of the same number go.
  EXPECT_EQ(RowsOfCorrespondent(rows, 1), (std::vector<size_t>{3, 1}));
  EXPECT_TRUE(RowsOfCorrespondent(rows, 9).empty());

  // The pairs show the selection after a deletion: 4 and 2 give 1, 4 and 0 give 0, 2 and 5 give
  // the last row 1, and 0 and 0 give no selection.
  EXPECT_EQ(RowAfterDeletion(4, 2), 1u);
  EXPECT_EQ(RowAfterDeletion(4, 0), 0u);
  EXPECT_EQ(RowAfterDeletion(2, 5), 1u);
  EXPECT_EQ(RowAfterDeletion(0, 0), std::nullopt);
}

TEST(CallHistoryRowsTest, StatisticsAddIncomingAndConnectedOutgoingCallsAndNameTheRules) {
  SetLanguage(Language::Russian);
  const auto hours = [](int64_t h) { return h * 3600 * static_cast<int64_t>(kFileTimePerSecond); };
  std::vector<HistoryRow> rows(5);
  rows[0] = {1, u"", u"13912345678", u"", {}, hours(20), kPictureIncoming, u"Contact rule"};
  rows[1] = {2, u"", u"+8613912345678", u"", {}, hours(10), kPictureIncoming, u"Contact rule"};
  rows[2] = {3, u"", u"13912345678", u"", {}, hours(1), kPictureOutgoing, u""};
  rows[3] = {4, u"", u"13912345678", u"", {}, hours(5), kPictureNotConnected, u"blacklist"};
  rows[4] = {5, u"", u"02155512345", u"", {}, hours(7), kPictureIncoming, u"other"};
  // same treats any number ending in 13912345678 as this correspondent, so the number with the +86
  // prefix counts and rows 0 to 3 are taken while row 4 is not.
  const auto same = [](const HistoryRow& row) { return row.number.ends_with(u"13912345678"); };
  const auto nameOf = [](std::u16string_view) { return std::u16string(u"张三"); };
  // Incoming adds rows 0 and 1, 20 + 10 = 30 hours; outgoing counts only the connected row 2, one
  // hour, not row 3; rules count 2 for Contact rule and 1 for blacklist, and row 2's empty rule is
  // not counted. The row has no name, so nameOf supplies it.
  const HistoryStatistics s = CorrespondentStatistics(rows, 0, same, nameOf, u"Неизвестный");
  EXPECT_EQ(s.name, u"张三");
  EXPECT_EQ(s.incoming, hours(30));
  EXPECT_EQ(s.outgoing, hours(1));
  EXPECT_EQ(s.rules,
            (std::vector<std::pair<std::u16string, int>>{{u"Contact rule", 2}, {u"blacklist", 1}}));
  // The text begins with the name, then the number and a space, then the outgoing and incoming
  // totals with unpadded hours; each rule follows with its count.
  const std::u16string text = StatisticsText(s);
  EXPECT_TRUE(
      text.starts_with(u"张三\n13912345678 \nВсего исходящих 1:00:00\n"
                       u"Всего входящих 30:00:00"))
      << ToUtf8(text);
  EXPECT_NE(text.find(u"2 раз: Contact rule"), std::u16string::npos) << ToUtf8(text);

  // Without a name of its own or a contact, the caller is unknown.
  const HistoryStatistics unknown = CorrespondentStatistics(
      rows, 4, [](const HistoryRow& row) { return row.number == u"02155512345"; },
      [](std::u16string_view) { return std::u16string(); }, u"Неизвестный");
  // Row 4 has no name and nameOf returns an empty one, so the fallback passed last is used.
  EXPECT_EQ(unknown.name, u"Неизвестный");
  EXPECT_EQ(unknown.incoming, hours(7));
}

TEST(NumberChooserRowsTest, AContactGivesOneRowPerNumberMobileFirst) {
  Contact c;
  // The flags list work before mobile, yet the rows put mobile first, then work, then pager.
  c.flags = kNumberWork | kNumberMobile | kNumberPager;
  c.numbers = {
      {kNumberMobile, u"139 1234 5678"}, {kNumberWork, u"010-8888-1234"}, {kNumberPager, u"95555"}};
  const auto rows = ChooserRows(c, nullptr);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].type, kNumberMobile);
  EXPECT_EQ(rows[0].number, u"139 1234 5678");  // as stored
  EXPECT_EQ(rows[1].type, kNumberWork);
  EXPECT_EQ(rows[2].type, kNumberPager);
  // NumberTypeLabel gives a string table id for each number type.
  EXPECT_EQ(NumberTypeLabel(kNumberWorkFax), 40442u);
  EXPECT_EQ(NumberTypeLabel(kNumberRadio), 40447u);
  // A row that is no contact has its one number.
  EXPECT_EQ(ChooserRows(u"021555", nullptr).size(), 1u);
}

}  // namespace
}  // namespace orvane
