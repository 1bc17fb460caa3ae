/*
 * Builds and formats the call-history rows, with no window involved. HistoryRows turns log entries
 * into rows under a filter; the text helpers render dates and durations; and the correspondent
 * helpers pick a correspondent's rows, the row to select after a deletion, and the totals for the
 * statistics page. Statistics flow from CorrespondentStatistics, which sums the durations and
 * calls AddDecidingRules, to StatisticsText; AddDecidingRules can be called again with other rows
 * to add their rules to the same counts.
 */
#include "ui/call_history_rows.h"

#include "base/text.h"
#include "resources/string_table.h"

namespace orvane {
namespace {

constexpr uint32_t kHistoryTextToday = 40580;
constexpr uint32_t kHistoryTextStatistics = 40578;
constexpr uint32_t kHistoryTextRulesHeading = 42307;
constexpr uint32_t kHistoryTextRuleCount = 42316;

struct Clock3 {
  long long hours;
  long long minutes;
  long long seconds;
};

// Whole hours (days included), minutes and seconds of a span.
Clock3 SplitSpan(int64_t span) {
  // Spans that are not positive give zero; 3725 seconds give 1 hour, 2 minutes and 5 seconds, and
  // the hours keep counting past 24.
  const long long seconds = span > 0 ? span / static_cast<int64_t>(kFileTimePerSecond) : 0;
  return {seconds / 3600, seconds / 60 % 60, seconds % 60};
}

}  // namespace

// Missed and incoming calls have one picture each; any other kind is outgoing, or not connected
// when connected is false.
int CallPicture(int kind, bool connected) {
  if (kind == kCallMissed) return kPictureMissed;
  if (kind == kCallIncoming) return kPictureIncoming;
  return connected ? kPictureOutgoing : kPictureNotConnected;
}

std::vector<HistoryRow> HistoryRows(const std::vector<CallEntry>& entries,
                                    const HistoryFilter& filter) {
  std::vector<HistoryRow> rows;
  for (const CallEntry& e : entries) {
    // With filter.all set, every entry is kept and the key is ignored.
    if (!filter.all && e.kind != filter.key) continue;
    HistoryRow row;
    row.id = e.id;
    row.name = e.name;
    row.number = e.number;
    row.label = e.label;
    row.start = FileTimeToSystemTime(e.start);
    // The duration, in file-time units, is zero when either time is missing.
    row.duration = e.start != 0 && e.end != 0 ? static_cast<int64_t>(e.end - e.start) : 0;
    row.picture = CallPicture(e.kind, e.connected);
    row.reason = e.reason;
    rows.push_back(std::move(row));
  }
  // An empty result gets one placeholder row, so the list always has a row to show.
  if (rows.empty()) {
    HistoryRow empty;
    empty.empty = true;
    rows.push_back(std::move(empty));
  }
  return rows;
}

std::u16string HistoryDateText(const SystemTime& start, const SystemTime& today) {
  // Calls from the same day show only the time, through the string table's text; others show
  // month-day and time.
  if (start.day == today.day && start.month == today.month && start.year == today.year) {
    return Format(LoadString(kHistoryTextToday), start.hour, start.minute);
  }
  return Format(u"%.2d-%.2d %.2d:%.2d", start.month, start.day, start.hour, start.minute);
}

std::u16string HistoryDurationText(int64_t duration) {
  const Clock3 t = SplitSpan(duration);
  // Hours appear only when there are any: 125 seconds give "02:05" and 3725 seconds give
  // "01:02:05".
  if (t.hours != 0) return Format(u"%.2d:%.2d:%.2d", t.hours, t.minutes, t.seconds);
  return Format(u"%.2d:%.2d", t.minutes, t.seconds);
}

std::vector<size_t> RowsOfCorrespondent(const std::vector<HistoryRow>& rows, size_t selected) {
  std::vector<size_t> out;
  if (selected >= rows.size() || rows[selected].empty) return out;
  const HistoryRow& chosen = rows[selected];
  // Walked backwards, so the indexes come out highest first, the order DeleteRows erases in.
  for (size_t i = rows.size(); i-- > 0;) {
    const HistoryRow& row = rows[i];
    if (row.empty) continue;
    // A row matches on the chosen row's name, when it has one, or on the exact number.
    if ((!chosen.name.empty() && row.name == chosen.name) || row.number == chosen.number) {
      out.push_back(i);
    }
  }
  return out;
}

std::optional<size_t> RowAfterDeletion(size_t rowCount, size_t lowest) {
  if (rowCount == 0) return std::nullopt;
  // With 5 rows left and the lowest deleted at 3, row 2 is chosen; the selection is capped to the
  // last row.
  if (lowest == 0) return 0;
  return std::min(lowest - 1, rowCount - 1);
}

HistoryStatistics CorrespondentStatistics(
    const std::vector<HistoryRow>& rows, size_t selected,
    const std::function<bool(const HistoryRow& row)>& sameCorrespondent,
    const std::function<std::u16string(std::u16string_view number)>& nameOf,
    std::u16string_view unknownName) {
  HistoryStatistics s;
  if (selected >= rows.size() || rows[selected].empty) return s;
  const HistoryRow& chosen = rows[selected];
  s.number = chosen.number;
  s.label = chosen.label;
  s.name = chosen.name;
  if (s.name.empty() && nameOf) s.name = nameOf(chosen.number);
  if (s.name.empty()) s.name = unknownName;
  for (const HistoryRow& row : rows) {
    if (row.empty || !sameCorrespondent(row)) continue;
    // Only incoming and connected outgoing calls add time; missed and unconnected calls do not,
    // and negative durations count as zero.
    if (row.picture == kPictureIncoming) s.incoming += std::max<int64_t>(row.duration, 0);
    if (row.picture == kPictureOutgoing) s.outgoing += std::max<int64_t>(row.duration, 0);
  }
  AddDecidingRules(&s, rows, sameCorrespondent);
  return s;
}

void AddDecidingRules(HistoryStatistics* statistics, const std::vector<HistoryRow>& rows,
                      const std::function<bool(const HistoryRow& row)>& sameCorrespondent) {
  auto& rules = statistics->rules;
  for (const HistoryRow& row : rows) {
    if (row.empty || row.reason.empty() || !sameCorrespondent(row)) continue;
    // A linear search keeps the rules in the order they first appear.
    auto it = std::find_if(rules.begin(), rules.end(),
                           [&row](const auto& rule) { return rule.first == row.reason; });
    if (it == rules.end()) {
      rules.emplace_back(row.reason, 1);
    } else {
      ++it->second;
    }
  }
}

std::u16string StatisticsText(const HistoryStatistics& s) {
  const Clock3 out = SplitSpan(s.outgoing);
  const Clock3 in = SplitSpan(s.incoming);
  std::u16string text =
      Format(LoadString(kHistoryTextStatistics), s.name, s.number, s.label, out.hours, out.minutes,
             out.seconds, in.hours, in.minutes, in.seconds);
  if (!s.rules.empty()) {
    text += u"\n\n";
    text += LoadString(kHistoryTextRulesHeading);
    for (const auto& [rule, count] : s.rules) {
      text += u"\n";
      text += Format(LoadString(kHistoryTextRuleCount), count, rule);
    }
  }
  return text;
}

}  // namespace orvane
