/*
 * Keeps notification registrations in a SQLite store shared by the phone's processes, and keeps
 * each one this process adds in armed_, which a single dispatcher thread, started by the first
 * Arm, watches. Each pass of the dispatcher reads the clock and the sync-end count without holding
 * mutex_, then picks what is due under mutex_, then fires outside it by setting the target's named
 * event through DeviceEvents. Time notifications are deleted from the store when they fire, while
 * event notifications stay armed. dbMutex_ guards the store; mutex_ guards armed_ and stopping_.
 */
#include "device/device_notifications.h"

#include <algorithm>

#include <unistd.h>
#include <chrono>

#include "base/log.h"
#include "base/text.h"

namespace orvane::device {
namespace {

// Bounds how late a due time or a clock jump is noticed: at most about 20 ms.
constexpr auto kPollInterval = std::chrono::milliseconds(20);

constexpr std::string_view kNotificationsSchema = R"sql(
CREATE TABLE IF NOT EXISTS notifications(
  handle INTEGER PRIMARY KEY AUTOINCREMENT,
  kind INTEGER NOT NULL,
  target TEXT NOT NULL,
  local_time INTEGER NOT NULL,
  event INTEGER NOT NULL,
  pid INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS system_events(
  event INTEGER PRIMARY KEY,
  count INTEGER NOT NULL);
)sql";

// The event name of a named-event target, or empty for another target.
std::u16string_view EventNameOf(std::u16string_view target) {
  const std::u16string_view prefix(kNamedEventTargetPrefix);
  // The target must be longer than the prefix, so a bare prefix with no name counts as not a
  // named-event target.
  if (target.size() <= prefix.size() ||
      !EqualsIgnoreCase(target.substr(0, prefix.size()), prefix)) {
    return {};
  }
  return target.substr(prefix.size());
}

}  // namespace

DeviceNotifications::DeviceNotifications(const std::filesystem::path& file, DeviceEvents& events,
                                         const Clock* clock)
    : db_(file, kNotificationsSchema), events_(events), clock_(clock) {}

DeviceNotifications::~DeviceNotifications() {
  {
    std::lock_guard lock(mutex_);
    // Set under mutex_ so the dispatcher cannot check the flag and then start waiting after the
    // notify has already gone out.
    stopping_ = true;
  }
  wake_.notify_all();
  if (dispatcher_.joinable()) dispatcher_.join();
}

uint32_t DeviceNotifications::Insert(const Armed& armed) {
  // A handle of 0 means failure to every caller.
  if (fails_) return 0;
  std::lock_guard lock(dbMutex_);
  SqliteDb* db = db_.Get();
  if (db == nullptr) return 0;
  SqliteStatement insert(*db,
                         "INSERT INTO notifications(kind, target, local_time, event, pid) "
                         "VALUES(?,?,?,?,?)");
  // Kind is stored as 0 for time and 1 for event; List maps it back the same way.
  insert.Bind(1, armed.kind == NotificationKind::Time ? 0 : 1)
      .Bind(2, armed.target)
      .Bind(3, static_cast<int64_t>(armed.localTime))
      .Bind(4, static_cast<int64_t>(armed.event))
      .Bind(5, static_cast<int64_t>(::getpid()));
  if (!insert.Run()) return 0;
  return static_cast<uint32_t>(db->LastInsertId());
}

uint32_t DeviceNotifications::AddTimeTrigger(std::u16string_view target,
                                             const SystemTime& localTime) {
  Armed armed;
  armed.kind = NotificationKind::Time;
  armed.target = target;
  // An invalid local time returns 0 and stores nothing.
  if (!SystemTimeToFileTime(localTime, &armed.localTime)) return 0;
  armed.handle = Insert(armed);
  // Only a stored registration is armed, so the dispatcher never holds a handle that has no row.
  if (armed.handle != 0) Arm(std::move(armed));
  return armed.handle;
}

uint32_t DeviceNotifications::AddEventTrigger(std::u16string_view target, SystemEvent event) {
  Armed armed;
  armed.kind = NotificationKind::Event;
  armed.target = target;
  armed.event = event;
  // The current clock set count and event count become the baseline, so only settings and events
  // after registration fire it; clock_ must not be null here.
  armed.clock = clock_.load();
  armed.clockSets = armed.clock->SetCount();
  armed.eventCount = EventCount(event);
  armed.handle = Insert(armed);
  if (armed.handle != 0) Arm(std::move(armed));
  return armed.handle;
}

void DeviceNotifications::Arm(Armed armed) {
  {
    std::lock_guard lock(mutex_);
    armed_.push_back(std::move(armed));
    // The thread is started lazily and runs until destruction.
    if (!dispatcher_.joinable()) dispatcher_ = std::thread([this] { Dispatch(); });
  }
  wake_.notify_all();
}

bool DeviceNotifications::Remove(uint32_t handle) {
  bool wasArmed = false;
  {
    std::lock_guard lock(mutex_);
    // Works on handles of other processes too: the row is deleted even when nothing was armed
    // here, and the result is true if either removal happened.
    wasArmed = std::erase_if(armed_, [&](const Armed& a) { return a.handle == handle; }) > 0;
  }
  std::lock_guard lock(dbMutex_);
  SqliteDb* db = db_.Get();
  if (db == nullptr) return wasArmed;
  SqliteStatement remove(*db, "DELETE FROM notifications WHERE handle=?");
  remove.Bind(1, static_cast<int64_t>(handle));
  return (remove.Run() && db->Changes() > 0) || wasArmed;
}

std::vector<NotificationInfo> DeviceNotifications::List() {
  std::vector<NotificationInfo> out;
  std::lock_guard lock(dbMutex_);
  SqliteDb* db = db_.Get();
  if (db == nullptr) return out;
  SqliteStatement q(*db,
                    "SELECT handle, kind, target, local_time, event FROM notifications "
                    "ORDER BY handle");
  while (q.Step()) {
    NotificationInfo info;
    info.handle = static_cast<uint32_t>(q.Int(0));
    info.kind = q.Int(1) == 0 ? NotificationKind::Time : NotificationKind::Event;
    info.target = q.Text(2);
    if (info.kind == NotificationKind::Time) {
      // Only time rows carry a meaningful local_time.
      info.localTime = FileTimeToSystemTime(static_cast<FileTime>(q.Int(3)));
    }
    info.event = static_cast<SystemEvent>(q.Int(4));
    out.push_back(std::move(info));
  }
  return out;
}

int DeviceNotifications::SignalEvent(SystemEvent event) {
  {
    std::lock_guard lock(dbMutex_);
    SqliteDb* db = db_.Get();
    if (db == nullptr) return 0;
    SqliteStatement count(*db,
                          "INSERT INTO system_events(event, count) VALUES(?, 1) "
                          "ON CONFLICT(event) DO UPDATE SET count = count + 1");
    count.Bind(1, static_cast<int64_t>(event));
    if (!count.Run()) return 0;
  }
  // The dispatcher of every process that registered for it sees the count move.
  int registered = 0;
  // Counts registrations of every process from the store, not just those armed here.
  for (const NotificationInfo& info : List()) {
    registered += info.kind == NotificationKind::Event && info.event == event ? 1 : 0;
  }
  return registered;
}

uint64_t DeviceNotifications::EventCount(SystemEvent event) {
  std::lock_guard lock(dbMutex_);
  SqliteDb* db = db_.Get();
  if (db == nullptr) return 0;
  SqliteStatement query(*db, "SELECT count FROM system_events WHERE event=?");
  query.Bind(1, static_cast<int64_t>(event));
  // An event never signalled has count 0.
  return query.Step() ? static_cast<uint64_t>(query.Int(0)) : 0;
}

void DeviceNotifications::Fire(const Armed& armed) {
  const std::u16string_view name = EventNameOf(armed.target);
  // A target that is not a named event is only logged; nothing runs.
  if (name.empty()) {
    LogDebug("orvane.device", "notification " + std::to_string(armed.handle) +
                                  ": cannot run target " + ToUtf8(armed.target));
    return;
  }
  if (!events_.SetNamed(name)) {
    LogDebug("orvane.device", "notification " + std::to_string(armed.handle) +
                                  ": nobody holds the event " + ToUtf8(name));
  }
}

void DeviceNotifications::Dispatch() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (armed_.empty()) {
      wake_.wait(lock, [&] { return stopping_ || !armed_.empty(); });
      continue;
    }
    const Clock* clock = clock_.load();
    const bool syncWatched = std::any_of(armed_.begin(), armed_.end(), [](const Armed& a) {
      return a.kind == NotificationKind::Event && a.event == SystemEvent::SyncEnd;
    });
    // The clock and store are read unlocked so Arm and Remove are not held up; armed_ may change
    // meanwhile, and the results apply to whatever list is there after relocking.
    lock.unlock();
    const uint64_t sets = clock->SetCount();
    const FileTime now = clock->NowLocal();
    // The store is queried only while some SyncEnd notification is armed.
    const uint64_t syncEnds = syncWatched ? EventCount(SystemEvent::SyncEnd) : 0;
    lock.lock();

