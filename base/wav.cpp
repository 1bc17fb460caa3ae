/*
 * Parses and checks the chunk layout of a PCM WAVE file held in memory, and writes the canonical
 * 44-byte header. ParseWav walks the chunks after the 12-byte RIFF header, checks each "fmt "
 * chunk with Consistent and stops at the first "data" chunk; each failure sets a reason through
 * Fail and returns nullopt.
 */
#include "base/wav.h"

#include <cstring>

#include "base/little_endian.h"

namespace orvane {
namespace {

bool Fail(std::string* error, const char* reason) {
  if (error) *error = reason;
  return false;
}

bool Consistent(const WavFormat& f, std::string* error) {
  if (f.formatTag != kWavFormatPcm) return Fail(error, "not PCM");
  if (f.channels == 0 || f.sampleRate == 0) return Fail(error, "no channels or no sample rate");
  if (f.bitsPerSample == 0 || f.bitsPerSample % 8 != 0 || f.bitsPerSample > 32) {
    return Fail(error, "unsupported sample size");
  }
  // With the defaults, one channel of 16 bits gives a 2-byte block, and 22050 samples a second
  // give a byte rate of 44100.
  if (f.blockAlign != f.channels * (f.bitsPerSample / 8)) return Fail(error, "wrong block size");
  if (f.byteRate != f.sampleRate * f.blockAlign) return Fail(error, "wrong byte rate");
  return true;
}

}  // namespace

uint32_t WavInfo::DurationMs() const {
  if (format.byteRate == 0) return 0;
  // Widened to 64 bits so dataBytes * 1000 cannot overflow; 88200 bytes at 44100 bytes a second
  // give 2000 ms.
  return static_cast<uint32_t>(static_cast<uint64_t>(dataBytes) * 1000 / format.byteRate);
}

std::optional<WavInfo> ParseWav(std::span<const uint8_t> bytes, std::string* error) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    Fail(error, "not a RIFF WAVE file");
    return std::nullopt;
  }
  const uint64_t riffLength = ReadLe32(bytes.data() + kWavRiffLengthOffset);
  // The RIFF length counts everything after the first 8 bytes, so it must equal the file size
  // minus 8.
  if (riffLength + 8 != bytes.size()) {
    Fail(error, "RIFF length does not match the file size");
    return std::nullopt;
  }
  WavInfo info;
  bool haveFormat = false;
  size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + pos;
    const uint64_t length = ReadLe32(chunk + 4);
    const size_t body = pos + 8;
    // length is a 64-bit value, so this sum stays exact even for lengths near 2^32.
    if (body + length > bytes.size()) {
      Fail(error, "a chunk runs past the end of the file");
      return std::nullopt;
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (length < 16) {
        Fail(error, "format chunk too short");
        return std::nullopt;
      }
      const uint8_t* f = bytes.data() + body;
      info.format = WavFormat{ReadLe16(f),     ReadLe16(f + 2),  ReadLe32(f + 4),
                              ReadLe32(f + 8), ReadLe16(f + 12), ReadLe16(f + 14)};
      if (!Consistent(info.format, error)) return std::nullopt;
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) {
        Fail(error, "data before the format chunk");
        return std::nullopt;
      }
      // blockAlign is nonzero here, since Consistent has already accepted at least one channel of
      // at least 8 bits.
      if (length % info.format.blockAlign != 0) {
        Fail(error, "data length is not a whole number of samples");
        return std::nullopt;
      }
      info.dataOffset = body;
      info.dataBytes = static_cast<uint32_t>(length);
      // Canonical means the "data" header sits at offset 36, right after a first "fmt " chunk of
      // exactly 16 bytes, and the samples end the file.
      info.canonical =
          body == kCanonicalWavHeaderBytes && pos == 36 && body + length == bytes.size();
      return info;
    }
    // An odd-length chunk is followed by one pad byte: a 3-byte chunk at 12 puts the next chunk at
    // 24.
    pos = body + static_cast<size_t>(length) + (length & 1);  // chunks are word aligned
  }
  Fail(error, haveFormat ? "no data chunk" : "no format chunk");
  return std::nullopt;
}

std::vector<uint8_t> CanonicalWavHeader(const WavFormat& format, uint32_t dataBytes) {
  std::vector<uint8_t> h(kCanonicalWavHeaderBytes);
  std::memcpy(h.data(), "RIFF", 4);
  WriteLe32(h.data() + kWavRiffLengthOffset, dataBytes + 36);
  std::memcpy(h.data() + 8, "WAVEfmt ", 8);
  WriteLe32(h.data() + 16, 16);
  WriteLe16(h.data() + 20, format.formatTag);
  WriteLe16(h.data() + 22, format.channels);
  WriteLe32(h.data() + 24, format.sampleRate);
  WriteLe32(h.data() + 28, format.byteRate);
  WriteLe16(h.data() + 32, format.blockAlign);
  WriteLe16(h.data() + 34, format.bitsPerSample);
  std::memcpy(h.data() + 36, "data", 4);
  WriteLe32(h.data() + kWavDataLengthOffset, dataBytes);
  return h;
}

}  // namespace orvane
