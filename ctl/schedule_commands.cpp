// orvanectl schedule: the entries of the schedule file with their targets
// and next starts on the phone's clock.
#include <cstdio>
#include <ostream>

#include "base/text.h"
#include "ctl/ctl_commands.h"
#include "profiles/profiles.h"
#include "profiles/schedule_file.h"
#include "resources/string_table.h"
#include "settings/app_settings.h"

namespace orvane::ctl {
namespace {

// Bit 0 of the mask selects the first of the names that string 40497 splits into at ';'. Mask
// 0b101 gives the first and third names. The special masks are checked first, and a mask with none
// of its low seven bits set gives "no day". names.at needs the list to hold seven names.
std::string Days(int32_t mask) {
  if (mask == kEveryDay) return "every day";
  if (mask == kNeverDay) return "never";
  const std::vector<std::u16string> names = SplitFields(LoadString(40497, Language::English), u";");
  std::string out;
  for (int day = 0; day < 7; ++day) {
    if ((mask >> day & 1) == 0) continue;
    if (!out.empty()) out += ' ';
    out += ToUtf8(names.at(static_cast<size_t>(day)));
  }
  return out.empty() ? "no day" : out;
}

std::string Target(const ScheduleEntry& entry, FileSystem& files,
                   std::u16string_view programFolder) {
  // An entry with no target shows its action text instead.
  const std::optional<std::u16string> target = entry.Target();
  if (!target) return "no target (" + ToUtf8(entry.actionText) + ")";
  const std::u16string shown = TargetDisplayText(*target);
  // When the display text differs from the target, the target is shown by that text with the raw
  // target in parentheses; otherwise it is taken as a profile name and checked.
  if (shown != *target) return ToUtf8(shown) + " (" + ToUtf8(*target) + ")";
  std::string text = "profile " + ToUtf8(*target);
  // The name is checked before the file, so a refused name never gets a file lookup.
  if (CheckProfileName(programFolder, *target) != ProfileResult::Done) {
    text += " (refused: not a profile name)";
  } else if (!files.FileExists(ProfilePath(programFolder, *target))) {
    text += " (no such profile: the main data file is used)";
  }
  return text;
}

std::string Time(const SystemTime& t) {
  // dayOfWeek % 7 keeps the index within kDays.
  if (IsNever(t)) return "never";
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  char text[40];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u %s", t.year, t.month, t.day, t.hour,
                t.minute, kDays[t.dayOfWeek % 7]);
  return text;
}

}  // namespace

int ScheduleCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  SetLanguage(Language::English);  // the listing is in English
  if (!args.empty()) return context.Usage("orvanectl schedule");
  device::Device* device = context.OpenDevice();
  if (!device) return 1;
  const Platform platform = device->platform();
  const AppSettings settings(platform, AppSettings::ReadOnly{});
  const std::u16string& folder = settings.programFolder();
  std::string problem;
  const auto entries = ReadScheduleFile(*platform.files, folder, nullptr, &problem);
  // Only a non-empty problem fails; an empty entry list is a valid outcome and gets its own
  // message.
  if (!problem.empty()) {
    return context.Fail("cannot read " + ToUtf8(ScheduleFilePath(folder)) + ": " + problem);
  }
  auto& out = context.out();
  if (entries.empty()) {
    out << "no schedule entries (" << ToUtf8(ScheduleFilePath(folder)) << ")\n";
    return 0;
  }
  // The clock is read once, so every next start is counted from the same moment.
  const FileTime now = platform.clock->NowLocal();
  for (size_t i = 0; i < entries.size(); ++i) {
    const ScheduleEntry& e = *entries[i];
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d", e.hour(), e.minute());
    out << i + 1 << ". " << (e.enabled ? "on " : "off") << "  " << time << "  " << Days(e.dayMask)
        << "\n   -> " << Target(e, *platform.files, folder)
        << "\n   next: " << (e.enabled ? Time(e.NextStartTime(now)) : "(disabled)") << '\n';
  }
  return 0;
}

}  // namespace orvane::ctl
