// User notifications of the simulated phone. Registrations are kept in the
// device's store, so that every process of the device sees them (and
// leftovers of a program that ended survive, as on the phone). The
// registrations a process makes are armed in that process: a dispatcher
// thread watches the device clock and, when a time notification is due or
// the clock has been set, sets the named events of the targets.
//
// The dispatcher looks at the clock every few milliseconds rather than
// sleeping until a due time, so that a clock that jumps (a ManualClock moved
// by a test, the device clock set by "orvane-phone clock" from another
// process) is followed at once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/device_events.h"
#include "device/sqlite_db.h"
#include "platform/notifications.h"

namespace orvane::device {

class DeviceNotifications : public Notifications {
 public:
  // The registrations are kept in the store file (opened on first use);
  // events receive the signals.
  DeviceNotifications(const std::filesystem::path& file, DeviceEvents& events, const Clock* clock);
  ~DeviceNotifications() override;

  uint32_t AddTimeTrigger(std::u16string_view target, const SystemTime& localTime) override;
  uint32_t AddEventTrigger(std::u16string_view target, SystemEvent event) override;
  bool Remove(uint32_t handle) override;
  std::vector<NotificationInfo> List() override;

  // The phone's system event happened (a desktop synchronisation ended):
  // counted in the store, where the dispatcher of every program of the phone
  // that registered for it sees it and signals its targets. Returns how many
  // notifications are registered for it.
  int SignalEvent(SystemEvent event);

  // The clock the dispatcher follows (the device swaps in a test clock).
  void UseClock(const Clock* clock) { clock_ = clock; }
  // Test switch: registrations fail, as when the phone refuses them.
  void SetFails(bool fail) { fails_ = fail; }

 private:
  struct Armed {
    uint32_t handle = 0;
    NotificationKind kind = NotificationKind::Time;
    std::u16string target;
    FileTime localTime = 0;
    SystemEvent event = SystemEvent::TimeChange;
    // The clock and its set count when a time-change notification was armed
    // or last fired: only a later setting of that clock fires it.
    const Clock* clock = nullptr;
    uint64_t clockSets = 0;
    // How often the event had happened when it was armed or last fired.
    uint64_t eventCount = 0;
  };
  uint64_t EventCount(SystemEvent event);

  uint32_t Insert(const Armed& armed);
  void Arm(Armed armed);
  void Dispatch();
  void Fire(const Armed& armed);

  std::mutex dbMutex_;
  LazySqliteDb db_;
  DeviceEvents& events_;
  std::atomic<const Clock*> clock_;
  std::atomic<bool> fails_{false};

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Armed> armed_;
  bool stopping_ = false;
  std::thread dispatcher_;
};

}  // namespace orvane::device
