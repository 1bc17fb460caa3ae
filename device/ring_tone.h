// The phone's own ring tone, made when a new phone is set up: a short
// double ring of two mixed tones as a canonical 16-bit PCM WAV file.
#pragma once

#include <cstdint>
#include <vector>

namespace orvane::device {

inline constexpr char16_t kDefaultRingTonePath[] = u"\\Windows\\Ring.wav";

// The bytes of the ring tone file: 22050 Hz mono, two bursts of 400 Hz and
// 450 Hz together, 1.6 s in all.
std::vector<uint8_t> MakeRingToneWav();

}  // namespace orvane::device
