#include "firewall/ring_settings.h"

#include <array>
#include <mutex>
#include <vector>

#include "base/log.h"
#include "base/text.h"
#include "base/text_file.h"
#include "firewall/number_voice.h"

namespace orvane {
namespace {

constexpr char16_t kSoundBackup[] = u"RingTone0BackUp";
constexpr char16_t kScriptBackup[] = u"Script0BackUp";
constexpr char16_t kBackupVolume[] = u"BackInitVol";
constexpr uint32_t kValueBufferBytes = 520;  // 260 code units

constexpr std::array<std::u16string_view, 8> kScripts = {
    u"apw3r", u"p", u"s2apw3c150r", u"av3w3r", u"av0pw3r", u"v3w3apw3r", u"a", u"apw1v3w1r",
};

// A value of up to 260 code units: its type and bytes (result Ok), or why
// it could not be read.
struct ReadValueResult {
  RegResult result = RegResult::Failed;
  RegType type = RegType::None;
  std::vector<uint8_t> bytes;
};

ReadValueResult ReadBytes(Registry& reg, std::u16string_view key, std::u16string_view name) {
  ReadValueResult out;
  out.bytes.resize(kValueBufferBytes);
  uint32_t size = kValueBufferBytes;
  out.result = reg.QueryValue(Hive::CurrentUser, key, name, &out.type, out.bytes.data(), &size);
  out.bytes.resize(out.result == RegResult::Ok ? size : 0);
  return out;
}

bool Exists(Registry& reg, std::u16string_view key, std::u16string_view name) {
  uint32_t size = 0;
  RegType type = RegType::None;
  const RegResult r = reg.QueryValue(Hive::CurrentUser, key, name, &type, nullptr, &size);
  return r == RegResult::Ok || r == RegResult::MoreData;
}

void WriteBytes(Registry& reg, std::u16string_view key, std::u16string_view name,
                const std::vector<uint8_t>& bytes) {
  reg.SetValue(Hive::CurrentUser, key, name, RegType::Sz, bytes.data(),
               static_cast<uint32_t>(bytes.size()));
}

// A backup that records that its value did not exist: an empty value of no
// type. The restore then removes the value the change wrote.
bool IsAbsenceMark(RegType type, const std::vector<uint8_t>& bytes) {
  return type == RegType::None && bytes.empty();
}

// Backs a value up under another name: its bytes when it can be read, the
// absence mark when there is no such value. A value that is there but
// cannot be read gets no backup.
void BackUpValue(Registry& reg, std::u16string_view key, std::u16string_view name,
                 std::u16string_view backup) {
  const ReadValueResult value = ReadBytes(reg, key, name);
  if (value.result == RegResult::Ok) {
    WriteBytes(reg, key, backup, value.bytes);
  } else if (value.result == RegResult::NotFound) {
    reg.SetValue(Hive::CurrentUser, key, backup, RegType::None, nullptr, 0);
  }
}

// Puts a backup back under its value name (or removes the value when it was
// not there before) and deletes the backup.
void MoveBack(Registry& reg, std::u16string_view key, std::u16string_view backup,
              std::u16string_view name) {
  const ReadValueResult saved = ReadBytes(reg, key, backup);
  if (saved.result != RegResult::Ok) return;
  if (IsAbsenceMark(saved.type, saved.bytes)) {
    reg.DeleteValue(Hive::CurrentUser, key, name);
  } else {
    WriteBytes(reg, key, name, saved.bytes);
  }
  reg.DeleteValue(Hive::CurrentUser, key, backup);
}

// The ring keys are changed from the call road's threads and restored from
// the UI thread: one change (or a preview's change, play and restore) at a
// time, so that a restore never falls between a backup and its change.
std::mutex& RingKeysMutex() {
  static std::mutex mutex;
  return mutex;
}

void ApplyRingSettingLocked(Registry& reg, std::optional<std::u16string_view> file, int scriptIndex,
                            bool restore, std::u16string_view key) {
  if (reg.CreateKey(Hive::CurrentUser, key, nullptr) != RegResult::Ok) {
    LogDebug("orvane.firewall", "cannot open " + ToUtf8(key));
    return;
  }
  if (restore) {
    MoveBack(reg, key, kSoundBackup, u"Sound");
    MoveBack(reg, key, kScriptBackup, u"Script");
    return;
  }
  // The first change since the last restore takes the backups (or marks a
  // value as absent). Either backup marks a change already made: a value
  // that cannot be read gets none, and a second change must not back up
  // the first one's script.
  if (!Exists(reg, key, kSoundBackup) && !Exists(reg, key, kScriptBackup)) {
    BackUpValue(reg, key, u"Sound", kSoundBackup);
    BackUpValue(reg, key, u"Script", kScriptBackup);
    if (!Exists(reg, key, u"Category")) {
      WriteStringNoTerminator(reg, Hive::CurrentUser, key, u"Category", u"Ring");
    }
  }
  if (const std::u16string_view script = RingScript(scriptIndex); !script.empty()) {
    WriteStringNoTerminator(reg, Hive::CurrentUser, key, u"Script", script);
  }
  if (file) WriteString(reg, Hive::CurrentUser, key, u"Sound", *file);
}

}  // namespace

std::u16string_view RingScript(int index) {
  return index >= 0 && index < static_cast<int>(kScripts.size()) ? kScripts[index]
                                                                 : std::u16string_view();
}

void ApplyRingSetting(Registry& reg, std::optional<std::u16string_view> file, int scriptIndex,
                      bool restore, std::u16string_view key) {
  std::lock_guard lock(RingKeysMutex());
  ApplyRingSettingLocked(reg, file, scriptIndex, restore, key);
}

void SetRingVolume(Registry& reg, int volume) {
  if (volume < kRestoreRingVolume || volume > 5) return;
  std::lock_guard lock(RingKeysMutex());
  if (reg.CreateKey(Hive::CurrentUser, kRingVolumeKey, nullptr) != RegResult::Ok) {
    LogDebug("orvane.firewall", "cannot open the ring volume key");
    return;
  }
  if (volume == kRestoreRingVolume) {
    if (const auto backup = ReadDword(reg, Hive::CurrentUser, kRingVolumeKey, kBackupVolume)) {
      WriteDword(reg, Hive::CurrentUser, kRingVolumeKey, u"InitVol", *backup);
      reg.DeleteValue(Hive::CurrentUser, kRingVolumeKey, kBackupVolume);
    }
    return;
  }
  const auto current = ReadDword(reg, Hive::CurrentUser, kRingVolumeKey, u"InitVol");
  if (!current) return;
  if (!Exists(reg, kRingVolumeKey, kBackupVolume)) {
    WriteDword(reg, Hive::CurrentUser, kRingVolumeKey, kBackupVolume, *current);
  }
  WriteDword(reg, Hive::CurrentUser, kRingVolumeKey, u"InitVol", static_cast<uint32_t>(volume));
}

bool StartRingPreview(Registry& reg, EventSounds* sounds, std::optional<std::u16string_view> file,
                      int scriptIndex) {
  bool played = false;
  {
    std::lock_guard lock(RingKeysMutex());
    ApplyRingSettingLocked(reg, file, scriptIndex, false, kRingPreviewKey);
    played = sounds != nullptr && sounds->PlayEventSound(kRingPreviewEvent, 0);
    ApplyRingSettingLocked(reg, std::nullopt, 0, true, kRingPreviewKey);
  }
  if (!played) LogDebug("orvane.firewall", "the ring preview could not be played");
  return played;
}

bool StopRingPreview(EventSounds* sounds) {
  return sounds != nullptr && sounds->StopEventSounds(kRingPreviewEvent);
}

void RestoreAfterCall(Registry& reg, FileSystem& files) {
  ApplyRingSetting(reg, std::nullopt, 0, true, kRingToneKey);
  // A preview restores its key at once; backups left there come from one
  // that never finished (the program ended while it played).
  ApplyRingSetting(reg, std::nullopt, 0, true, kRingPreviewKey);
  files.DeleteFile(kSpokenNumberFile);
  SetRingVolume(reg, kRestoreRingVolume);
}

}  // namespace orvane
