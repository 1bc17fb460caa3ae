// orvane-voice-clip: turns a WAV file rendered by the speech synthesiser into
// a clip of the number voice: 16-bit PCM with the canonical 44-byte header,
// the silence before and after the speech cut down to a short margin, so
// that clips played one after another sound like one number.
//
//   orvane-voice-clip IN.wav OUT.wav
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "base/little_endian.h"
#include "base/wav.h"

namespace {

constexpr int kSilenceLevel = 300;  // of 32767
constexpr uint32_t kMarginMs = 30;

std::vector<uint8_t> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

int16_t Sample(const uint8_t* p) {
  return static_cast<int16_t>(orvane::ReadLe16(p));
}

bool Loud(const uint8_t* frame, const orvane::WavFormat& f) {
  for (uint16_t ch = 0; ch < f.channels; ++ch) {
    if (std::abs(Sample(frame + 2 * ch)) > kSilenceLevel) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: orvane-voice-clip IN.wav OUT.wav\n";
    return 2;
  }
  const std::vector<uint8_t> bytes = ReadFile(argv[1]);
  std::string error;
  const auto info = orvane::ParseWav(bytes, &error);
  if (!info) {
    std::cerr << "orvane-voice-clip: " << argv[1] << ": " << error << '\n';
    return 1;
  }
  const orvane::WavFormat& f = info->format;
  if (f.bitsPerSample != 16) {
    std::cerr << "orvane-voice-clip: " << argv[1] << ": 16-bit samples expected\n";
    return 1;
  }
  const uint8_t* data = bytes.data() + info->dataOffset;
  const size_t frames = info->dataBytes / f.blockAlign;
  size_t first = 0;
  while (first < frames && !Loud(data + first * f.blockAlign, f)) ++first;
  size_t last = frames;
  while (last > first && !Loud(data + (last - 1) * f.blockAlign, f)) --last;
  if (first == last) {
    std::cerr << "orvane-voice-clip: " << argv[1] << ": nothing but silence\n";
    return 1;
  }
  const size_t margin = static_cast<size_t>(f.sampleRate) * kMarginMs / 1000;
  first = first > margin ? first - margin : 0;
  last = std::min(frames, last + margin);

  const auto* begin = data + first * f.blockAlign;
  const auto length = static_cast<uint32_t>((last - first) * f.blockAlign);
  std::vector<uint8_t> out = orvane::CanonicalWavHeader(f, length);
  out.insert(out.end(), begin, begin + length);
  std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (!file) {
    std::cerr << "orvane-voice-clip: cannot write " << argv[2] << '\n';
    return 1;
  }
  return 0;
}
