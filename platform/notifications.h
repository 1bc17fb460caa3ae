// User notifications: the phone's way of running something at a time or on
// a system event, kept by the phone (they outlive the program that
// registered them until they fire or are removed). The program only uses
// named-event targets, "\\.\Notifications\NamedEvents\NAME": the phone sets
// the event NAME (events.h) when the notification fires.
//
// A time notification fires once, when the phone's local time reaches its
// time (also when the clock is set past it), and is then removed. An event
// notification fires every time its system event happens until it is removed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace orvane {

inline constexpr char16_t kNamedEventTargetPrefix[] = u"\\\\.\\Notifications\\NamedEvents\\";

// System events, numbered as the phone numbers them.
enum class SystemEvent : uint32_t {
  TimeChange = 1,  // the system time was set
  SyncEnd = 2,     // a desktop synchronisation ended
};

enum class NotificationKind { Time, Event };

struct NotificationInfo {
  uint32_t handle = 0;
  NotificationKind kind = NotificationKind::Time;
  std::u16string target;
  SystemTime localTime;                         // Time notifications
  SystemEvent event = SystemEvent::TimeChange;  // Event notifications
};

class Notifications {
 public:
  virtual ~Notifications() = default;

  // Registers a time notification for a local time. Returns its handle, or 0
  // when it cannot be registered (an invalid time, the store failing).
  virtual uint32_t AddTimeTrigger(std::u16string_view target, const SystemTime& localTime) = 0;
  // Registers an event notification; 0 on failure.
  virtual uint32_t AddEventTrigger(std::u16string_view target, SystemEvent event) = 0;
  // Removes a registration; false when the handle is unknown.
  virtual bool Remove(uint32_t handle) = 0;
  // Every registration the phone holds, of every program, oldest first.
  virtual std::vector<NotificationInfo> List() = 0;
};

// "\\.\Notifications\NamedEvents\" + name.
std::u16string NamedEventTarget(std::u16string_view eventName);

// Removes every registration whose target equals target (ASCII letter case
// ignored); returns how many were removed.
int ClearNotifications(Notifications& notifications, std::u16string_view target);

}  // namespace orvane
