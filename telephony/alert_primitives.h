// The phone's primitives that alerts use: vibration through the vibrator
// LED, the display's power, and sounds played through the "RingPreview"
// event sound.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"

namespace orvane {

// VibrateWay 1: toggle the speaker hook switch around the vibration, which
// makes some phones' vibrators stronger.
inline constexpr uint32_t kVibrateWithHookSwitch = 1;

// Vibrates for the duration, blocking the calling thread meanwhile. Nothing
// on a phone with fewer than two notification LEDs (no vibrator).
void Vibrate(const Platform& platform, uint32_t durationMs, uint32_t method);
// Switches the display off when its driver can and it is on.
void DisplayOff(const Platform& platform);
void DisplayOn(const Platform& platform);
// Plays a sound file once with the ring type's script (ring type 1: ring).
bool PlayThroughPreview(const Platform& platform, std::u16string_view file, int ringType);

}  // namespace orvane
