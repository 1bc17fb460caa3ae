// The number voice: clips, the spoken-number file, and the clips this build
// renders.
#include "firewall/number_voice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/little_endian.h"
#include "base/wav.h"
#include "firewall/ring_settings.h"
#include "firewall/rule_store.h"
#include "tests/support/program_folder.h"
#include "tests/support/run_program.h"
#include "tests/support/test_device.h"

namespace orvane {
namespace {

// The one format all test clips share. Its fields agree with each other: 8000 samples per second
// times a 2-byte block is 16000 bytes per second.
const WavFormat kFormat{kWavFormatPcm, 1, 8000, 16000, 2, 16};

class NumberVoiceTest : public ::testing::Test {
 protected:
  // Creates the Sound folder, into which ClipPath places every clip, as
  // ClipPathsFollowTheirFormats shows.
  NumberVoiceTest() { CreateDirectories(fs(), u"\\Program Files\\Orvane\\Sound"); }
  FileSystem& fs() { return phone_.files(); }

  // A clip whose samples all hold the byte fill, dataBytes long.
  void WriteClip(int clip, uint8_t fill, uint32_t dataBytes) {
    // The header states dataBytes and exactly that many fill bytes follow, so header and data
    // agree.
    std::vector<uint8_t> bytes = CanonicalWavHeader(kFormat, dataBytes);
    bytes.insert(bytes.end(), dataBytes, fill);
    ASSERT_TRUE(WriteFileAtomically(fs(), NumberVoice::ClipPath(test::kProgramFolder, clip),
                                    bytes.data(), bytes.size()));
  }
  void WriteAllClips() {
    // Clip i is filled with 0x10+i and holds 4+2i bytes. For example, clip 7 is 0x17 with 18
    // bytes, and the closing clip is 0x1A with 24 bytes, as the expectations below use.
    for (int i = 0; i <= kClosingClip; ++i) WriteClip(i, static_cast<uint8_t>(0x10 + i), 4 + 2 * i);
  }
  std::vector<uint8_t> Spoken() {
    // A missing file reads as empty.
    return ReadWholeFile(fs(), kSpokenNumberFile).value_or(std::vector<uint8_t>{});
  }
  // The data of the spoken file as the fill bytes of its clips, one per clip.
  std::vector<uint8_t> ClipSequence() {
    const std::vector<uint8_t> bytes = Spoken();
    const auto info = ParseWav(bytes);
    EXPECT_TRUE(info && info->canonical);
    std::vector<uint8_t> fills;
    // On an unparsable file the EXPECT has already failed, and an empty sequence is returned.
    if (!info) return fills;
    // Runs of one byte collapse to one entry, which works because neighbouring clips always have
    // different fills. A clip with no data leaves no entry at all.
    for (size_t i = info->dataOffset; i < bytes.size(); ++i) {
      if (fills.empty() || fills.back() != bytes[i]) fills.push_back(bytes[i]);
    }
    return fills;
  }

