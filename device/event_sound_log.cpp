/*
 * Records the phone's event-sound requests in the `event_sounds` table of a SQLite store instead
 * of playing them. PlayEventSound reads the event's `Sound` and `Script` values from the current
 * user's registry at call time. It judges the named file with ReadWholeFile and ParseWav, then
 * inserts one row through Add. StopEventSounds inserts a stop row. Records returns every row. The
 * table is created from the first layout and gets the later columns on opening. One mutex
 * serialises Add and Records, so rows are written and read one at a time.
 */
#include "device/event_sound_log.h"

#include <algorithm>
#include <array>

#include "base/log.h"
#include "base/text.h"
#include "base/text_file.h"
#include "base/wav.h"

namespace orvane::device {
namespace {

// Ring tones of minutes in CD quality fit; anything larger is not played.
constexpr uint64_t kMaxSoundFileBytes = 64ull << 20;

// The first layout of the table. Every column added later comes from kAddedColumns, so a store
// made with only this layout still opens and gains them.
constexpr std::string_view kSoundLogSchema = R"sql(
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

// Columns added after the first layout; a store made before them gets them
// on opening, and its old rows read as event sounds.
struct AddedColumn {
  const char* name;
  const char* definition;
};
// Each added column either has a default or may be null, so ALTER TABLE can add it to a table that
// already has rows. The 'event' default of `kind` makes those old rows read back as event sounds.
constexpr AddedColumn kAddedColumns[] = {
    {"kind", "kind TEXT NOT NULL DEFAULT 'event'"},
    {"volume", "volume INTEGER"},
    {"vibrate", "vibrate INTEGER"},
    {"length_ms", "length_ms INTEGER"},
    {"call", "call INTEGER"},
};

bool HasColumn(SqliteDb& db, std::string_view name) {
  SqliteStatement q(db, "SELECT 1 FROM pragma_table_info('event_sounds') WHERE name=?");
  q.BindUtf8(1, name);
  return q.Step();
}

// Exec's result is ignored on purpose: when another process adds the same column first, the ALTER
// fails, yet the second HasColumn still finds it. False comes only when a column is still absent
// after the attempt.
bool AddMissingColumns(SqliteDb& db) {
  for (const AddedColumn& column : kAddedColumns) {
    if (HasColumn(db, column.name)) continue;
    // Another process may add it at the same moment; what counts is that it is there.
    db.Exec(std::string("ALTER TABLE event_sounds ADD COLUMN ") + column.definition);
    if (!HasColumn(db, column.name)) return false;
  }
  return true;
}

// KindFromName casts an index in this table to SoundRecordKind, and SoundRecordKindName indexes it
// with the kind. This order must therefore follow the enumeration's values.
constexpr std::array kKindNames = {"event", "ring", "vibrator", "beep", "sound", "player"};

// A name not in the table, including an empty one, reads as EventSound instead of failing the
// whole read.
SoundRecordKind KindFromName(std::string_view name) {
  for (size_t i = 0; i < kKindNames.size(); ++i) {
    if (name == kKindNames[i]) return static_cast<SoundRecordKind>(i);
  }
  return SoundRecordKind::EventSound;
}

// Every optional is widened to int64_t, so a bool such as `vibrate` is stored as 0 or 1, and an
// empty optional becomes SQL NULL.
template <typename T>
void BindOptional(SqliteStatement& s, int index, const std::optional<T>& value) {
  if (value) {
    s.Bind(index, static_cast<int64_t>(*value));
  } else {
    s.BindNull(index);
  }
}

}  // namespace

// `kind` must be one of the six kinds the table names, since it is used as an index without a
// check.
const char* SoundRecordKindName(SoundRecordKind kind) {
  return kKindNames[static_cast<size_t>(kind)];
}

// Registry strings are stored as UTF-16LE bytes that carry their terminator. The text is cut at
// the first NUL, so the bytes of "a" followed by two zero code units give u"a". A missing value
// gives an empty string.
std::u16string ReadSoundValue(Registry& reg, std::u16string_view key, std::u16string_view name) {
  const auto value = ReadValue(reg, Hive::CurrentUser, key, name);
  if (!value) return {};
  std::u16string text = FromUtf16LeBytes(value->data.data(), value->data.size());
  const size_t end = text.find(u'\0');
  if (end != std::u16string::npos) text.resize(end);
  return text;
}

// Both outputs are reset first, so every early return leaves them as not playable and 0 ms.
// ReadWholeFile refuses anything above kMaxSoundFileBytes (64 MiB), which is reported with that
// reader's error text. A mono 16-bit file at 22050 Hz lasting 1520 ms is described as "PCM 22050
// Hz, 1 channel, 16 bit, 1520 ms".
std::string DescribePlayback(FileSystem& files, std::u16string_view sound, bool* playable,
                             uint32_t* lengthMs) {
  *playable = false;
  if (lengthMs) *lengthMs = 0;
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
  if (lengthMs) *lengthMs = info->DurationMs();
  const WavFormat& f = info->format;
  return "PCM " + std::to_string(f.sampleRate) + " Hz, " + std::to_string(f.channels) +
         (f.channels == 1 ? " channel, " : " channels, ") + std::to_string(f.bitsPerSample) +
         " bit, " + std::to_string(info->DurationMs()) + " ms";
}

// The database is not opened here; AddMissingColumns is handed over to run when the store is
// opened.
EventSoundLog::EventSoundLog(const std::filesystem::path& file, Registry& registry,
                             FileSystem& files, std::function<FileTime()> now)
    : db_(file, kSoundLogSchema, AddMissingColumns),
      registry_(registry),
      files_(files),
      now_(std::move(now)) {}

// The flags are ignored. The key is ControlPanel\Sounds\<event>, read at the moment of the call,
// so a sound changed later in the registry shows in later rows only.
bool EventSoundLog::PlayEventSound(std::u16string_view event, uint32_t /*flags*/) {
  if (fails_ || event.empty()) return false;
  const std::u16string key = u"ControlPanel\\Sounds\\" + std::u16string(event);
  EventSoundRecord r;
  r.utc = now_();
  r.event = event;
  r.sound = ReadSoundValue(registry_, key, u"Sound");
  r.script = ReadSoundValue(registry_, key, u"Script");
  r.playback = DescribePlayback(files_, r.sound, &r.playable);
  return Add(r);
}

// A stop row keeps sound and script empty and playable false. Only the event and the time identify
// what was stopped.
bool EventSoundLog::StopEventSounds(std::u16string_view event) {
  if (fails_ || event.empty()) return false;
  EventSoundRecord r;
  r.utc = now_();
  r.event = event;
  r.stop = true;
  r.playback = "stopped";
  return Add(r);
}

// All twelve columns are bound, so the columns from kAddedColumns must exist by the time this
// runs. The kind is stored as its name rather than its number.
bool EventSoundLog::Add(const EventSoundRecord& r) {
  std::lock_guard lock(mutex_);
  SqliteDb* db = db_.Get();
  if (db == nullptr) return false;
  SqliteStatement insert(*db,
                         "INSERT INTO event_sounds(utc, event, stop, sound, script, playback, "
                         "playable, kind, volume, vibrate, length_ms, call) "
                         "VALUES(?,?,?,?,?,?,?,?,?,?,?,?)");
  insert.Bind(1, static_cast<int64_t>(r.utc))
      .Bind(2, r.event)
      .Bind(3, r.stop ? 1 : 0)
      .Bind(4, r.sound)
      .Bind(5, r.script)
      .BindUtf8(6, r.playback)
      .Bind(7, r.playable ? 1 : 0)
      .BindUtf8(8, SoundRecordKindName(r.kind));
  BindOptional(insert, 9, r.volume);
  BindOptional(insert, 10, r.vibrate);
  BindOptional(insert, 11, r.lengthMs);
  BindOptional(insert, 12, r.call);
  // A failed insert is only logged, with the store's last error, and reported as false. Nothing is
  // retried.
  if (!insert.Run()) {
    LogDebug("orvane.device", "the event-sound log cannot be written: " + db->LastError());
    return false;
  }
  return true;
}

// Rows come back in ascending id, which is insert order. The list is empty when the store cannot
// be opened.
std::vector<EventSoundRecord> EventSoundLog::Records() {
  std::lock_guard lock(mutex_);
  std::vector<EventSoundRecord> out;
  SqliteDb* db = db_.Get();
  if (db == nullptr) return out;
  SqliteStatement q(*db,
                    "SELECT id, utc, event, stop, sound, script, playback, playable, kind, volume, "
                    "vibrate, length_ms, call FROM event_sounds ORDER BY id");
  // Nullable integer columns map NULL to nullopt, so a row from before a column existed keeps that
  // field empty.
  auto optional = [&](int column) -> std::optional<uint32_t> {
    if (q.IsNull(column)) return std::nullopt;
    return static_cast<uint32_t>(q.Int(column));
  };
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
    r.kind = KindFromName(q.Utf8(8));
    r.volume = optional(9);
    // Any nonzero stored value reads back as true.
    if (!q.IsNull(10)) r.vibrate = q.Int(10) != 0;
    r.lengthMs = optional(11);
    r.call = optional(12);
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace orvane::device
