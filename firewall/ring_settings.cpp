/*
 * Changes the phone's ring settings in the current user's registry and puts them back.
 * ApplyRingSetting copies "Sound" and "Script" to backup names on the first change, writes the new
 * script and sound, and with restore set moves the backups back and deletes them. SetRingVolume
 * does the same for "InitVol" with a "BackInitVol" backup. StartRingPreview changes the preview
 * key, plays the preview event and restores the key at once. RestoreAfterCall restores the
 * ring-tone key and the volume, and deletes the spoken-number file.
 */
#include "firewall/ring_settings.h"

#include <array>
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
// ReadBytes returns a value only when QueryValue reports Ok for this buffer size; otherwise
// neither CopyValue nor MoveBack writes anything.
constexpr uint32_t kValueBufferBytes = 520;  // 260 code units

// RingScript indexes these by position, so index 0 gives the first script and 7 the last; the
// order must not change.
constexpr std::array<std::u16string_view, 8> kScripts = {
    u"apw3r", u"p", u"s2apw3c150r", u"av3w3r", u"av0pw3r", u"v3w3apw3r", u"a", u"apw1v3w1r",
};

// A value of up to 260 code units, as its bytes.
std::optional<std::vector<uint8_t>> ReadBytes(Registry& reg, std::u16string_view key,
                                              std::u16string_view name) {
  std::vector<uint8_t> buffer(kValueBufferBytes);
  uint32_t size = kValueBufferBytes;
  RegType type = RegType::None;
  if (reg.QueryValue(Hive::CurrentUser, key, name, &type, buffer.data(), &size) != RegResult::Ok) {
    return std::nullopt;
  }
  // Shrinks the buffer to the size QueryValue reported, so that only the value's own bytes are
  // written back, not all 520.
  buffer.resize(size);
  return buffer;
}

bool Exists(Registry& reg, std::u16string_view key, std::u16string_view name) {
  uint32_t size = 0;
  RegType type = RegType::None;
  // Asks for the size only, with no buffer; Ok and MoreData both mean the value is present.
  const RegResult r = reg.QueryValue(Hive::CurrentUser, key, name, &type, nullptr, &size);
  return r == RegResult::Ok || r == RegResult::MoreData;
}

void WriteBytes(Registry& reg, std::u16string_view key, std::u16string_view name,
                const std::vector<uint8_t>& bytes) {
  // Every backup and every restored value is written as RegType::Sz, whatever type it was read
  // with.
  reg.SetValue(Hive::CurrentUser, key, name, RegType::Sz, bytes.data(),
               static_cast<uint32_t>(bytes.size()));
}

// Copies a value to another name, when it can be read.
void CopyValue(Registry& reg, std::u16string_view key, std::u16string_view from,
               std::u16string_view to) {
  if (auto bytes = ReadBytes(reg, key, from)) WriteBytes(reg, key, to, *bytes);
}

// Puts a backup back under its value name and deletes it.
void MoveBack(Registry& reg, std::u16string_view key, std::u16string_view backup,
              std::u16string_view name) {
  if (auto bytes = ReadBytes(reg, key, backup)) {
    WriteBytes(reg, key, name, *bytes);
    // The backup is deleted only after it has been read. A backup that cannot be read stays, and
    // the next change then takes no new backups.
    reg.DeleteValue(Hive::CurrentUser, key, backup);
  }
}

}  // namespace

std::u16string_view RingScript(int index) {
  return index >= 0 && index < static_cast<int>(kScripts.size()) ? kScripts[index]
                                                                 : std::u16string_view();
}

