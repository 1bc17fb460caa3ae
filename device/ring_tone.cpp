/*
 * Builds the ring tone in memory. Each step of a fixed pattern adds either a burst of two summed
 * sines or a stretch of silence as 16-bit samples. A canonical WAV header sized for those samples
 * is then followed by the sample bytes.
 */
#include "device/ring_tone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/wav.h"

namespace orvane::device {
namespace {

constexpr uint32_t kSampleRate = 22050;
constexpr double kToneA = 400.0;
constexpr double kToneB = 450.0;
// Milliseconds of tone and of silence, in turn.
constexpr int kPattern[] = {400, 200, 400, 600};
// Each burst fades in and out over this long, so that it starts and ends without a click.
constexpr int kFadeMs = 10;

}  // namespace

std::vector<uint8_t> MakeRingToneWav() {
  std::vector<int16_t> samples;
  bool tone = true;
  for (const int ms : kPattern) {
    // At 22050 Hz a 400 ms step is 8820 samples. The whole 1600 ms pattern is 35280 samples, or
    // 70560 data bytes.
    const size_t count = kSampleRate * static_cast<size_t>(ms) / 1000;
    const size_t fade = kSampleRate * kFadeMs / 1000;
    for (size_t i = 0; i < count; ++i) {
      double value = 0;
      if (tone) {
        const double t = static_cast<double>(i) / kSampleRate;
        value = 0.5 * (std::sin(2 * std::numbers::pi * kToneA * t) +
                       std::sin(2 * std::numbers::pi * kToneB * t));
        // Distance to the nearer end of the burst. The gain rises linearly from 0 over fade
        // samples (22050 * 10 / 1000 = 220), so sample 110 plays at half strength and both ends
        // start at silence.
        const double edge = static_cast<double>(std::min(i, count - 1 - i));
        value *= std::min(1.0, edge / static_cast<double>(fade));
      }
      // The averaged sines lie in -1..1, so with the 0.6 scale the peaks stay near 19660, inside
      // int16.
      samples.push_back(static_cast<int16_t>(std::lround(value * 0.6 * 32767)));
    }
    tone = !tone;
  }
  const WavFormat format{kWavFormatPcm, 1, kSampleRate, kSampleRate * 2, 2, 16};
  const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> bytes = CanonicalWavHeader(format, dataBytes);
  for (const int16_t s : samples) {
    // The cast keeps the two's complement bits, so a negative sample is written low byte then high
    // byte like any other.
    const auto u = static_cast<uint16_t>(s);
    bytes.push_back(static_cast<uint8_t>(u & 0xFF));
    bytes.push_back(static_cast<uint8_t>(u >> 8));
  }
  return bytes;
}

}  // namespace orvane::device
