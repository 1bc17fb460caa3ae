// Power, light and vibration of the phone: the notification LEDs (LED 1 is
// the vibrator on phones with at least two), the display's power state, the
// phone device's hook switch and the system's simple beep.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace orvane {

enum class LedState : uint32_t { Off = 0, On = 1, Blink = 2 };

class NotificationLeds {
 public:
  virtual ~NotificationLeds() = default;
  // How many notification LEDs the phone has; fewer than 2 means no
  // vibrator.
  virtual int Count() const = 0;
  // False for an LED the phone does not have.
  virtual bool SetState(int led, LedState state) = 0;
};

// Display power states, numbered as the display driver numbers them.
enum class DisplayPowerState : uint32_t { On = 1, StandBy = 2, Suspend = 3, Off = 4 };

class DisplayPower {
 public:
  virtual ~DisplayPower() = default;
  // False when the display driver cannot switch its power.
  virtual bool SupportsPowerManagement() const = 0;
  // nullopt when the state cannot be read.
  virtual std::optional<DisplayPowerState> State() const = 0;
  virtual bool SetState(DisplayPowerState state) = 0;
};

// Hook-switch devices and modes of the phone device.
inline constexpr uint32_t kHookSwitchSpeaker = 2;
inline constexpr uint32_t kHookSwitchModeOnHook = 1;
inline constexpr uint32_t kHookSwitchModeSpeaker = 4;

class PhoneDeviceSession {
 public:
  virtual ~PhoneDeviceSession() = default;
  virtual bool SetHookSwitch(uint32_t device, uint32_t mode) = 0;
};

class PhoneDevices {
 public:
  virtual ~PhoneDevices() = default;
  // Opens phone device `device` with owner privilege; null when it cannot.
  virtual std::unique_ptr<PhoneDeviceSession> Open(uint32_t device) = 0;
};

class SystemSounds {
 public:
  virtual ~SystemSounds() = default;
  // The system's simple beep.
  virtual void Beep() = 0;
  // Plays a sound file once without waiting (the platform's own playback).
  virtual bool PlaySoundFile(std::u16string_view path) = 0;
};

}  // namespace orvane
