#include "profiles/time_event_queue.h"

#include <algorithm>

#include "base/log.h"
#include "profiles/schedule_file.h"

namespace orvane {
namespace {

// The pause after each wake-up, so that the clock moves on past a start
// that has just fired.
constexpr int32_t kSettleMs = 100;
// Without notifications the worker looks at the clock at least this often.
constexpr int64_t kSelfTimedMaxWaitMs = 1000;

// The sort key: events still to come first, by start; then past events and
// events that are never due, the longest past first.
struct SortKey {
  bool past = true;
  FileTime time = 0;
  bool operator<(const SortKey& other) const {
    return past != other.past ? !past : time < other.time;
  }
};

SortKey KeyOf(const TimeEvent& event, FileTime now) {
  const SystemTime next = event.NextStartTime(now);
  FileTime time = 0;
  if (IsNever(next) || !SystemTimeToFileTime(next, &time)) return SortKey{true, 0};
  return SortKey{time < now, time};
}

}  // namespace

TimeEventQueue::TimeEventQueue(const Platform& platform, std::u16string programFolder,
                               ScheduleActions* actions)
    : platform_(platform), programFolder_(std::move(programFolder)), actions_(actions) {
  if (platform_.notifications != nullptr) {
    for (const char16_t* name : {kTriggerEventName, kTimeChangeEventName}) {
      ClearNotifications(*platform_.notifications, NamedEventTarget(name));
    }
  }
  if (platform_.events != nullptr) stop_ = platform_.events->CreateEvent(u"", false, false);
  if (platform_.files != nullptr) {
    for (auto& entry :
         ReadScheduleFile(*platform_.files, programFolder_, actions_, &scheduleProblem_)) {
      events_.push_back(std::move(entry));
    }
  }
  Resort();
  if (!events_.empty()) StartWorker();
}

TimeEventQueue::~TimeEventQueue() {
  StopWorker();
}

TimeEvent* TimeEventQueue::AddEvent(std::unique_ptr<TimeEvent> event, bool restart,
                                    bool transient) {
  const bool wasRunning = StopWorker();
  TimeEvent* added = event.get();
  {
    std::lock_guard lock(mutex_);
    ++generation_;
    events_.push_back(std::move(event));
    if (transient) current_ = added;
  }
  if (!transient) Save();
  Resort();
  if (wasRunning || restart) StartWorker();
  return added;
}

std::unique_ptr<TimeEvent> TimeEventQueue::RemoveEvent(const TimeEvent* event, bool destroy) {
  std::lock_guard lock(mutex_);
  if (listener_ != nullptr) listener_->EventRemoved(event);
  const auto it = std::find_if(events_.begin(), events_.end(),
                               [event](const auto& e) { return e.get() == event; });
  if (it == events_.end()) return nullptr;
  std::unique_ptr<TimeEvent> removed = std::move(*it);
  events_.erase(it);
  ++generation_;
  if (current_ == event) current_ = nullptr;
  if (!destroy) return removed;
  removed.reset();
  Save();
  return nullptr;
}

void TimeEventQueue::Resort() {
  std::lock_guard lock(mutex_);
  if (platform_.clock != nullptr) {
    const FileTime now = platform_.clock->NowLocal();
    std::vector<std::pair<SortKey, std::unique_ptr<TimeEvent>>> keyed;
    for (auto& e : events_) keyed.emplace_back(KeyOf(*e, now), std::move(e));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) events_[i] = std::move(keyed[i].second);
  }
  if (listener_ != nullptr) listener_->EventsResorted();
}

bool TimeEventQueue::Save() {
  std::lock_guard lock(mutex_);
  if (platform_.files == nullptr) return false;
  if (!scheduleProblem_.empty()) {
    // The schedule file could not be read; writing over it would lose it.
    LogDebug("orvane.schedule", "not writing over the schedule file: " + scheduleProblem_);
    return false;
  }
  std::vector<const TimeEvent*> events;
  for (const auto& e : events_) events.push_back(e.get());
  return WriteScheduleFile(*platform_.files, ScheduleFilePath(programFolder_), events);
}

void TimeEventQueue::HandleFireResult(const TimeEvent* event, int result) {
  std::lock_guard lock(mutex_);
  if (events_.empty()) return;
  if (result == kFireRemove) {
    RemoveEvent(event, true);
    Resort();
  } else if (result == kFireResort) {
    Resort();
  }
}

void TimeEventQueue::SetEnabled(TimeEvent* event, bool enabled) {
  std::lock_guard lock(mutex_);
  if (Contains(event)) event->enabled = enabled;
}

void TimeEventQueue::SetListener(TimeEventListener* listener) {
  std::lock_guard lock(mutex_);
  listener_ = listener;
}

std::vector<TimeEvent*> TimeEventQueue::Events() {
  std::lock_guard lock(mutex_);
  std::vector<TimeEvent*> out;
  for (const auto& e : events_) out.push_back(e.get());
  return out;
}

bool TimeEventQueue::Contains(const TimeEvent* event) const {
  return std::any_of(events_.begin(), events_.end(),
                     [event](const auto& e) { return e.get() == event; });
}

bool TimeEventQueue::StopWorker() {
  // An event firing on the worker may add events; the worker cannot wait
  // for itself, and carries on with the new list.
  if (!worker_.joinable() || std::this_thread::get_id() == workerId_.load()) return false;
  const bool wasRunning = running_;
  stop_->Set();
  worker_.join();
  stop_->Reset();
  return wasRunning;
}

