#include "device/event_sound_log.h"

#include "base/text.h"
#include "base/text_file.h"
#include "base/wav.h"

namespace orvane::device {
namespace {

// Ring tones of minutes in CD quality fit; anything larger is not played.
constexpr uint64_t kMaxSoundFileBytes = 64ull << 20;

constexpr std::string_view kSchema = R"sql(
CREATE TABLE IF NOT EXISTS event_sounds(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  utc INTEGER NOT NULL,
  event TEXT NOT NULL,
  stop INTEGER NOT NULL,
  sound TEXT NOT NULL,
  script TEXT NOT NULL,
  playback TEXT NOT NULL,
  playable INTEGER NOT NULL);
)sql";

// A string value as the sound service reads it: up to the first zero, with
// or without a stored terminator.
std::u16string ReadSoundValue(Registry& reg, std::u16string_view key, std::u16string_view name) {
  const auto value = ReadValue(reg, Hive::CurrentUser, key, name);
  if (!value) return {};
  std::u16string text = FromUtf16LeBytes(value->data.data(), value->data.size());
  const size_t end = text.find(u'\0');
  if (end != std::u16string::npos) text.resize(end);
  return text;
}

std::string DescribePlayback(FileSystem& files, std::u16string_view sound, bool* playable) {
  *playable = false;
  if (sound.empty()) return "no sound file set";
  FileReadError readError = FileReadError::None;
  const auto bytes = ReadWholeFile(files, sound, kMaxSoundFileBytes, &readError);
  if (!bytes) {
    return readError == FileReadError::Missing
               ? "file missing"
               : std::string("file ") + FileReadErrorText(readError);
  }
  std::string error;
  const auto info = ParseWav(*bytes, &error);
  if (!info) return "not a playable WAV: " + error;
  *playable = true;
  const WavFormat& f = info->format;
  return "PCM " + std::to_string(f.sampleRate) + " Hz, " + std::to_string(f.channels) +
         (f.channels == 1 ? " channel, " : " channels, ") + std::to_string(f.bitsPerSample) +
         " bit, " + std::to_string(info->DurationMs()) + " ms";
}

}  // namespace

EventSoundLog::EventSoundLog(const std::filesystem::path& file, Registry& registry,
                             FileSystem& files, std::function<FileTime()> now)
    : db_(file, kSchema), registry_(registry), files_(files), now_(std::move(now)) {}

bool EventSoundLog::PlayEventSound(std::u16string_view event, uint32_t /*flags*/) {
  if (fails_ || event.empty()) return false;
  const std::u16string key = u"ControlPanel\\Sounds\\" + std::u16string(event);
  EventSoundRecord r;
  r.utc = now_();
  r.event = event;
  r.sound = ReadSoundValue(registry_, key, u"Sound");
  r.script = ReadSoundValue(registry_, key, u"Script");
  r.playback = DescribePlayback(files_, r.sound, &r.playable);
  return Record(r);
}

bool EventSoundLog::StopEventSounds(std::u16string_view event) {
  if (fails_ || event.empty()) return false;
  EventSoundRecord r;
  r.utc = now_();
  r.event = event;
  r.stop = true;
  r.playback = "stopped";
  return Record(r);
}

bool EventSoundLog::Record(const EventSoundRecord& r) {
  std::lock_guard lock(mutex_);
  SqliteDb* db = db_.Get();
  if (db == nullptr) return false;
  SqliteStatement insert(*db,
                         "INSERT INTO event_sounds(utc, event, stop, sound, script, playback, "
                         "playable) VALUES(?,?,?,?,?,?,?)");
  insert.Bind(1, static_cast<int64_t>(r.utc))
      .Bind(2, r.event)
      .Bind(3, r.stop ? 1 : 0)
      .Bind(4, r.sound)
      .Bind(5, r.script)
      .BindUtf8(6, r.playback)
      .Bind(7, r.playable ? 1 : 0);
  return insert.Run();
}

std::vector<EventSoundRecord> EventSoundLog::Records() {
  std::lock_guard lock(mutex_);
  std::vector<EventSoundRecord> out;
  SqliteDb* db = db_.Get();
  if (db == nullptr) return out;
  SqliteStatement q(*db,
                    "SELECT id, utc, event, stop, sound, script, playback, playable "
                    "FROM event_sounds ORDER BY id");
  while (q.Step()) {
    EventSoundRecord r;
    r.id = q.Int(0);
    r.utc = static_cast<FileTime>(q.Int(1));
    r.event = q.Text(2);
    r.stop = q.Int(3) != 0;
    r.sound = q.Text(4);
    r.script = q.Text(5);
    r.playback = q.Utf8(6);
    r.playable = q.Int(7) != 0;
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace orvane::device
