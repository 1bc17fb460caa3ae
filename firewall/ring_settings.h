// Per-call changes of the phone's ring: the sound file and ring script of
// the incoming-call sound, and the ring volume, each backed up once before
// the first change and put back after the call. The same mechanism plays
// previews through the phone's "RingPreview" event sound.
#pragma once

#include <optional>
#include <string_view>

#include "platform/file_system.h"
#include "platform/registry.h"
#include "platform/sound.h"

namespace orvane {

// Keys under HKEY_CURRENT_USER.
inline constexpr char16_t kRingToneKey[] = u"ControlPanel\\Sounds\\RingTone0";
inline constexpr char16_t kRingPreviewKey[] = u"ControlPanel\\Sounds\\RingPreview";
inline constexpr char16_t kRingVolumeKey[] = u"ControlPanel\\SoundCategories\\Ring";
inline constexpr char16_t kRingPreviewEvent[] = u"RingPreview";

// Script indices with a meaning of their own: the vibrate and silent ring
// types, and "leave the script alone".
inline constexpr int kScriptVibrate = 3;
inline constexpr int kScriptSilent = 6;
inline constexpr int kScriptUnchanged = -1;
// SetRingVolume: put the volume from before the call back.
inline constexpr int kRestoreRingVolume = -1;

// The ring script of an index 0 to 7 (ring type code - 1), else empty.
std::u16string_view RingScript(int index);

// Changes the sound key (restore false): backs up "Sound" and "Script" once
// (as "RingTone0BackUp" and "Script0BackUp"; a value the key does not have
// is backed up as an empty value of no type), then writes the script of the
// index (0 to 7; any other index leaves "Script" alone) and the file (when
// given). With restore true the backups are put back and deleted, and a
// value that was not there before the change is removed. Registry errors
// are ignored value by value. Changes, previews and restores run one at a
// time, whichever thread they come from.
void ApplyRingSetting(Registry& registry, std::optional<std::u16string_view> file, int scriptIndex,
                      bool restore, std::u16string_view key);

// Sets the ring volume (0 silent, 1 to 4, 5 maximum) with a one-time backup
// in "BackInitVol"; kRestoreRingVolume puts the backup back. Nothing
// happens without a current "InitVol", or for a volume outside 0 to 5.
void SetRingVolume(Registry& registry, int volume);

// Plays a file once with a ring script through the "RingPreview" event
// sound, then puts the preview key back. False when nothing was played (no
// sound service, or it refused).
bool StartRingPreview(Registry& registry, EventSounds* sounds,
                      std::optional<std::u16string_view> file, int scriptIndex);
bool StopRingPreview(EventSounds* sounds);

// After a call: the ring key, the preview key (should a preview not have
// put it back itself) and the volume come back, the spoken-number file goes.
void RestoreAfterCall(Registry& registry, FileSystem& files);

}  // namespace orvane
