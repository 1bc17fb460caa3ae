// The phone device of the live phone (device 0) with its hook switches:
// handset, speaker and headset, each on hook, microphone, speaker or both.
#pragma once

#include <map>
#include <mutex>

#include "platform/power.h"

namespace orvane::device {

inline constexpr uint32_t kHookSwitchHandset = 1;
inline constexpr uint32_t kHookSwitchHeadset = 4;
inline constexpr uint32_t kHookSwitchModeMic = 2;
inline constexpr uint32_t kHookSwitchModeMicSpeaker = 8;

class PhoneDeviceService : public PhoneDevices {
 public:
  // Device 0 only; null for any other.
  std::unique_ptr<PhoneDeviceSession> Open(uint32_t device) override;
  // The mode of a hook-switch device; on hook until set.
  uint32_t HookSwitchMode(uint32_t hookDevice) const;

 private:
  class Session;
  mutable std::mutex mutex_;
  std::map<uint32_t, uint32_t> modes_;
};

}  // namespace orvane::device
