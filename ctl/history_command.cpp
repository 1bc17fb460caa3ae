// orvanectl history: the calls the program saw, newest first, each with the
// reason the program gave it (the rule that decided); or the phone's own
// call log.
#include <cstdio>
#include <ostream>

#include "base/text.h"
#include "calllog/call_log_access.h"
#include "cli/cli.h"
#include "ctl/ctl_commands.h"
#include "settings/app_settings.h"

namespace orvane::ctl {
namespace {

constexpr char kHistoryUsage[] = "orvanectl history [--phone] [--limit N]";

// A time of 0 means no start time; it prints dashes as wide as "YYYY-MM-DD HH:MM" so the columns
// stay aligned.
std::string When(FileTime local) {
  if (local == 0) return "----------------";
  const SystemTime t = FileTimeToSystemTime(local);
  char text[40];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u", t.year, t.month, t.day, t.hour,
                t.minute);
  return text;
}

// Each name is padded to eight characters to align the columns; any kind that is neither missed
// nor incoming is shown as outgoing.
const char* KindName(int kind) {
  switch (kind) {
    case kCallMissed:
      return "missed  ";
    case kCallIncoming:
      return "incoming";
    default:
      return "outgoing";
  }
}

}  // namespace

int HistoryCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  int source = kOwnHistory;
  size_t limit = 0;
  // "--limit" as the last argument has no value and leads to the usage text. A value that does not
  // parse, or is zero or less, fails.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--phone") {
      source = kPhoneCallLog;
    } else if (args[i] == "--limit" && i + 1 < args.size()) {
      int64_t n = 0;
      if (!cli::ParseInteger(args[++i], &n) || n <= 0) {
        return context.Fail("--limit needs a positive number");
      }
      limit = static_cast<size_t>(n);
    } else {
      return context.Usage(kHistoryUsage);
    }
  }
  device::Device* device = context.OpenDevice();
  if (!device) return 1;
  const Platform platform = device->platform();
  const AppSettings settings(platform, AppSettings::ReadOnly{});
  CallLogAccess access(platform, settings.programFolder());
  std::vector<CallEntry> entries;
  // No history file or call log yet: the program or the phone has seen no call.
  const bool noHistory =
      source == kOwnHistory
          ? !platform.files->FileExists(settings.programFolder() + kHistoryVolumeName)
          : access.PhoneLogMissing();
  if (!noHistory && access.ReadAllEntries(source, &entries) < 0) {
    return context.Fail(source == kOwnHistory ? "the program's history cannot be read"
                                              : "the phone's call log cannot be read");
  }
  // Every entry is read first, and then only the first N in read order are kept.
  if (limit > 0 && entries.size() > limit) entries.resize(limit);
  if (entries.empty()) {
    context.out() << (source == kOwnHistory ? "no calls in the program's history\n"
                                            : "no calls in the phone's call log\n");
    return 0;
  }
  for (const CallEntry& e : entries) {
    context.out() << When(e.start) << "  " << KindName(e.kind) << "  " << ToUtf8(e.number);
    if (!e.name.empty()) context.out() << "  " << ToUtf8(e.name);
    context.out() << '\n';
    // The reason goes on a line of its own, and only when one was recorded.
    if (!e.reason.empty()) context.out() << "    why: " << ToUtf8(e.reason) << '\n';
  }
  return 0;
}

}  // namespace orvane::ctl
