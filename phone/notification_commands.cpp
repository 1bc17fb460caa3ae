#include <ostream>

#include "base/text.h"
#include "phone/phone_commands.h"

namespace orvane::phone {

namespace {

// One record of the event-sound log as a line of "orvane-phone sounds".
void WriteSoundRecord(std::ostream& out, const device::EventSoundRecord& r) {
  const auto length = [&] {
    return r.lengthMs ? " after " + std::to_string(*r.lengthMs) + " ms" : std::string();
  };
  switch (r.kind) {
    case device::SoundRecordKind::EventSound:
      out << (r.stop ? "stop " : "play ") << ToUtf8(r.event);
      if (!r.stop) {
        out << "  " << ToUtf8(r.sound) << "  script " << ToUtf8(r.script) << "  (" << r.playback
            << ')';
      }
      break;
    case device::SoundRecordKind::Ring:
      if (r.stop) {
        out << "ring stopped" << length();
      } else {
        out << "ring  " << ToUtf8(r.sound) << "  script " << ToUtf8(r.script) << "  volume "
            << r.volume.value_or(0) << (r.vibrate.value_or(false) ? "  vibrate" : "") << "  ("
            << r.playback << ')';
      }
      if (r.call) out << "  call " << *r.call;
      break;
    case device::SoundRecordKind::Vibrator:
      out << "vibrator " << (r.stop ? "off" + length() : r.playback);
      break;
    case device::SoundRecordKind::Beep:
      out << "beep";
      break;
    case device::SoundRecordKind::SoundFile:
      out << "sound  " << ToUtf8(r.sound) << "  (" << r.playback << ')';
      break;
    case device::SoundRecordKind::Player:
      out << "player "
          << (r.stop ? r.playback + length() : "  " + ToUtf8(r.sound) + "  (" + r.playback + ')');
      break;
  }
}

}  // namespace

int SoundsCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  if (!args.empty()) return context.Usage("orvane-phone sounds");
  device::Device* device = context.OpenDevice();
  if (!device) return 1;
  for (const device::EventSoundRecord& r : device->sounds().Records()) {
    const SystemTime local = FileTimeToSystemTime(device->clock().UtcToLocal(r.utc));
    context.out() << FormatTime(local) << "  ";
    WriteSoundRecord(context.out(), r);
    context.out() << '\n';
  }
  return 0;
}

int NotificationsCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  if (!args.empty()) return context.Usage("orvane-phone notifications");
  device::Device* device = context.OpenDevice();
  if (!device) return 1;
  for (const NotificationInfo& n : device->notifications().List()) {
    context.out() << n.handle << "  ";
    switch (n.kind) {
      case NotificationKind::Time:
        context.out() << "at " << FormatTime(n.localTime);
        break;
      case NotificationKind::Event:
        switch (n.event) {
          case SystemEvent::TimeChange:
            context.out() << "on time change";
            break;
          case SystemEvent::SyncEnd:
            context.out() << "on synchronisation end";
            break;
        }
        break;
    }
    context.out() << "  -> " << ToUtf8(n.target) << '\n';
  }
  return 0;
}

}  // namespace orvane::phone
