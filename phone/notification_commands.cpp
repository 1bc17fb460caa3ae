/*
 * Two read-only listings of the stored phone: the sounds it has played or stopped, and the user
 * notifications registered on it. Both refuse any argument and open the device before reading.
 */
#include <ostream>

#include "base/text.h"
#include "phone/phone_commands.h"

namespace orvane::phone {

int SoundsCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  if (!args.empty()) return context.Usage("orvane-phone sounds");
  device::Device* device = context.OpenDevice();
  if (!device) return 1;
  for (const device::EventSoundRecord& r : device->sounds().Records()) {
    // Each record holds a UTC time, which is shown as the phone's local time through the phone's
    // own clock rather than the host's.
    const SystemTime local = FileTimeToSystemTime(device->clock().UtcToLocal(r.utc));
    context.out() << FormatTime(local) << "  " << (r.stop ? "stop " : "play ") << ToUtf8(r.event);
    // A stop record carries only the event; the sound, script and playback are printed for plays
    // alone.
    if (!r.stop) {
      context.out() << "  " << ToUtf8(r.sound) << "  script " << ToUtf8(r.script) << "  ("
                    << r.playback << ')';
    }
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
        // An event of any other kind prints nothing here, so the line goes straight from the
        // handle to the target.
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
