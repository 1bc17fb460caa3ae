// The simulated phone's events: one process-wide table of named events and
// one lock and wake-up signal shared by all of them, so that a thread can
// wait for the first of several.
#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "device/named_mutexes.h"
#include "platform/events.h"

namespace orvane::device {

class DeviceEvents : public EventService {
 public:
  DeviceEvents() = default;
  // Named mutexes keep their lock files in folder (shared by the phone's
  // programs); without a folder CreateMutex() fails.
  explicit DeviceEvents(std::filesystem::path mutexFolder)
      : mutexes_(std::make_unique<NamedMutexes>(std::move(mutexFolder))) {}
  DeviceEvents(const DeviceEvents&) = delete;
  DeviceEvents& operator=(const DeviceEvents&) = delete;

  std::shared_ptr<Event> CreateEvent(std::u16string_view name, bool manualReset,
                                     bool initiallySet) override;
  int WaitForAny(std::span<Event* const> events, int32_t timeoutMs) override;
  std::shared_ptr<NamedMutex> CreateMutex(std::u16string_view name, bool* alreadyExisted) override;

  // Sets the event of that name when someone holds it (what a fired
  // notification does); false when no such event exists.
  bool SetNamed(std::u16string_view name);
  // True when the named event exists and is set (for the phone's own views).
  bool IsNamedSet(std::u16string_view name);

 private:
  class DeviceEvent;
  friend class DeviceEvent;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::u16string, std::weak_ptr<DeviceEvent>, std::less<>> named_;
  std::unique_ptr<NamedMutexes> mutexes_;
};

}  // namespace orvane::device
