// The timed events of the TimeEventQueue: weekly schedule entries and the
// transient events of other parts of the program (missed-call reminders).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace orvane {

class Utf16TextWriter;

// Kinds: 1 and 2 are transient events (a kind 1 event asks to be removed
// after it fired, a kind 2 event decides by its own rule); 3 a weekly entry.
inline constexpr int32_t kEventKindWeekly = 3;

// Results of TimeEvent::Fire.
inline constexpr int kFireNothing = 0;
inline constexpr int kFireRemove = 2;  // remove and destroy the event
inline constexpr int kFireResort = 4;  // sort the queue again

// Day masks: bit i selects weekday i (0 Sunday ... 6 Saturday).
inline constexpr int32_t kEveryDay = 0;
inline constexpr int32_t kNeverDay = -1;

// The all-zero date stands for "never".
inline bool IsNever(const SystemTime& t) {
  return t.year == 0;
}

class TimeEvent {
 public:
  virtual ~TimeEvent() = default;

  // The next start at or after the local time now; the all-zero date when
  // there is none.
  virtual SystemTime NextStartTime(FileTime nowLocal) const = 0;
  // Does what the event is for; returns kFireNothing, kFireRemove or
  // kFireResort. Runs on the queue's worker thread, under the queue's lock.
  virtual int Fire() = 0;
  // Writes the event into the schedule file / reads it from the lines of
  // its block after the first (up to its end line, which is left out).
  virtual bool Save(Utf16TextWriter& out) const = 0;
  virtual bool Load(const std::vector<std::u16string>& lines) = 0;
  // The text of the event in the schedule list.
  virtual std::u16string Describe() const = 0;
  // 0 for events kept in the schedule file; non-zero for transient events.
  virtual int Persistent() const = 0;

  int32_t kind = 0;
  SystemTime start;  // schedule entries use the hour and minute only
  int32_t dayMask = kNeverDay;
  bool enabled = true;
  std::u16string actionText;
};

}  // namespace orvane
