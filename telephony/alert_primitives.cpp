/*
 * Thin wrappers over the Platform's LEDs, phone device, display power and registry sound preview.
 * Each one quietly does nothing when the platform part it needs is missing.
 */
#include "telephony/alert_primitives.h"

#include <chrono>
#include <thread>

#include "base/log.h"
#include "firewall/ring_settings.h"

namespace orvane {

void Vibrate(const Platform& platform, uint32_t durationMs, uint32_t method) {
  if (!platform.leds || platform.leds->Count() < 2) return;
  std::unique_ptr<PhoneDeviceSession> phone;
  if (method == kVibrateWithHookSwitch && platform.phoneDevices) {
    phone = platform.phoneDevices->Open(0);
    // If the speaker mode cannot be set, the session is dropped, so no on-hook request follows.
    if (phone && !phone->SetHookSwitch(kHookSwitchSpeaker, kHookSwitchModeSpeaker)) phone.reset();
  }
  platform.leds->SetState(1, LedState::On);
  // The hook switch goes back on hook right after the LED turns on, and the phone session closes
  // before the sleep, so only the LED stays held for the duration.
  if (phone) phone->SetHookSwitch(kHookSwitchSpeaker, kHookSwitchModeOnHook);
  phone.reset();
  std::this_thread::sleep_for(std::chrono::milliseconds(durationMs));
  platform.leds->SetState(1, LedState::Off);
}

void DisplayOff(const Platform& platform) {
  DisplayPower* display = platform.display;
  if (!display || !display->SupportsPowerManagement()) return;
  if (display->State() == DisplayPowerState::On) display->SetState(DisplayPowerState::Off);
}

void DisplayOn(const Platform& platform) {
  if (platform.display) platform.display->SetState(DisplayPowerState::On);
}

bool PlayThroughPreview(const Platform& platform, std::u16string_view file, int ringType) {
  if (!platform.registry) return false;
  return StartRingPreview(*platform.registry, platform.sounds, file, ringType);
}

}  // namespace orvane
