/*
 * Tests EventSoundLog. Each PlayEventSound call reads the event's sound key at that moment and
 * records the sound path, script, time, and whether the file is a playable WAV with its format.
 * StopEventSounds records a stop entry. The fixture writes the RingPreview key and canonical WAV
 * files into the test phone. Records are kept in the device, so another opening sees them, and a
 * failing service records nothing.
 */
#include "device/event_sound_log.h"

#include <gtest/gtest.h>

#include "base/wav.h"
#include "tests/support/test_device.h"

namespace orvane {
namespace {

constexpr char16_t kPreview[] = u"ControlPanel\\Sounds\\RingPreview";

class EventSoundLogTest : public ::testing::Test {
 protected:
  test::TestDevice phone_;
  device::EventSoundLog& sounds() { return phone_.device().sounds(); }
  void SetPreview(std::u16string_view sound, std::u16string_view script) {
    WriteString(phone_.registry(), Hive::CurrentUser, kPreview, u"Sound", sound);
    // The script is written without a terminating null, so the log must read such a value
    // correctly.
    WriteStringNoTerminator(phone_.registry(), Hive::CurrentUser, kPreview, u"Script", script);
  }
  void WriteWav(std::u16string_view path, uint32_t dataBytes) {
    // The canonical header is sized for dataBytes of data, and the resize appends that many zero
    // bytes after it.
    std::vector<uint8_t> bytes = CanonicalWavHeader(WavFormat{}, dataBytes);
    bytes.resize(bytes.size() + dataBytes);
    ASSERT_TRUE(WriteFileAtomically(phone_.files(), path, bytes.data(), bytes.size()));
  }
};

TEST_F(EventSoundLogTest, PlayingRecordsWhatTheKeyNamesAtThatMoment) {
  // 44100 bytes at 2 bytes per sample and 22050 samples per second give the 1000 ms in the record
  // below.
  WriteWav(u"\\Windows\\a.wav", 44100);  // one second at 22050 Hz, 16 bit mono
  SetPreview(u"\\Windows\\a.wav", u"apw3r");
  ASSERT_TRUE(sounds().PlayEventSound(u"RingPreview", 0));
  // The key is changed between the plays, so the second record must show the new path and script,
  // and the file at that path does not exist.
  SetPreview(u"\\Windows\\gone.wav", u"a");
  ASSERT_TRUE(sounds().PlayEventSound(u"RingPreview", 0));
  ASSERT_TRUE(sounds().StopEventSounds(u"RingPreview"));

  const auto records = sounds().Records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].sound, u"\\Windows\\a.wav");
  EXPECT_EQ(records[0].script, u"apw3r");
  EXPECT_TRUE(records[0].playable);
  EXPECT_EQ(records[0].playback, "PCM 22050 Hz, 1 channel, 16 bit, 1000 ms");
  // The record's time comes from the phone's clock.
  EXPECT_EQ(records[0].utc, phone_.clock().NowUtc());
  EXPECT_EQ(records[1].sound, u"\\Windows\\gone.wav");
  EXPECT_FALSE(records[1].playable);
  EXPECT_EQ(records[1].playback, "file missing");
  EXPECT_TRUE(records[2].stop);
  EXPECT_EQ(records[2].event, u"RingPreview");
}

TEST_F(EventSoundLogTest, AFileThatIsNoSoundIsRecordedAsNotPlayable) {
  const char junk[] = "not a sound";
  // sizeof includes the terminating null, so 12 bytes are written, none of them a RIFF header.
  ASSERT_TRUE(WriteFileAtomically(phone_.files(), u"\\Windows\\b.wav", junk, sizeof junk));
  SetPreview(u"\\Windows\\b.wav", u"p");
  ASSERT_TRUE(sounds().PlayEventSound(u"RingPreview", 0));
  const auto records = sounds().Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_FALSE(records[0].playable);
  EXPECT_EQ(records[0].playback, "not a playable WAV: not a RIFF WAVE file");
}

TEST_F(EventSoundLogTest, AHugeFileIsNotReadToBePlayed) {
  // A sparse file of 100 << 30 bytes (100 GiB) is refused by its size before any of it is read.
  phone_.PlantSparseFile(u"\\Windows\\huge.wav", 100ull << 30);
  SetPreview(u"\\Windows\\huge.wav", u"p");
  ASSERT_TRUE(sounds().PlayEventSound(u"RingPreview", 0));
  const auto records = sounds().Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_FALSE(records[0].playable);
  EXPECT_EQ(records[0].playback, "file too large");
}

TEST_F(EventSoundLogTest, ARefusingServiceRecordsNothing) {
  sounds().SetFails(true);
  // With SetFails on, both calls return false and add no record.
  EXPECT_FALSE(sounds().PlayEventSound(u"RingPreview", 0));
  EXPECT_FALSE(sounds().StopEventSounds(u"RingPreview"));
  EXPECT_TRUE(sounds().Records().empty());
}

TEST_F(EventSoundLogTest, TheRecordsAreSharedByEveryProcessOfThePhone) {
  ASSERT_TRUE(sounds().PlayEventSound(u"RingPreview", 0));
  auto other = phone_.OpenAgain();
  const auto records = other->sounds().Records();
  ASSERT_EQ(records.size(), 1u);
  // No RingPreview key was written in this test, so the record says no sound file is set.
  EXPECT_EQ(records[0].playback, "no sound file set");
}

}  // namespace
}  // namespace orvane