void TimeEventQueue::StartWorker() {
  if (running_ || stop_ == nullptr || platform_.clock == nullptr) return;
  if (worker_.joinable()) worker_.join();  // it ended by itself
  running_ = true;
  worker_ = std::thread([this] { Run(); });
}

TimeEvent* TimeEventQueue::NextArmable(SystemTime* start) {
  std::lock_guard lock(mutex_);
  const FileTime now = platform_.clock->NowLocal();
  for (const auto& e : events_) {
    if (!e->enabled) continue;
    // An event that is never due is not armed: it would fire at once, again
    // and again.
    const SystemTime next = e->NextStartTime(now);
    if (IsNever(next)) continue;
    *start = next;
    return e.get();
  }
  return nullptr;
}

std::vector<std::pair<FileTime, TimeEvent*>> TimeEventQueue::DueBetween(FileTime from,
                                                                        FileTime now) {
  // A moment before `from`, so that a start exactly then counts.
  constexpr FileTime kJustBefore = 10'000;  // 1 ms
  std::lock_guard lock(mutex_);
  std::vector<std::pair<FileTime, TimeEvent*>> due;
  for (const auto& e : events_) {
    if (!e->enabled) continue;
    const SystemTime next = e->NextStartTime(from - kJustBefore);
    FileTime start = 0;
    if (IsNever(next) || !SystemTimeToFileTime(next, &start) || start > now) continue;
    due.emplace_back(start, e.get());
  }
  std::stable_sort(due.begin(), due.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return due;
}

void TimeEventQueue::FireUnderLock(TimeEvent* event) {
  std::lock_guard lock(mutex_);
  if (!Contains(event)) return;  // taken out while the worker waited
  HandleFireResult(event, event->Fire());
}

void TimeEventQueue::Run() {
  workerId_ = std::this_thread::get_id();
  EventService& events = *platform_.events;
  Notifications* notifications = platform_.notifications;
  const std::u16string triggerTarget = NamedEventTarget(kTriggerEventName);
  const std::u16string changeTarget = NamedEventTarget(kTimeChangeEventName);
  const auto trigger = events.CreateEvent(kTriggerEventName, false, false);
  const auto change = events.CreateEvent(kTimeChangeEventName, false, false);

  // The starts that have fired: not fired again while the clock stands at
  // them, fired again once it is set back before them.
  std::vector<std::pair<const TimeEvent*, FileTime>> fired;
  const auto firedAlready = [&](const TimeEvent* event, FileTime start) {
    return std::find(fired.begin(), fired.end(), std::make_pair(event, start)) != fired.end();
  };
  // Every start from the last look to now fires, in time order: several
  // events may share a minute, and a clock jump may pass several.
  FileTime checkedUpTo = platform_.clock->NowLocal();
  const auto fireDue = [&](FileTime now) {
    if (now < checkedUpTo) {  // set back: the starts since lie ahead again
      fired.clear();
      checkedUpTo = now;
      return;
    }
    for (const auto& [start, event] : DueBetween(checkedUpTo, now)) {
      if (firedAlready(event, start)) continue;
      fired.emplace_back(event, start);
      FireUnderLock(event);
    }
    std::erase_if(fired, [&](const auto& f) { return f.second + kFileTimePerDay < now; });
    checkedUpTo = now;
  };

  while (trigger != nullptr && change != nullptr) {
    // One reading of the clock for the look and the check below, so that a
    // clock set back in between is seen at the next look.
    const FileTime now = platform_.clock->NowLocal();
    fireDue(now);
    SystemTime start;
    TimeEvent* next = NextArmable(&start);
    if (next == nullptr) break;  // nothing enabled: the thread ends
    FileTime due = 0;
    SystemTimeToFileTime(start, &due);
    // The start that has just fired is not armed again while it is due; once
    // the clock is set back before it, it lies ahead again and is armed.
    if (firedAlready(next, due) && due <= now) {
      if (events.WaitFor(*stop_, kSettleMs) == 0) break;
      continue;
    }
    const uint32_t timeHandle =
        notifications ? notifications->AddTimeTrigger(triggerTarget, start) : 0;
    const uint32_t changeHandle =
        notifications ? notifications->AddEventTrigger(changeTarget, SystemEvent::TimeChange) : 0;

    bool leave = false;
    if (timeHandle != 0 && changeHandle != 0) {
      Event* waits[] = {stop_.get(), trigger.get(), change.get()};
      switch (events.WaitForAny(waits, kWaitForever)) {
        case 0:
          leave = true;
          break;
        case 1:
          // The loop's next look fires what is due; a trigger left over from
          // the event armed before fires nothing early.
          break;
        default:
          Resort();
          break;
      }
    } else {
      // The phone refused a notification: the worker times the event
      // itself, firing it only once it is due.
      LogDebug("orvane.schedule", "no notification; timing the next event without one");
      const FileTime timeNow = platform_.clock->NowLocal();
      if (due > timeNow) {
        const int64_t waitMs =
            std::min<int64_t>(kSelfTimedMaxWaitMs,
                              static_cast<int64_t>((due - timeNow) / kFileTimePerMillisecond) + 1);
        leave = events.WaitFor(*stop_, static_cast<int32_t>(waitMs)) == 0;
      }
    }
    if (timeHandle != 0) notifications->Remove(timeHandle);
    if (changeHandle != 0) notifications->Remove(changeHandle);
    if (leave) break;
  }
  workerId_ = std::thread::id();
  running_ = false;
}

}  // namespace orvane
