// The event-sound service of the simulated phone. It has no loudspeaker:
// playing an event looks up what the event's sound key names at that
// moment, checks whether that file is a sound the phone could play, and
// records the request in the device's store, where tests and
// "orvane-phone sounds" read it.
//
// The same log keeps what the live phone itself sounds: its rings (with the
// ring settings in force), the vibrator switched on and off, the system
// beep, sound files played once and the media player's playbacks. Rows
// written before those kinds existed read as event sounds.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "device/sqlite_db.h"
#include "platform/file_system.h"
#include "platform/registry.h"
#include "platform/sound.h"

namespace orvane::device {

// What a record is about.
enum class SoundRecordKind : uint8_t {
  EventSound,  // PlayEventSound / StopEventSounds
  Ring,        // the phone ringing for a call (event "RingTone0")
  Vibrator,    // the vibrator (LED 1) switched on, or off (stop)
  Beep,        // the system's simple beep
  SoundFile,   // a sound file played once by the platform
  Player,      // the media player library playing a file, or stopping
};
// "event", "ring", "vibrator", "beep", "sound", "player": the names kept in the store.
const char* SoundRecordKindName(SoundRecordKind kind);

struct EventSoundRecord {
  int64_t id = 0;
  SoundRecordKind kind = SoundRecordKind::EventSound;
  FileTime utc = 0;
  std::u16string event;
  bool stop = false;      // a stop request rather than a play
  std::u16string sound;   // "Sound" of the event's key when played
  std::u16string script;  // "Script" of the event's key when played
  // What the phone made of the file: "PCM 22050 Hz, 1 channel, 16 bit, 1520 ms",
  // or why it could not play it.
  std::string playback;
  bool playable = false;
  // Rings: the ring volume in force (0 silent ... 5 loudest) and whether the
  // ring vibrates.
  std::optional<uint32_t> volume;
  std::optional<bool> vibrate;
  // The end (stop) of a ring, vibration or playback: how long it lasted;
  // a playback: the length of the file.
  std::optional<uint32_t> lengthMs;
  // Rings: the network's identifier of the call.
  std::optional<uint32_t> call;
};

// A string value of a sound key as the sound service reads it: up to the
// first zero, with or without a stored terminator; empty when absent.
std::u16string ReadSoundValue(Registry& reg, std::u16string_view key, std::u16string_view name);
// What the phone makes of a sound file: "PCM 22050 Hz, 1 channel, 16 bit,
// 1520 ms", or why it cannot play it ("file missing", ...). *lengthMs gets
// the playing time of a playable file.
std::string DescribePlayback(FileSystem& files, std::u16string_view sound, bool* playable,
                             uint32_t* lengthMs = nullptr);

class EventSoundLog : public EventSounds {
 public:
  // The log is kept in the store file (opened on first use).
  EventSoundLog(const std::filesystem::path& file, Registry& registry, FileSystem& files,
                std::function<FileTime()> now);

  bool PlayEventSound(std::u16string_view event, uint32_t flags) override;
  bool StopEventSounds(std::u16string_view event) override;

  // Appends a record (the time and id are the caller's, the id is ignored).
  bool Add(const EventSoundRecord& record);
  std::vector<EventSoundRecord> Records();
  // Test switch: the sound service is there but refuses to play.
  void SetFails(bool fail) { fails_ = fail; }

 private:
  std::mutex mutex_;
  LazySqliteDb db_;
  Registry& registry_;
  FileSystem& files_;
  std::function<FileTime()> now_;
  std::atomic<bool> fails_ = false;
};

}  // namespace orvane::device
