// The call history's rows as plain data: which calls a filter shows, the
// picture, date and duration of each row, the rows a deletion takes, and
// the statistics of one correspondent. The list control only draws these.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calllog/call_entry.h"
#include "calllog/call_log_access.h"
#include "platform/clock.h"

namespace orvane {

// The pictures of the rows (bitmap 222).
inline constexpr int kPictureMissed = 0;
inline constexpr int kPictureIncoming = 1;
inline constexpr int kPictureOutgoing = 2;
inline constexpr int kPictureNotConnected = 3;

struct HistoryRow {
  RecordId id = 0;
  std::u16string name;
  std::u16string number;
  std::u16string label;
  // The start in local time, as a calendar date and time.
  SystemTime start;
  // end - start, in file-time units; 0 for a call without both times.
  int64_t duration = 0;
  int picture = kPictureMissed;
  // Why the program let the call ring or blocked it (its own history only).
  std::u16string reason;
  // The area text of the number, looked up when the row is first drawn.
  std::optional<std::u16string> description;
  // The one row of an empty list (string 40468).
  bool empty = false;
};

// What the list shows: the calls of one kind (key: 1 missed, 2 incoming,
// 4 outgoing) or all, from the phone's call log or the program's history.
struct HistoryFilter {
  int key = kCallMissed;
  bool all = true;
  int source = kPhoneCallLog;
  friend bool operator==(const HistoryFilter&, const HistoryFilter&) = default;
};

int CallPicture(int kind, bool connected);

// The rows of the entries (newest first already) that pass the filter; one
// empty row when none does.
std::vector<HistoryRow> HistoryRows(const std::vector<CallEntry>& entries,
                                    const HistoryFilter& filter);

// "Сегодня 09:05" (string 40580) for a call of today, else "03-01 23:10"
// (month, day, hour, minute).
std::u16string HistoryDateText(const SystemTime& start, const SystemTime& today);
// "01:05:03" with hours, "00:59" without; a day counts 24 hours.
std::u16string HistoryDurationText(int64_t duration);

// The rows "delete all entries of the contact" takes for the selected row:
// those with its name (when it has one) or its number, last row first.
std::vector<size_t> RowsOfCorrespondent(const std::vector<HistoryRow>& rows, size_t selected);
// The row to select once rows were deleted from `lowest` on: the row before
// it, or the first; nullopt for an empty list.
std::optional<size_t> RowAfterDeletion(size_t rowCount, size_t lowest);

struct HistoryStatistics {
  std::u16string name;
  std::u16string number;
  std::u16string label;
  int64_t outgoing = 0;  // file-time units
  int64_t incoming = 0;
  // The rules that decided the correspondent's calls, each with how often,
  // in the order they first appear.
  std::vector<std::pair<std::u16string, int>> rules;
};

// The statistics of the selected row's correspondent over the rows:
// sameCorrespondent tells whether another row's number belongs to them;
// nameOf gives the name of the contact a number belongs to (or empty);
// unknownName is the name of a caller nobody knows (string 40012).
HistoryStatistics CorrespondentStatistics(
    const std::vector<HistoryRow>& rows, size_t selected,
    const std::function<bool(const HistoryRow& row)>& sameCorrespondent,
    const std::function<std::u16string(std::u16string_view number)>& nameOf,
    std::u16string_view unknownName);
// Adds the rules that decided the correspondent's calls among the rows (of
// the program's own history, for statistics over the phone's call log).
void AddDecidingRules(HistoryStatistics* statistics, const std::vector<HistoryRow>& rows,
                      const std::function<bool(const HistoryRow& row)>& sameCorrespondent);
// The text of string 40578, then a line per deciding rule.
std::u16string StatisticsText(const HistoryStatistics& statistics);

}  // namespace orvane
