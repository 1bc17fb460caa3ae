/*
 * Links a schedule entry's target to its shown text, its stored form and what firing it does; the
 * target is one of the fixed mode or unavailable-mode keys or a saved profile's name. Target reads
 * the second ":"-separated field of actionText, so a colon inside a target is stored as
 * kEscapedColon and turned back on reading. NextWeeklyStart turns hour, minute and a seven-bit day
 * mask into the next local start. Fire passes the target's effect to the ScheduleActions given to
 * the constructor. Save writes the I, H, D and END lines of an entry, and Load reads back its H
 * and D lines.
 */
#include "profiles/schedule_entry.h"

#include <array>
#include <functional>

#include "base/log.h"
#include "base/text.h"
#include "base/text_file.h"
#include "firewall/rule_text.h"
#include "profiles/profiles.h"
#include "resources/string_table.h"

namespace orvane {
namespace {

constexpr char16_t kEscapedColon[] = u"&mh&";
constexpr uint32_t kStrSwitchTo = 40494;
// 1e-9 days, in file-time units (100 ns): how far in the future a weekly
// start must lie to count as still to come.
constexpr FileTime kStillToCome = 864;

struct FixedTarget {
  const char16_t* stored;
  uint32_t shown;
};
// The fixed targets in the editor's order; saved profiles go after the modes.
constexpr std::array<FixedTarget, 5> kModeTargets = {{
    {kTargetNormal, 40467},
    {kTargetAllMute, 40473},
    {kTargetNoBoring, 40472},
    {kTargetFlight, 40469},
    {kTargetSuperFly, 40476},
}};
constexpr std::array<FixedTarget, 3> kUnavailableTargets = {{
    {kTargetHangup, 40575},
    {kTargetNotExist, 40576},
    {kTargetShutdown, 40577},
}};

// The search resumes after each match, so matches never overlap: "a::b" with ":" going to
// kEscapedColon gets two escapes in a row.
std::u16string ReplaceAll(std::u16string_view text, std::u16string_view from,
                          std::u16string_view to) {
  std::u16string out;
  size_t start = 0;
  for (size_t at; (at = text.find(from, start)) != std::u16string_view::npos;
       start = at + from.size()) {
    out.append(text.substr(start, at - start));
    out.append(to);
  }
  out.append(text.substr(start));
  return out;
}

}  // namespace

// Profiles come between the modes and the unavailable modes; a profile's shown and stored text are
// both its name.
std::vector<ScheduleChoice> ScheduleChoices(const std::vector<std::u16string>& profileNames) {
  std::vector<ScheduleChoice> choices;
  for (const FixedTarget& t : kModeTargets) {
    choices.push_back({std::u16string(LoadString(t.shown)), t.stored});
  }
  for (const std::u16string& name : profileNames) choices.push_back({name, name});
  for (const FixedTarget& t : kUnavailableTargets) {
    choices.push_back({std::u16string(LoadString(t.shown)), t.stored});
  }
  return choices;
}

// Any other target, such as a profile name, is shown as it is.
std::u16string TargetDisplayText(std::u16string_view target) {
  for (const FixedTarget& t : kModeTargets) {
    if (target == t.stored) return std::u16string(LoadString(t.shown));
  }
  for (const FixedTarget& t : kUnavailableTargets) {
    if (target == t.stored) return std::u16string(LoadString(t.shown));
  }
  return std::u16string(target);
}

std::u16string EscapeTarget(std::u16string_view target) {
  return ReplaceAll(target, u":", kEscapedColon);
}

std::u16string UnescapeTarget(std::u16string_view stored) {
  return ReplaceAll(stored, kEscapedColon, u":");
}

std::u16string ActionTextFor(std::u16string_view target) {
  return kActionPrefix + EscapeTarget(target);
}

// Bit i is ticked[i], with day 0 being Sunday as NextWeeklyStart walks them: Monday and Friday
// give 0x22, and all seven give kEveryDay instead of 0x7F.
int32_t DayMaskOf(const bool (&ticked)[7]) {
  int32_t mask = 0;
  for (int i = 0; i < 7; ++i) {
    if (ticked[i]) mask |= 1 << i;
  }
  return mask == 0x7F ? kEveryDay : mask;
}

std::optional<FileTime> NextWeeklyStart(int hour, int minute, int32_t dayMask, FileTime nowLocal) {
  if (dayMask == kNeverDay || hour < 0 || hour > 23 || minute < 0 || minute > 59) {
    return std::nullopt;
  }
  const SystemTime now = FileTimeToSystemTime(nowLocal);
  const SystemTime today{
      now.year, now.month, 0, now.day, static_cast<uint16_t>(hour), static_cast<uint16_t>(minute),
      0,        0};
  FileTime t = 0;
  if (!SystemTimeToFileTime(today, &t)) return std::nullopt;
  // A start equal to now counts as today's; only past starts move to tomorrow, and kStillToCome
  // plays no part here.
  if (dayMask == kEveryDay) return t < nowLocal ? t + kFileTimePerDay : t;

  const auto selected = [dayMask](int day) { return (dayMask >> day & 1) != 0; };
  const auto toCome = [&] { return t > nowLocal + kStillToCome; };
  // From today to Saturday, then from Sunday on to today's weekday a week later.
  for (int day = now.dayOfWeek; day <= 6; ++day, t += kFileTimePerDay) {
    if (selected(day) && toCome()) return t;
  }
  for (int day = 0; day <= now.dayOfWeek; ++day, t += kFileTimePerDay) {
    if (selected(day) && toCome()) return t;
  }
  return std::nullopt;
}

// actions may be null; Fire then does nothing.
ScheduleEntry::ScheduleEntry(ScheduleActions* actions, std::u16string programFolder)
    : actions_(actions), programFolder_(std::move(programFolder)) {
  kind = kEventKindWeekly;
}

// All other fields are zeroed; NextStartTime uses only hour and minute, together with dayMask.
void ScheduleEntry::SetTime(int hour, int minute) {
  start = SystemTime{};
  start.hour = static_cast<uint16_t>(hour);
  start.minute = static_cast<uint16_t>(minute);
}

// nullopt when actionText holds no ":".
std::optional<std::u16string> ScheduleEntry::Target() const {
  const std::vector<std::u16string> fields = SplitFields(actionText, u":");
  if (fields.size() < 2) return std::nullopt;
  return UnescapeTarget(fields[1]);
}

SystemTime ScheduleEntry::NextStartTime(FileTime nowLocal) const {
  const auto next = NextWeeklyStart(start.hour, start.minute, dayMask, nowLocal);
  // When there is no coming start, the result is an all-zero SystemTime.
  return next ? FileTimeToSystemTime(*next) : SystemTime{};
}

// Only an actionText beginning with kActionPrefix is acted on, and every path returns kFireResort.
// Targets are compared after unescaping, exactly, with case included.
int ScheduleEntry::Fire() {
  const std::optional<std::u16string> target =
      StartsWith(actionText, kActionPrefix) ? Target() : std::nullopt;
  if (!target || actions_ == nullptr) return kFireResort;
  ScheduleActions& act = *actions_;
  const std::pair<const char16_t*, std::function<void()>> effects[] = {
      {kTargetNormal,
       [&] {
         act.SetCallMode(CallMode::Normal);
         // Normal also puts the main data file in force.
         act.SwitchProfile(MainDataFile(programFolder_));
       }},
      {kTargetAllMute, [&] { act.SetCallMode(CallMode::AllSilent); }},
      {kTargetNoBoring, [&] { act.SetCallMode(CallMode::RejectAll); }},
      {kTargetFlight, [&] { act.SetCallMode(CallMode::Flight); }},
      {kTargetSuperFly, [&] { act.SetCallMode(CallMode::SuperFlight); }},
      {kTargetHangup, [&] { act.SetUnavailableMode(UnavailableMode::Busy); }},
      {kTargetNotExist, [&] { act.SetUnavailableMode(UnavailableMode::NotExist); }},
      {kTargetShutdown, [&] { act.SetUnavailableMode(UnavailableMode::SwitchedOff); }},
  };
  for (const auto& [stored, effect] : effects) {
    if (*target == stored) {
      effect();
      return kFireResort;
    }
  }
  // A saved profile. Its name comes from the schedule file and goes into a
  // path: one that would lead out of the profiles folder is not followed.
  if (const ProfileResult check = CheckProfileName(programFolder_, *target);
      check != ProfileResult::Done) {
    LogDebug("orvane.schedule",
             "refused target " + ToUtf8(*target) + ": " + ProfileResultText(check));
    return kFireResort;
  }
  // A saved profile first sets the Normal call mode, as the Normal target does, then puts the
  // profile in force.
  act.SetCallMode(CallMode::Normal);
  act.SwitchProfile(ProfilePath(programFolder_, *target));
  return kFireResort;
}

// Each line is cut to kMaxLineUnits - 2 units. actionText ends at its first CR or LF so that it
// stays on one H line; 7:30 on Monday and Friday writes "D7:30:34".
bool ScheduleEntry::Save(Utf16TextWriter& out) const {
  const auto line = [&out](std::u16string_view text) {
    out.Line(CutToUnits(text, kMaxLineUnits - 2));
  };
  line(Format(u"I%d", Persistent()));
  line(Format(u"H%d%s", enabled ? 1 : 0, CutAtAny(actionText, u"\r\n")));
  line(Format(u"D%d:%d:%d", static_cast<int>(start.hour), static_cast<int>(start.minute), dayMask));
  line(u"END");
  return true;
}

bool ScheduleEntry::Load(const std::vector<std::u16string>& lines) {
  for (const std::u16string& line : lines) {
    if (line.empty()) continue;
    const std::u16string_view rest = std::u16string_view(line).substr(line.size() > 1 ? 2 : 1);
    if (line[0] == u'H') {
      enabled = line.size() < 2 || line[1] != u'0';
      actionText = CutAtLineEnd(rest);
    } else if (line[0] == u'D') {
      kind = kEventKindWeekly;
      start = SystemTime{};
      const std::vector<std::u16string> fields = SplitFields(line.substr(1), u":");
      start.hour = static_cast<uint16_t>(ParseDecimal(fields[0]));
      if (fields.size() > 1) start.minute = static_cast<uint16_t>(ParseDecimal(fields[1]));
      if (fields.size() > 2) dayMask = ParseDecimal(fields[2]);
    }
  }
  return true;
}

// An actionText with no target shows a fixed English text.
std::u16string ScheduleEntry::Describe() const {
  const std::optional<std::u16string> target = Target();
  if (!target) return u"Unknown Switch Profile";
  return Format(LoadString(kStrSwitchTo), TargetDisplayText(*target));
}

}  // namespace orvane