  test::TestDevice phone_;
  NumberVoice voice_;
};

TEST_F(NumberVoiceTest, ClipPathsFollowTheirFormats) {
  EXPECT_EQ(NumberVoice::ClipPath(test::kProgramFolder, 0),
            u"\\Program Files\\Orvane\\Sound\\0.wav");
  EXPECT_EQ(NumberVoice::ClipPath(test::kProgramFolder, 9),
            u"\\Program Files\\Orvane\\Sound\\9.wav");
  EXPECT_EQ(NumberVoice::ClipPath(test::kProgramFolder, kClosingClip),
            u"\\Program Files\\Orvane\\Sound\\callin.wav");
}

TEST_F(NumberVoiceTest, ThePlusOf712IsSkippedAndTheClosingClipFollows) {
  WriteAllClips();
  // Load reports how many clips it read: 11 here, one per digit plus the closing clip.
  ASSERT_EQ(voice_.Load(fs(), test::kProgramFolder), 11);
  ASSERT_TRUE(voice_.BuildSpokenNumber(fs(), u"+712"));
  const std::vector<uint8_t> bytes = Spoken();
  // "+712" has no clip for '+', leaving clips 7, 1 and 2 and the closing clip: 18+6+8+24 = 56 data
  // bytes. The RIFF length is that plus the 36 header bytes after the RIFF tag and length field.
  const uint32_t total = (4 + 14) + (4 + 2) + (4 + 4) + (4 + 20);
  ASSERT_EQ(bytes.size(), kCanonicalWavHeaderBytes + total);
  EXPECT_EQ(ReadLe32(bytes.data() + kWavDataLengthOffset), total);
  EXPECT_EQ(ReadLe32(bytes.data() + kWavRiffLengthOffset), total + 36);
  EXPECT_EQ(ClipSequence(), (std::vector<uint8_t>{0x17, 0x11, 0x12, 0x1A}));
}

// BuildSpokenNumber returns true exactly when it writes a file, and an empty expected list means
// no file. A number with no digits still gets the closing clip ("+*#"), but an empty number writes
// nothing.
TEST_F(NumberVoiceTest, WhatIsSpokenForNumbersAndMissingClips) {
  const struct {
    const char* why;
    const char16_t* number;
    std::vector<int> missing;
    std::vector<uint8_t> clips;  // empty: no file at all
  } cases[] = {
      {"every digit",
       u"1234567890",
       {},
       {0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x10, 0x1A}},
      {"a missing digit is skipped", u"505", {5}, {0x10, 0x1A}},
      {"no digit: the closing clip alone", u"+*#", {}, {0x1A}},
      {"no closing clip", u"12", {kClosingClip}, {0x11, 0x12}},
      {"nothing to speak", u"99", {9, kClosingClip}, {}},
      {"an empty number", u"", {}, {}},
  };
  for (const auto& c : cases) {
    WriteAllClips();
    for (int clip : c.missing) fs().DeleteFile(NumberVoice::ClipPath(test::kProgramFolder, clip));
    // Deletes the previous case's output so that a case which writes nothing is seen to write
    // nothing.
    fs().DeleteFile(kSpokenNumberFile);
    voice_.Load(fs(), test::kProgramFolder);
    EXPECT_EQ(voice_.BuildSpokenNumber(fs(), c.number), !c.clips.empty()) << c.why;
    if (c.clips.empty()) {
      EXPECT_FALSE(fs().FileExists(kSpokenNumberFile)) << c.why;
    } else {
      EXPECT_EQ(ClipSequence(), c.clips) << c.why;
    }
  }
}

TEST_F(NumberVoiceTest, AClipIsNeverReadPastItsEnd) {
  WriteAllClips();
  // Clip 3 claims 1000 bytes of data but holds 6; clip 4 is too short for a header.
  std::vector<uint8_t> lying = CanonicalWavHeader(kFormat, 1000);
  lying.insert(lying.end(), 6, 0x13);
  ASSERT_TRUE(WriteFileAtomically(fs(), NumberVoice::ClipPath(test::kProgramFolder, 3),
                                  lying.data(), lying.size()));
  ASSERT_TRUE(WriteFileAtomically(fs(), NumberVoice::ClipPath(test::kProgramFolder, 4), "RIFF", 4));
  // Clip 3 is still loaded using the 6 bytes it really holds. Clip 4's four bytes cannot hold a
  // header, so only 10 of 11 load.
  EXPECT_EQ(voice_.Load(fs(), test::kProgramFolder), 10);
  EXPECT_FALSE(voice_.HasClip(4));
  // "34" gives clip 3's 6 bytes and the closing clip's 24. Clip 4 is skipped as if missing.
  ASSERT_TRUE(voice_.BuildSpokenNumber(fs(), u"34"));
  EXPECT_EQ(Spoken().size(), kCanonicalWavHeaderBytes + 6 + 24);
  EXPECT_EQ(ClipSequence(), (std::vector<uint8_t>{0x13, 0x1A}));
}

TEST_F(NumberVoiceTest, AHugeOrStrangeClipIsLeftOut) {
  WriteAllClips();
  // A 100 GiB sparse file and a pipe stand where clips 5 and 6 belong. Load refuses both, leaving
  // 9.
  phone_.PlantSparseFile(NumberVoice::ClipPath(test::kProgramFolder, 5), 100ull << 30);
  phone_.PlantPipe(NumberVoice::ClipPath(test::kProgramFolder, 6));
  EXPECT_EQ(voice_.Load(fs(), test::kProgramFolder), 9);
  EXPECT_FALSE(voice_.HasClip(5));
  EXPECT_FALSE(voice_.HasClip(6));
}

TEST_F(NumberVoiceTest, AnEmptyFirstClipDoesNotLeadToASecondHeader) {
  WriteAllClips();
  WriteClip(0, 0x10, 0);
  voice_.Load(fs(), test::kProgramFolder);
  // Clip 0 has no data. "01" must yield one header followed by clip 1's 6 bytes and the closing
  // clip's 24, with no extra bytes for the empty clip.
  ASSERT_TRUE(voice_.BuildSpokenNumber(fs(), u"01"));
  EXPECT_EQ(Spoken().size(), kCanonicalWavHeaderBytes + 6 + 24);
  EXPECT_EQ(ClipSequence(), (std::vector<uint8_t>{0x11, 0x1A}));
}

TEST_F(NumberVoiceTest, TheVoiceIsLoadedOnlyWhileTheRulesSpeakNumbers) {
  WriteAllClips();
  RuleStore store(fs());
  // With no rule speaking numbers, nothing is loaded. A ring sound of "?" on an enabled rule loads
  // every clip. Disabling that rule unloads the voice and drops its clips.
  UpdateNumberVoice(voice_, store, fs(), test::kProgramFolder);
  EXPECT_FALSE(voice_.loaded());
  NumberRule& rule = store.AddNumberRule();
  rule.slots.Set(kSlotRingSound, u"?");
  UpdateNumberVoice(voice_, store, fs(), test::kProgramFolder);
  EXPECT_TRUE(voice_.loaded());
  EXPECT_TRUE(voice_.HasClip(kClosingClip));
  rule.enabled = 0;  // a disabled rule speaks nothing
  UpdateNumberVoice(voice_, store, fs(), test::kProgramFolder);
  EXPECT_FALSE(voice_.loaded());
  EXPECT_FALSE(voice_.HasClip(kClosingClip));
}

// A sound of "?" or "?x" makes the Unknown or Contact rule count, the Contact rule even when
// disabled. Groups count only while enabled, the blacklist never does, and the path "\\a?.wav"
// does not count.
TEST(NeedsNumberSpeech, WhichRulesCount) {
  test::TestDevice phone;
  const struct {
    const char* why;
    std::function<void(RuleStore&)> change;
    bool needed;
  } cases[] = {
      {"nothing speaks", [](RuleStore&) {}, false},
      {"the Unknown rule", [](RuleStore& s) { s.unknownRule().slots.Set(kSlotRingSound, u"?"); },
       true},
      {"the Contact rule, even disabled",
       [](RuleStore& s) {
         s.contactRule().slots.Set(kSlotRingSound, u"?x");
         s.contactRule().enabled = 0;
       },
       true},
      {"an enabled group", [](RuleStore& s) { s.AddGroupRule().slots.Set(kSlotRingSound, u"?"); },
       true},
      {"a disabled group",
       [](RuleStore& s) {
         GroupRule& g = s.AddGroupRule();
         g.slots.Set(kSlotRingSound, u"?");
         g.enabled = 0;
       },
       false},
      {"not the blacklist", [](RuleStore& s) { s.blacklist().slots.Set(kSlotRingSound, u"?"); },
       false},
      {"a sound file", [](RuleStore& s) { s.unknownRule().slots.Set(kSlotRingSound, u"\\a?.wav"); },
       false},
  };
  for (const auto& c : cases) {
    RuleStore store(phone.files());
    c.change(store);
    EXPECT_EQ(store.NeedsNumberSpeech(), c.needed) << c.why;
  }
}

// Returns true only when something changes. Turning it on sets slot kSlotDeleteFromLog to an empty
// text, turning it off removes the slot, and repeating either state returns false.
TEST(BlacklistLogRemoval, MirrorsTheOptionIntoSlotSeven) {
  test::TestDevice phone;
  RuleStore store(phone.files());
  EXPECT_TRUE(store.SetBlacklistLogRemoval(true));
  EXPECT_TRUE(store.blacklist().slots.Has(kSlotDeleteFromLog));
  EXPECT_TRUE(store.blacklist().slots.Text(kSlotDeleteFromLog)->empty());
  EXPECT_FALSE(store.SetBlacklistLogRemoval(true));
  EXPECT_TRUE(store.SetBlacklistLogRemoval(false));
  EXPECT_FALSE(store.blacklist().slots.Has(kSlotDeleteFromLog));
  EXPECT_FALSE(store.SetBlacklistLogRemoval(false));
}

// The clips this build renders with the speech synthesiser.
class BuiltClipsTest : public NumberVoiceTest {
 protected:
  // Copies each clip rendered into the build's tools/voice_clips/Sound folder onto the fake device
  // at its ClipPath. The host file name is taken from the last part of that path.
  BuiltClipsTest() {
    const std::filesystem::path built =
        std::filesystem::path(ORVANE_BIN_DIR) / "tools" / "voice_clips" / "Sound";
    for (int i = 0; i <= kClosingClip; ++i) {
      const std::u16string path = NumberVoice::ClipPath(test::kProgramFolder, i);
      const std::u16string name(FileNameOf(path));
      // Clip names such as "0.wav" and "callin.wav" are plain ASCII, so copying the UTF-16 units
      // one by one into a std::string gives the host name.
      std::ifstream clip(built / std::string(name.begin(), name.end()), std::ios::binary);
      const std::vector<uint8_t> data{std::istreambuf_iterator<char>(clip), {}};
      EXPECT_FALSE(data.empty()) << "clip " << i << " was not built";
      WriteFileAtomically(fs(), path, data.data(), data.size());
    }
  }
};

// Every rendered clip must parse as canonical, last between 150 and 1500 ms, and have the same
// format as clip 0.
TEST_F(BuiltClipsTest, AllClipsAreCanonicalPcmOfOneFormat) {
  std::optional<WavFormat> first;
  for (int i = 0; i <= kClosingClip; ++i) {
    const auto bytes = ReadWholeFile(fs(), NumberVoice::ClipPath(test::kProgramFolder, i));
    ASSERT_TRUE(bytes) << i;
    std::string error;
    const auto info = ParseWav(*bytes, &error);
    ASSERT_TRUE(info) << "clip " << i << ": " << error;
    EXPECT_TRUE(info->canonical) << i;
    EXPECT_GT(info->DurationMs(), 150u) << i;  // a spoken syllable, not silence
    EXPECT_LT(info->DurationMs(), 1500u) << i;
    if (!first) first = info->format;
    EXPECT_EQ(info->format, *first) << i;
  }
}

// An 11-digit number built from the rendered clips is checked three ways. It must parse as
// canonical and last over three seconds. The fake sound service must find it playable as a
// preview. Python's wave module must agree on its frame count and rate.
TEST_F(BuiltClipsTest, ASpokenNumberIsAValidWavThatThePhonePlays) {
  ASSERT_EQ(voice_.Load(fs(), test::kProgramFolder), 11);
  ASSERT_TRUE(voice_.BuildSpokenNumber(fs(), u"13912345678"));
  const std::vector<uint8_t> bytes = Spoken();
  std::string error;
  const auto info = ParseWav(bytes, &error);
  ASSERT_TRUE(info) << error;
  EXPECT_TRUE(info->canonical);
  EXPECT_GT(info->DurationMs(), 3000u);

  // Played as a ring preview, the phone finds a sound it can play.
  Platform p = phone_.platform();
  ASSERT_TRUE(StartRingPreview(*p.registry, p.sounds, kSpokenNumberFile, 0));
  const auto records = phone_.device().sounds().Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(records[0].playable) << records[0].playback;
  EXPECT_EQ(records[0].sound, kSpokenNumberFile);

  // An independent WAV reader agrees on the frame count.
  const auto host = fs().HostPath(kSpokenNumberFile).string();
  const auto python = test::RunProgram(
      "/usr/bin/python3",
      {"-c",
       "import sys, wave\nw = wave.open(sys.argv[1])\nprint(w.getnframes(), w.getframerate())",
       host});
  ASSERT_EQ(python.exitCode, 0) << python.err;
  // The frame count is the data bytes divided by the block align, the bytes of one frame.
  EXPECT_EQ(python.out, std::to_string(info->dataBytes / info->format.blockAlign) + " " +
                            std::to_string(info->format.sampleRate) + "\n");
}

}  // namespace
}  // namespace orvane
