/*
 * Sessions opened on device 0 store a mode for each hook-switch device in the service's map under
 * its lock, and HookSwitchMode reads them back.
 */
#include "device/network/phone_devices.h"

namespace orvane::device {

class PhoneDeviceService::Session : public PhoneDeviceSession {
 public:
  // A session holds a reference to its service, so it must not outlive it.
  explicit Session(PhoneDeviceService& service) : service_(service) {}
  // An unknown device or mode is refused and leaves the map as it was. A valid call replaces that
  // device's earlier mode.
  bool SetHookSwitch(uint32_t device, uint32_t mode) override {
    const bool knownDevice = device == kHookSwitchHandset || device == kHookSwitchSpeaker ||
                             device == kHookSwitchHeadset;
    const bool knownMode = mode == kHookSwitchModeOnHook || mode == kHookSwitchModeMic ||
                           mode == kHookSwitchModeSpeaker || mode == kHookSwitchModeMicSpeaker;
    if (!knownDevice || !knownMode) return false;
    std::lock_guard lock(service_.mutex_);
    service_.modes_[device] = mode;
    return true;
  }

 private:
  PhoneDeviceService& service_;
};

std::unique_ptr<PhoneDeviceSession> PhoneDeviceService::Open(uint32_t device) {
  if (device != 0) return nullptr;
  return std::make_unique<Session>(*this);
}

uint32_t PhoneDeviceService::HookSwitchMode(uint32_t hookDevice) const {
  std::lock_guard lock(mutex_);
  const auto it = modes_.find(hookDevice);
  return it == modes_.end() ? kHookSwitchModeOnHook : it->second;
}

}  // namespace orvane::device
