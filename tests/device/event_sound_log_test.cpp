#include "device/event_sound_log.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "base/wav.h"
#include "tests/support/temp_dir.h"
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
    WriteStringNoTerminator(phone_.registry(), Hive::CurrentUser, kPreview, u"Script", script);
  }
  void WriteWav(std::u16string_view path, uint32_t dataBytes) {
    std::vector<uint8_t> bytes = CanonicalWavHeader(WavFormat{}, dataBytes);
    bytes.resize(bytes.size() + dataBytes);
    ASSERT_TRUE(WriteFileAtomically(phone_.files(), path, bytes.data(), bytes.size()));
  }
};

TEST_F(EventSoundLogTest, PlayingRecordsWhatTheKeyNamesAtThatMoment) {
  WriteWav(u"\\Windows\\a.wav", 44100);  // one second at 22050 Hz, 16 bit mono
  SetPreview(u"\\Windows\\a.wav", u"apw3r");
  ASSERT_TRUE(sounds().PlayEventSound(u"RingPreview", 0));
  SetPreview(u"\\Windows\\gone.wav", u"a");
  ASSERT_TRUE(sounds().PlayEventSound(u"RingPreview", 0));
  ASSERT_TRUE(sounds().StopEventSounds(u"RingPreview"));

  const auto records = sounds().Records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].sound, u"\\Windows\\a.wav");
  EXPECT_EQ(records[0].script, u"apw3r");
  EXPECT_TRUE(records[0].playable);
  EXPECT_EQ(records[0].playback, "PCM 22050 Hz, 1 channel, 16 bit, 1000 ms");
  EXPECT_EQ(records[0].utc, phone_.clock().NowUtc());
  EXPECT_EQ(records[1].sound, u"\\Windows\\gone.wav");
  EXPECT_FALSE(records[1].playable);
  EXPECT_EQ(records[1].playback, "file missing");
  EXPECT_TRUE(records[2].stop);
  EXPECT_EQ(records[2].event, u"RingPreview");
}

TEST_F(EventSoundLogTest, AFileThatIsNoSoundIsRecordedAsNotPlayable) {
  const char junk[] = "not a sound";
  ASSERT_TRUE(WriteFileAtomically(phone_.files(), u"\\Windows\\b.wav", junk, sizeof junk));
  SetPreview(u"\\Windows\\b.wav", u"p");
  ASSERT_TRUE(sounds().PlayEventSound(u"RingPreview", 0));
  const auto records = sounds().Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_FALSE(records[0].playable);
  EXPECT_EQ(records[0].playback, "not a playable WAV: not a RIFF WAVE file");
}

TEST_F(EventSoundLogTest, AHugeFileIsNotReadToBePlayed) {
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
  EXPECT_FALSE(sounds().PlayEventSound(u"RingPreview", 0));
  EXPECT_FALSE(sounds().StopEventSounds(u"RingPreview"));
  EXPECT_TRUE(sounds().Records().empty());
}

TEST_F(EventSoundLogTest, TheRecordsAreSharedByEveryProcessOfThePhone) {
  ASSERT_TRUE(sounds().PlayEventSound(u"RingPreview", 0));
  auto other = phone_.OpenAgain();
  const auto records = other->sounds().Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].playback, "no sound file set");
}

TEST_F(EventSoundLogTest, RingsVibrationsAndPlaybacksKeepTheirOwnColumns) {
  device::EventSoundRecord ring;
  ring.kind = device::SoundRecordKind::Ring;
  ring.utc = 42;
  ring.event = u"RingTone0";
  ring.sound = u"\\Windows\\Ring.wav";
  ring.script = u"av0pw3r";
  ring.volume = 4;
  ring.vibrate = true;
  ring.call = 9;
  ASSERT_TRUE(sounds().Add(ring));
  device::EventSoundRecord off;
  off.kind = device::SoundRecordKind::Vibrator;
  off.event = u"Vibrator";
  off.stop = true;
  off.lengthMs = 500;
  ASSERT_TRUE(sounds().Add(off));
  const auto records = phone_.OpenAgain()->sounds().Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].kind, device::SoundRecordKind::Ring);
  EXPECT_EQ(records[0].volume, 4u);
  EXPECT_EQ(records[0].vibrate, true);
  EXPECT_EQ(records[0].call, 9u);
  EXPECT_FALSE(records[0].lengthMs);
  EXPECT_EQ(records[1].kind, device::SoundRecordKind::Vibrator);
  EXPECT_EQ(records[1].lengthMs, 500u);
  EXPECT_FALSE(records[1].volume);
}

TEST(EventSoundLogUpgrade, RowsOfTheFirstLayoutReadAsEventSounds) {
  test::TempDir dir;
  const auto file = dir.path() / "old.sqlite";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE event_sounds(id INTEGER PRIMARY KEY AUTOINCREMENT, "
                         "utc INTEGER NOT NULL, event TEXT NOT NULL, stop INTEGER NOT NULL, "
                         "sound TEXT NOT NULL, script TEXT NOT NULL, playback TEXT NOT NULL, "
                         "playable INTEGER NOT NULL);"
                         "INSERT INTO event_sounds(utc, event, stop, sound, script, playback, "
                         "playable) VALUES(7, 'RingPreview', 0, 'a.wav', 'p', 'file missing', 0);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  test::TestDevice phone;
  auto log = std::make_unique<device::EventSoundLog>(file, phone.registry(), phone.files(),
                                                     [] { return FileTime{8}; });
  ASSERT_TRUE(log->PlayEventSound(u"RingPreview", 0));
  const auto records = log->Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].kind, device::SoundRecordKind::EventSound);
  EXPECT_EQ(records[0].sound, u"a.wav");
  EXPECT_EQ(records[0].utc, 7u);
  EXPECT_FALSE(records[0].volume);
  EXPECT_EQ(records[1].utc, 8u);
}

}  // namespace
}  // namespace orvane
