// The weekly schedule entries: at a time of day on chosen weekdays, switch to
// a saved profile, the default profile, a phone mode or an unavailable mode.
// The target is kept in the action text as "Profile:" + target, with every
// ":" of the target written as "&mh&".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profiles/schedule_actions.h"
#include "profiles/time_event.h"

namespace orvane {

// Stored targets other than saved profiles.
inline constexpr char16_t kTargetNormal[] = u"PROFILE_NORMAL";
inline constexpr char16_t kTargetAllMute[] = u"PROFILE_ALLMUTE";
inline constexpr char16_t kTargetNoBoring[] = u"PROFILE_NOBORING";
inline constexpr char16_t kTargetFlight[] = u"PROFILE_FLIGHTMODE";
inline constexpr char16_t kTargetSuperFly[] = u"PROFILE_SUPERFLY";
inline constexpr char16_t kTargetHangup[] = u"PROFILE_HANGUP";
inline constexpr char16_t kTargetNotExist[] = u"PROFILE_NOTEXIST";
inline constexpr char16_t kTargetShutdown[] = u"PROFILE_SHUTDOWN";

inline constexpr char16_t kActionPrefix[] = u"Profile:";

// One item of the entry editor's target list.
struct ScheduleChoice {
  std::u16string shown;
  std::u16string stored;
};
// The targets in the editor's order: default, all silent, reject all,
// flight, super flight, the saved profiles, then the three unavailable modes.
std::vector<ScheduleChoice> ScheduleChoices(const std::vector<std::u16string>& profileNames);
// The text shown for a stored target; a saved profile shows its name.
std::u16string TargetDisplayText(std::u16string_view target);

std::u16string EscapeTarget(std::u16string_view target);    // ":" -> "&mh&"
std::u16string UnescapeTarget(std::u16string_view stored);  // "&mh&" -> ":"
// "Profile:" + the escaped target.
std::u16string ActionTextFor(std::u16string_view target);

// The mask of ticked weekdays (Sunday first); all seven give kEveryDay.
int32_t DayMaskOf(const bool (&ticked)[7]);

// The next time hour:minute falls on a day of the mask, from the local time
// now: today when it is still to come, at the latest the same weekday a week
// later; none for the mask kNeverDay or a time of day that does not exist.
std::optional<FileTime> NextWeeklyStart(int hour, int minute, int32_t dayMask, FileTime nowLocal);

class ScheduleEntry : public TimeEvent {
 public:
  // A new entry: kind 3, never, enabled. actions may be null (an entry that
  // is only listed); programFolder locates the profiles.
  ScheduleEntry(ScheduleActions* actions, std::u16string programFolder);

  void SetTime(int hour, int minute);
  int hour() const { return start.hour; }
  int minute() const { return start.minute; }
  // The target named by the action text, unescaped; none without one.
  std::optional<std::u16string> Target() const;

  SystemTime NextStartTime(FileTime nowLocal) const override;
  int Fire() override;
  bool Save(Utf16TextWriter& out) const override;
  bool Load(const std::vector<std::u16string>& lines) override;
  std::u16string Describe() const override;
  int Persistent() const override { return 0; }

 private:
  ScheduleActions* actions_;
  std::u16string programFolder_;
};

}  // namespace orvane
