// Events: the phone's kernel signals that threads wait on. An event is set
// (signalled) or reset; an automatic-reset event resets itself when a wait
// returns because of it, a manual-reset one stays set until Reset.
//
// Named events are the endpoint of user notifications (notifications.h):
// when a notification whose target is "\\.\Notifications\NamedEvents\NAME"
// fires, the phone sets the event NAME. An event lives while a handle to it
// is held; setting a name nobody holds does nothing, as on the phone.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace orvane {

class Event {
 public:
  virtual ~Event() = default;
  virtual void Set() = 0;
  virtual void Reset() = 0;
};

// A mutual-exclusion lock; Lock() waits without limit. Locks are owned by
// the thread that took them and may be taken again by it (recursive).
class NamedMutex {
 public:
  virtual ~NamedMutex() = default;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
};

inline constexpr int32_t kWaitForever = -1;
inline constexpr int kWaitTimedOut = -1;

class EventService {
 public:
  virtual ~EventService() = default;

  // Creates an event; a name already held gives a handle to that same event
  // (the flags then are ignored). An empty name makes a private event.
  // Null when the phone cannot create it.
  virtual std::shared_ptr<Event> CreateEvent(std::u16string_view name, bool manualReset,
                                             bool initiallySet) = 0;

  // Waits until one of the events (all made by this service) is set and
  // returns its index; when several are set, the lowest index wins. An
  // automatic-reset event is reset by the wait that returns it. timeoutMs
  // of kWaitForever waits without end; kWaitTimedOut on a time-out.
  virtual int WaitForAny(std::span<Event* const> events, int32_t timeoutMs) = 0;

  // A named mutex shared by every program of the phone: it exists while
  // some program holds a handle to it. *alreadyExisted tells whether
  // another handle (of this or another program) held it before this call.
  // Null when it cannot be created.
  virtual std::shared_ptr<NamedMutex> CreateMutex(std::u16string_view name,
                                                  bool* alreadyExisted) = 0;

  int WaitFor(Event& event, int32_t timeoutMs) {
    Event* one[] = {&event};
    return WaitForAny(one, timeoutMs);
  }
};

}  // namespace orvane
