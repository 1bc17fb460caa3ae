// RIFF WAVE files of PCM sound: reading the chunk layout and writing the
// canonical 44-byte header (RIFF, "fmt " of 16 bytes, then "data").
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvane {

inline constexpr size_t kCanonicalWavHeaderBytes = 44;
// Byte offsets of the two lengths in a canonical header.
inline constexpr size_t kWavRiffLengthOffset = 4;
inline constexpr size_t kWavDataLengthOffset = 40;
inline constexpr uint16_t kWavFormatPcm = 1;

struct WavFormat {
  uint16_t formatTag = kWavFormatPcm;
  uint16_t channels = 1;
  uint32_t sampleRate = 22050;
  uint32_t byteRate = 44100;
  uint16_t blockAlign = 2;
  uint16_t bitsPerSample = 16;

  friend bool operator==(const WavFormat&, const WavFormat&) = default;
};

struct WavInfo {
  WavFormat format;
  size_t dataOffset = 0;   // where the samples start
  uint32_t dataBytes = 0;  // length of the data chunk
  // True when the file is exactly a 44-byte header followed by its data.
  bool canonical = false;

  uint32_t DurationMs() const;
};

// Reads the layout of a PCM WAVE file and checks that it is consistent: the
// RIFF length matches the file, a PCM "fmt " chunk precedes a "data" chunk
// that lies inside the file, and the format's rates and block size agree.
// nullopt with a reason in *error otherwise.
std::optional<WavInfo> ParseWav(std::span<const uint8_t> bytes, std::string* error = nullptr);

// A canonical header for dataBytes of samples in the format.
std::vector<uint8_t> CanonicalWavHeader(const WavFormat& format, uint32_t dataBytes);

}  // namespace orvane
