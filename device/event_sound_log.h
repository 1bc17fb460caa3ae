// The event-sound service of the simulated phone. It has no loudspeaker:
// playing an event looks up what the event's sound key names at that
// moment, checks whether that file is a sound the phone could play, and
// records the request in the device's store, where tests and
// "orvane-phone sounds" read it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device/sqlite_db.h"
#include "platform/file_system.h"
#include "platform/registry.h"
#include "platform/sound.h"

namespace orvane::device {

struct EventSoundRecord {
  int64_t id = 0;
  FileTime utc = 0;
  std::u16string event;
  bool stop = false;      // a stop request rather than a play
  std::u16string sound;   // "Sound" of the event's key when played
  std::u16string script;  // "Script" of the event's key when played
  // What the phone made of the file: "PCM 22050 Hz, 1 channel, 16 bit, 1520 ms",
  // or why it could not play it.
  std::string playback;
  bool playable = false;
};

class EventSoundLog : public EventSounds {
 public:
  // The log is kept in the store file (opened on first use).
  EventSoundLog(const std::filesystem::path& file, Registry& registry, FileSystem& files,
                std::function<FileTime()> now);

  bool PlayEventSound(std::u16string_view event, uint32_t flags) override;
  bool StopEventSounds(std::u16string_view event) override;

  std::vector<EventSoundRecord> Records();
  // Test switch: the sound service is there but refuses to play.
  void SetFails(bool fail) { fails_ = fail; }

 private:
  bool Record(const EventSoundRecord& record);

  std::mutex mutex_;
  LazySqliteDb db_;
  Registry& registry_;
  FileSystem& files_;
  std::function<FileTime()> now_;
  bool fails_ = false;
};

}  // namespace orvane::device
