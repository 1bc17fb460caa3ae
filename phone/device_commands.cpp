/*
 * Implements the orvane-phone commands that work on a phone's stored state: creating a device,
 * printing its details, showing, moving or setting its clock, listing call requests and printing
 * clipboard text. Each command checks its arguments, creates or opens the device through the
 * command context, and writes its result to the context's output. FormatTime is the shared way
 * these commands print a phone time.
 */
#include <cstdio>
#include <iomanip>
#include <ostream>

#include "base/text.h"
#include "device/phone_identity.h"
#include "phone/phone_commands.h"

namespace orvane::phone {
// Prints "YYYY-MM-DD HH:MM:SS Day"; the day of the week is taken modulo 7, so a dayOfWeek of 9
// prints "Tue" and never reads past the table.
std::string FormatTime(const SystemTime& t) {
  char text[64];
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u %s", t.year, t.month, t.day,
                t.hour, t.minute, t.second, kDays[t.dayOfWeek % 7]);
  return text;
}

namespace {

bool ParseVersion(const std::string& text, OsVersion* os) {
  int major = 0, minor = 0;
  char extra = 0;
  // Exactly two fields must be read: "5.2" passes, "5" gives 1 and "5.2b" or "5.2 " gives 3, so
  // both are refused.
  if (std::sscanf(text.c_str(), "%d.%d%c", &major, &minor, &extra) != 2) return false;
  // Major versions start at 1; a minor version of 0 is allowed.
  if (major < 1 || minor < 0) return false;
  *os = OsVersion{major, minor};
  return true;
}

}  // namespace

int CreateCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  const char* usage =
      "orvane-phone create [--os-version 5.2|4.2] [--platform NAME] [--screen WxH] [--zone "
      "MINUTES] "
      "[--language ru|en]";
  device::DeviceOptions options;
  std::string language = "ru";
  // Every flag takes a value, so each pass consumes two words.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // A flag in last place has no value, which is a usage error.
    if (i + 1 >= args.size()) return context.Usage(usage);
    const std::string& value = args[++i];
    if (flag == "--os-version") {
      if (!ParseVersion(value, &options.os)) return context.Fail("bad version: " + value);
    } else if (flag == "--platform") {
      options.platformType = value;
    } else if (flag == "--screen") {
      int w = 0, h = 0;
      char extra = 0;
      // "240x320" reads two fields; "240x320px" reads three and is refused, as are zero or
      // negative sides.
      if (std::sscanf(value.c_str(), "%dx%d%c", &w, &h, &extra) != 2 || w <= 0 || h <= 0) {
        return context.Fail("bad screen size: " + value);
      }
      options.screen = ScreenSize{w, h};
    } else if (flag == "--zone") {
      int64_t minutes = 0;
      // Offsets are limited to 14 hours either side of UTC, that is -840 to 840 minutes.
      if (!cli::ParseInteger(value, &minutes) || minutes < -14 * 60 || minutes > 14 * 60) {
        return context.Fail("bad zone offset: " + value);
      }
      options.zoneMinutes = static_cast<int32_t>(minutes);
    } else if (flag == "--language") {
      if (value != "ru" && value != "en") return context.Fail("language must be ru or en");
      language = value;
    } else {
      return context.Usage(usage);
    }
  }
  // Checked after all options have parsed, so a bad option is reported before an existing device.
  if (device::Device::Exists(context.root())) {
    return context.Fail("a device exists already in " + context.root().string());
  }
  device::Device* device = context.CreateDevice(options);
  if (!device) return 1;
  // info reads this property back and prints "ru" when it is absent.
  device->store().SetProperty("ui.language", language);
  context.out() << "created a phone in " << device->root().string() << '\n';
  return 0;
}

int InfoCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  if (!args.empty()) return context.Usage("orvane-phone info");
  device::Device* device = context.OpenDevice();
  if (!device) return 1;
  const OsVersion os = device->info().Os();
  const ScreenSize screen = device->info().Screen();
  auto& out = context.out();
  out << "root:          " << device->root().string() << '\n'
      << "os version:    " << os.major << '.' << os.minor << '\n'
      << "platform:      " << ToUtf8(device->info().PlatformType()) << '\n'
      << "platform value " << PlatformVersionTenths(os) / 10 << '.'
      << PlatformVersionTenths(os) % 10 << '\n'
      << "screen:        " << screen.width << 'x' << screen.height << '\n'
      << "language:      " << device->store().Property("ui.language").value_or("ru") << '\n'
      << "imei:          " << device->store().Property(device::kImeiProperty).value_or("none yet")
      << '\n'
      << "local time:    " << FormatTime(device->clock().LocalTime()) << '\n';
  return 0;
}

int ClockCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  const char* usage = "orvane-phone clock [show] | shift SECONDS | set \"YYYY-MM-DD HH:MM[:SS]\"";
  device::Device* device = context.OpenDevice();
  if (!device) return 1;
  // With no argument, or only "show", the command prints the phone's local time.
  if (args.empty() || (args.size() == 1 && args[0] == "show")) {
    context.out() << FormatTime(device->clock().LocalTime()) << '\n';
    return 0;
  }
  if (args.size() == 2 && args[0] == "shift") {
    int64_t seconds = 0;
    int64_t ms = 0;
    // Seconds become milliseconds only when the product fits in int64_t; a value above about
    // 9.2e15 seconds is refused.
    if (!cli::ParseInteger(args[1], &seconds) || __builtin_mul_overflow(seconds, 1000, &ms)) {
      return context.Fail("bad number of seconds: " + args[1]);
    }
    // The clock itself decides whether the move is allowed; the message names the range the
    // phone's time must stay within.
    if (!device->deviceClock().Shift(ms)) {
      return context.Fail("cannot move the clock by " + args[1] +
                          " seconds (the phone's time stays between the years 1601 and 30827)");
    }
    context.out() << FormatTime(device->clock().LocalTime()) << '\n';
    return 0;
  }
  if (args.size() == 2 && args[0] == "set") {
    SystemTime t;
    unsigned y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // At least year, month, day, hour and minute must be read; the seconds are optional and stay
    // 0. Range checks are left to SetLocal.
    const int n = std::sscanf(args[1].c_str(), "%u-%u-%u %u:%u:%u", &y, &mo, &d, &h, &mi, &s);
    if (n < 5) return context.Fail("bad time: " + args[1]);
    t.year = static_cast<uint16_t>(y);
    t.month = static_cast<uint16_t>(mo);
    t.day = static_cast<uint16_t>(d);
    t.hour = static_cast<uint16_t>(h);
    t.minute = static_cast<uint16_t>(mi);
    t.second = static_cast<uint16_t>(s);
    if (!device->deviceClock().SetLocal(t)) return context.Fail("bad time: " + args[1]);
    context.out() << FormatTime(device->clock().LocalTime()) << '\n';
    return 0;
  }
  return context.Usage(usage);
}

int CallRequestsCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  if (!args.empty()) return context.Usage("orvane-phone call-requests");
  device::Device* device = context.OpenDevice();
  if (!device) return 1;
  for (const device::CallRequestRecord& r : device->store().CallRequests()) {
    // The request's stored UTC time is shown in the phone's local time.
    const SystemTime local = FileTimeToSystemTime(device->clock().UtcToLocal(r.utc));
    context.out() << FormatTime(local) << "  " << ToUtf8(r.number) << '\n';
  }
  return 0;
}

int ClipboardCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  if (!args.empty()) return context.Usage("orvane-phone clipboard");
  device::Device* device = context.OpenDevice();
  if (!device) return 1;
  const std::optional<std::u16string> text = device->clipboard().Text();
  // No text on the clipboard is an error: a message on the error stream and exit code 1.
  if (!text) {
    context.err() << "orvane-phone: the clipboard holds no text\n";
    return 1;
  }
  context.out() << ToUtf8(*text) << '\n';
  return 0;
}

}  // namespace orvane::phone
