/*
 * Records system sounds instead of playing them: Beep logs a playable beep, and PlaySoundFile logs
 * the file with DescribePlayback's verdict and, when it is playable, its length.
 */
#include "device/network/system_sounds.h"

namespace orvane::device {

void SystemSoundService::Beep() {
  EventSoundRecord r;
  r.kind = SoundRecordKind::Beep;
  r.utc = clock_.NowUtc();
  r.event = u"Beep";
  r.playback = "beep";
  r.playable = true;
  log_.Add(r);
}

bool SystemSoundService::PlaySoundFile(std::u16string_view path) {
  EventSoundRecord r;
  r.kind = SoundRecordKind::SoundFile;
  r.utc = clock_.NowUtc();
  r.event = u"PlaySound";
  r.sound = path;
  uint32_t length = 0;
  r.playback = DescribePlayback(files_, path, &r.playable, &length);
  if (r.playable) r.lengthMs = length;
  log_.Add(r);
  return r.playable;
}

}  // namespace orvane::device
