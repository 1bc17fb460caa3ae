// What the program knows about the call in progress, shared by the
// telephony line monitor (its callback thread), the radio path (the radio
// layer's thread) and the main window (UI thread). Every field is a single
// atomic value, except the list of dropped calls, which has its own lock.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/telephony.h"
#include "platform/window_system.h"

namespace orvane {

// CallDirection values: the media mode of a voice call for an outgoing
// call, 0xFFFF for an incoming one.
inline constexpr uint32_t kDirectionNone = 0;
inline constexpr uint32_t kDirectionOutgoing = kMediaModeInteractiveVoice;
inline constexpr uint32_t kDirectionIncoming = 0xFFFF;

// The calls the program took over and dropped; each at most once.
class RejectedCallList {
 public:
  // False when the call was in the list already.
  bool Add(CallHandle call) {
    std::lock_guard lock(mutex_);
    if (std::find(calls_.begin(), calls_.end(), call) != calls_.end()) return false;
    calls_.push_back(call);
    return true;
  }
  bool Contains(CallHandle call) const {
    std::lock_guard lock(mutex_);
    return std::find(calls_.begin(), calls_.end(), call) != calls_.end();
  }
  // False when the call was not in the list.
  bool Remove(CallHandle call) {
    std::lock_guard lock(mutex_);
    return std::erase(calls_, call) > 0;
  }
  size_t size() const {
    std::lock_guard lock(mutex_);
    return calls_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<CallHandle> calls_;
};

struct CallTracking {
  std::atomic<uint32_t> direction{kDirectionNone};
  // The foreground window whose title shows an outgoing call's area.
  std::atomic<WindowHandle> titleWindow{kNoWindow};
  RejectedCallList rejected;
  // Set once a path acted on the call; keeps the other from acting again.
  std::atomic<bool> handled{false};
  // The line and the radio tell of a call on threads of their own, and the
  // radio road must act on the call the line has as ringing, once.
  // lineRinging: an incoming call offered on the line and not idle yet; with
  // lines open the normal radio road acts only then (never on a call the
  // line has seen end, nor on an outgoing call's progress report), and only
  // the line's idle clears the call-handled flag: a late radio disconnect of
  // the call before must not open the call the line is acting on. Without
  // lines the radio's disconnect clears it. radioRinging: set by the
  // radio's ring, cleared by its disconnect; the reject-all radio road
  // clears it when it acts, once for the two reports of a caller (caller ID
  // and call progress).
  std::atomic<bool> linesOpen{false};
  std::atomic<bool> lineRinging{false};
  std::atomic<bool> radioRinging{false};
  // Still set at the post-call step: the incoming call was missed.
  std::atomic<bool> unanswered{false};
  std::atomic<bool> lastCallMissed{false};
  std::atomic<bool> ringPreviewPlaying{false};
};

}  // namespace orvane