    std::vector<Armed> due;
    std::erase_if(armed_, [&](Armed& a) {
      if (a.kind == NotificationKind::Time) {
        // A time equal to or before now is due; for example, localTime 100 with now 100 fires.
        if (a.localTime > now) return false;
        due.push_back(a);
        return true;  // a time notification fires once
      }
      if (a.event == SystemEvent::SyncEnd) {
        // Any change fires, not only an increase. Armed at count 3, two signals move it to 5; the
        // next pass fires once and records 5.
        if (syncWatched && a.eventCount != syncEnds) {
          a.eventCount = syncEnds;
          due.push_back(a);
        }
        return false;
      }
      if (a.clock != clock) {
        // The new clock only becomes the baseline; nothing fires.
        a.clock = clock;  // a clock swapped in is not a clock that was set
        a.clockSets = sets;
      } else if (a.clockSets != sets) {
        a.clockSets = sets;
        // A clock setting fires only TimeChange notifications; other event kinds are just
        // rebaselined.
        if (a.event == SystemEvent::TimeChange) due.push_back(a);
      }
      return false;
    });
    if (!due.empty()) {
      // Firing takes the DeviceEvents lock and dbMutex_, so mutex_ is released first.
      lock.unlock();
      for (const Armed& a : due) {
        if (a.kind == NotificationKind::Time) {
          // The row is deleted before firing, so List no longer shows a fired time notification.
          std::lock_guard dbLock(dbMutex_);
          if (SqliteDb* db = db_.Get()) {
            SqliteStatement remove(*db, "DELETE FROM notifications WHERE handle=?");
            remove.Bind(1, static_cast<int64_t>(a.handle));
            remove.Run();
          }
        }
        Fire(a);
      }
      lock.lock();
    }
    // Sleeps one poll interval but returns at once on stop.
    wake_.wait_for(lock, kPollInterval, [&] { return stopping_; });
  }
}

}  // namespace orvane::device