void ApplyRingSetting(Registry& reg, std::optional<std::u16string_view> file, int scriptIndex,
                      bool restore, std::u16string_view key) {
  // CreateKey opens the key, or creates it when it is missing; on failure nothing is changed.
  if (reg.CreateKey(Hive::CurrentUser, key, nullptr) != RegResult::Ok) {
    LogDebug("orvane.firewall", "cannot open " + ToUtf8(key));
    return;
  }
  if (restore) {
    // A value without a backup keeps whatever the change wrote.
    MoveBack(reg, key, kSoundBackup, u"Sound");
    MoveBack(reg, key, kScriptBackup, u"Script");
    return;
  }
  // The first change since the last restore takes the backups. Either
  // backup marks a change already made: a key without a "Sound" value gets
  // no sound backup, and a second change must not back up the first one's
  // script.
  if (!Exists(reg, key, kSoundBackup) && !Exists(reg, key, kScriptBackup)) {
    CopyValue(reg, key, u"Sound", kSoundBackup);
    CopyValue(reg, key, u"Script", kScriptBackup);
    // "Category" is only added, during a first change, and no restore removes it.
    if (!Exists(reg, key, u"Category")) {
      WriteStringNoTerminator(reg, Hive::CurrentUser, key, u"Category", u"Ring");
    }
  }
  // Any index outside 0 to 7 gives an empty script and leaves "Script" alone; for example
  // kScriptUnchanged (-1).
  if (const std::u16string_view script = RingScript(scriptIndex); !script.empty()) {
    WriteStringNoTerminator(reg, Hive::CurrentUser, key, u"Script", script);
  }
  if (file) WriteString(reg, Hive::CurrentUser, key, u"Sound", *file);
}

void SetRingVolume(Registry& reg, int volume) {
  // Accepts only -1 (restore) through 5; for example, 7 or -2 returns without touching the
  // registry.
  if (volume < kRestoreRingVolume || volume > 5) return;
  if (reg.CreateKey(Hive::CurrentUser, kRingVolumeKey, nullptr) != RegResult::Ok) {
    LogDebug("orvane.firewall", "cannot open the ring volume key");
    return;
  }
  if (volume == kRestoreRingVolume) {
    // Without a backup the restore does nothing, so "InitVol" keeps its value.
    if (const auto backup = ReadDword(reg, Hive::CurrentUser, kRingVolumeKey, kBackupVolume)) {
      WriteDword(reg, Hive::CurrentUser, kRingVolumeKey, u"InitVol", *backup);
      reg.DeleteValue(Hive::CurrentUser, kRingVolumeKey, kBackupVolume);
    }
    return;
  }
  const auto current = ReadDword(reg, Hive::CurrentUser, kRingVolumeKey, u"InitVol");
  if (!current) return;
  // Only the first change takes a backup. For example, with InitVol 3, setting 5 backs up 3;
  // setting 1 keeps that backup; restoring then gives 3.
  if (!Exists(reg, kRingVolumeKey, kBackupVolume)) {
    WriteDword(reg, Hive::CurrentUser, kRingVolumeKey, kBackupVolume, *current);
  }
  WriteDword(reg, Hive::CurrentUser, kRingVolumeKey, u"InitVol", static_cast<uint32_t>(volume));
}

bool StartRingPreview(Registry& reg, EventSounds* sounds, std::optional<std::u16string_view> file,
                      int scriptIndex) {
  ApplyRingSetting(reg, file, scriptIndex, false, kRingPreviewKey);
  const bool played = sounds != nullptr && sounds->PlayEventSound(kRingPreviewEvent, 0);
  // The preview key is restored whether or not the sound played. The file and script given here
  // are ignored when restore is true.
  ApplyRingSetting(reg, std::nullopt, 0, true, kRingPreviewKey);
  if (!played) LogDebug("orvane.firewall", "the ring preview could not be played");
  return played;
}

bool StopRingPreview(EventSounds* sounds) {
  return sounds != nullptr && sounds->StopEventSounds(kRingPreviewEvent);
}

void RestoreAfterCall(Registry& reg, FileSystem& files) {
  // The nullopt file and script 0 only fill the parameters; a restore ignores them.
  ApplyRingSetting(reg, std::nullopt, 0, true, kRingToneKey);
  files.DeleteFile(kSpokenNumberFile);
  SetRingVolume(reg, kRestoreRingVolume);
}

}  // namespace orvane
