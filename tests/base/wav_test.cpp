/*
 * Tests the WAV parser and the canonical header writer. A header from CanonicalWavHeader plus its
 * data parses back with the same format, the canonical header size as the data offset, and the
 * right duration. Extra chunks before the data are walked but make the file non-canonical, and
 * damaged files are refused with a stated reason.
 */
#include "base/wav.h"
#include "base/little_endian.h"

#include <gtest/gtest.h>

#include <cstring>

namespace orvane {
namespace {

// Header sized for the data, followed by the data.
std::vector<uint8_t> Canonical(const WavFormat& format, std::vector<uint8_t> data) {
  std::vector<uint8_t> bytes = CanonicalWavHeader(format, static_cast<uint32_t>(data.size()));
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

TEST(Wav, ACanonicalFileReadsBackWithItsFormatAndDuration) {
  // 8000 samples a second of 16-bit mono make 16000 bytes a second in 2-byte blocks.
  const WavFormat mono{kWavFormatPcm, 1, 8000, 16000, 2, 16};
  const auto bytes = Canonical(mono, std::vector<uint8_t>(16000, 0));  // one second
  // 16000 data bytes plus the 44-byte header. The RIFF length leaves out its first 8 bytes, giving
  // 16036.
  ASSERT_EQ(bytes.size(), 16044u);
  EXPECT_EQ(ReadLe32(bytes.data() + kWavRiffLengthOffset), 16036u);
  EXPECT_EQ(ReadLe32(bytes.data() + kWavDataLengthOffset), 16000u);
  std::string error;
  const auto info = ParseWav(bytes, &error);
  ASSERT_TRUE(info) << error;
  EXPECT_EQ(info->format, mono);
  EXPECT_EQ(info->dataOffset, kCanonicalWavHeaderBytes);
  EXPECT_EQ(info->dataBytes, 16000u);
  EXPECT_TRUE(info->canonical);
  EXPECT_EQ(info->DurationMs(), 1000u);
}

TEST(Wav, ExtraChunksAreWalkedButTheFileIsNotCanonical) {
  const WavFormat mono{};
  std::vector<uint8_t> bytes = CanonicalWavHeader(mono, 4);
  // Insert a LIST chunk of 3 bytes (padded to 4) between "fmt " and "data".
  const uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  // Offset 36 is where a canonical file's data chunk starts, so the LIST chunk lands right after
  // fmt.
  bytes.insert(bytes.begin() + 36, std::begin(list), std::end(list));
  bytes.insert(bytes.end(), {1, 2, 3, 4});
  // The RIFF length is rewritten to match the grown file.
  WriteLe32(bytes.data() + kWavRiffLengthOffset, static_cast<uint32_t>(bytes.size() - 8));
  const auto info = ParseWav(bytes);
  ASSERT_TRUE(info);
  EXPECT_FALSE(info->canonical);
  // 44 header bytes plus the 12-byte LIST chunk put the data at 56.
  EXPECT_EQ(info->dataOffset, 56u);
  EXPECT_EQ(info->dataBytes, 4u);
}

TEST(Wav, BrokenFilesAreRefusedWithAReason) {
  const WavFormat mono{};
  struct Case {
    const char* name;
    void (*spoil)(std::vector<uint8_t>&);
    const char* reason;
  } cases[] = {
      {"not RIFF", [](auto& b) { b[0] = 'X'; }, "not a RIFF WAVE file"},
      {"too short", [](auto& b) { b.resize(10); }, "not a RIFF WAVE file"},
      {"RIFF length", [](auto& b) { WriteLe32(b.data() + 4, 1000); },
       "RIFF length does not match the file size"},
      {"data past the end", [](auto& b) { WriteLe32(b.data() + kWavDataLengthOffset, 400); },
       "a chunk runs past the end of the file"},
      {"not PCM", [](auto& b) { b[20] = 3; }, "not PCM"},
      {"byte rate", [](auto& b) { WriteLe32(b.data() + 28, 1); }, "wrong byte rate"},
      {"block size", [](auto& b) { b[32] = 3; }, "wrong block size"},
      {"half a sample",
       [](auto& b) {
         // Only the data length is wrong: the file is cut to 47 bytes and the RIFF length set to
         // 39, so the earlier checks still pass.
         WriteLe32(b.data() + kWavDataLengthOffset, 3);
         b.resize(47);
         WriteLe32(b.data() + 4, 39);
       },
       "data length is not a whole number of samples"},
      {"no data chunk", [](auto& b) { std::memcpy(b.data() + 36, "junk", 4); }, "no data chunk"},
  };
  for (const Case& c : cases) {
    // Each case spoils a fresh 48-byte file: a 44-byte header and 4 data bytes.
    std::vector<uint8_t> bytes = Canonical(mono, {0, 0, 0, 0});
    c.spoil(bytes);
    std::string error;
    EXPECT_FALSE(ParseWav(bytes, &error)) << c.name;
    EXPECT_EQ(error, c.reason) << c.name;
  }
}

}  // namespace
}  // namespace orvane
