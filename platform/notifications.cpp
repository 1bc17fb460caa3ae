/*
 * Builds named-event notification targets and removes every registration aimed at one target,
 * counting only the removals the phone confirms.
 */
#include "platform/notifications.h"

#include "base/text.h"

namespace orvane {

std::u16string NamedEventTarget(std::u16string_view eventName) {
  return kNamedEventTargetPrefix + std::u16string(eventName);
}

int ClearNotifications(Notifications& notifications, std::u16string_view target) {
  int removed = 0;
  for (const NotificationInfo& info : notifications.List()) {
    if (EqualsIgnoreCase(info.target, target) && notifications.Remove(info.handle)) ++removed;
  }
  return removed;
}

}  // namespace orvane
