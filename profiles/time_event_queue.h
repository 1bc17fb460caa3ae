// TimeEventQueue: every timed event of the program (schedule entries and
// transient events such as missed-call reminders), kept sorted by their
// next start. A worker thread arms a phone notification for the first
// enabled event, waits for it (or for a change of the clock), fires the
// event and arms the next. Schedule entries are kept in "timer.ini".
//
// The queue's lock guards the list and is held while an event fires. The
// worker is stopped before events are inserted or deleted.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "profiles/schedule_actions.h"
#include "profiles/time_event.h"

namespace orvane {

inline constexpr char16_t kTriggerEventName[] = u"TimeEvent_Trigger_Ringlyn";
inline constexpr char16_t kTimeChangeEventName[] = u"TimeEvent_Trigger_CHANGE_Ringlyn";

// Told about changes of the queue (the schedule window while it is open).
// Called with the queue's lock held, possibly on the worker thread.
class TimeEventListener {
 public:
  virtual ~TimeEventListener() = default;
  virtual void EventRemoved(const TimeEvent* event) = 0;
  virtual void EventsResorted() = 0;
};

class TimeEventQueue {
 public:
  // Clears the notifications an earlier run left behind, reads the schedule
  // file of the program folder, sorts, and starts the worker when there is
  // an event. actions is what schedule entries switch (may be null).
  TimeEventQueue(const Platform& platform, std::u16string programFolder, ScheduleActions* actions);
  // Stops the worker.
  ~TimeEventQueue();
  TimeEventQueue(const TimeEventQueue&) = delete;
  TimeEventQueue& operator=(const TimeEventQueue&) = delete;

  // Inserts an event (the worker is stopped meanwhile); a transient one
  // becomes the current event and is not saved, a persistent one is saved.
  // The worker starts again when it ran before or restart is set.
  TimeEvent* AddEvent(std::unique_ptr<TimeEvent> event, bool restart, bool transient);
  // Takes an event out of the queue; with destroy it is deleted and the
  // schedule file saved, otherwise it is handed back.
  std::unique_ptr<TimeEvent> RemoveEvent(const TimeEvent* event, bool destroy);
  // Sorts by next start: events still to come first, the earliest first,
  // then past events (and those never due), the longest past first.
  void Resort();
  // Writes the persistent events into the schedule file.
  bool Save();
  // What the worker does with the result of Fire.
  void HandleFireResult(const TimeEvent* event, int result);
  // Changes an event's enabled flag under the lock.
  void SetEnabled(TimeEvent* event, bool enabled);

  // Stops the worker; true when it was running.
  bool StopWorker();
  void StartWorker();
  bool workerRunning() const { return running_; }

  void SetListener(TimeEventListener* listener);
  // The lock to hold while reading the events.
  std::recursive_mutex& Lock() { return mutex_; }
  // The events in queue order; hold Lock() while using them.
  std::vector<TimeEvent*> Events();
  const TimeEvent* current() const { return current_; }
  ScheduleActions* actions() const { return actions_; }
  const std::u16string& programFolder() const { return programFolder_; }
  // Why the schedule file could not be read at construction (it is then
  // never written over); empty when it was read or is missing.
  const std::string& scheduleProblem() const { return scheduleProblem_; }

 private:
  void Run();
  // The first enabled event with a next start, and that start.
  TimeEvent* NextArmable(SystemTime* start);
  // The enabled events with a start from `from` to now, earliest first.
  std::vector<std::pair<FileTime, TimeEvent*>> DueBetween(FileTime from, FileTime now);
  void FireUnderLock(TimeEvent* event);
  bool Contains(const TimeEvent* event) const;

  Platform platform_;
  std::u16string programFolder_;
  ScheduleActions* actions_;
  std::string scheduleProblem_;

  std::recursive_mutex mutex_;
  std::vector<std::unique_ptr<TimeEvent>> events_;
  const TimeEvent* current_ = nullptr;
  TimeEventListener* listener_ = nullptr;

  std::shared_ptr<Event> stop_;
  std::thread worker_;
  std::atomic<std::thread::id> workerId_{};
  std::atomic<bool> running_{false};
  // Counts insertions and removals.
  std::atomic<uint64_t> generation_{0};
};

}  // namespace orvane
