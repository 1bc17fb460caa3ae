// orvanectl area: the description the area database gives a number, from
// the database of the phone's "Database" setting and the user's "user.dat".
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/app_settings.h"
#include "base/text.h"
#include "callerid/area_database.h"
#include "ctl/ctl_commands.h"
#include "platform/shell.h"

namespace orvane::ctl {
namespace {

constexpr char kAreaUsage[] =
    "orvanectl area [--device D] [--collect] [--database PATH] NUMBER... (or numbers on stdin)";

struct AreaOptions {
  bool collect = false;
  std::optional<std::filesystem::path> device;
  std::optional<std::u16string> database;
  std::vector<std::string> numbers;
};

bool ParseAreaOptions(const std::vector<std::string>& args, AreaOptions* options) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--collect") {
      options->collect = true;
    } else if (arg == "--device" && hasValue) {
      options->device = args[++i];
    } else if (arg == "--database" && hasValue) {
      options->database = ToU16(args[++i]);
    } else if (arg.starts_with("--")) {
      return false;
    } else {
      options->numbers.push_back(arg);
    }
  }
  return true;
}

int RunArea(cli::CommandContext& context, const AreaOptions& options) {
  device::Device* device = context.OpenDevice();
  if (!device) return 1;
  const Platform platform = device->platform();
  const AppSettings settings(platform, AppSettings::ReadOnly{});
  const std::u16string database = options.database.value_or(settings.Database);

  AreaDatabase areas(*platform.files, ProgramFolderOf(*platform.shell));
  const AreaDatabase::ReloadResult loaded = areas.Reload(&database);
  if (!loaded.main) {
    context.err() << "warning: the area database " << ToUtf8(database)
                  << " could not be loaded (missing, or not UTF-16 with a byte-order mark)\n";
  }

  for (const std::string& number : ArgumentsOrInput(options.numbers)) {
    if (!options.collect) {
      context.out() << ToUtf8(areas.LookupArea(ToU16(number), false)) << '\n';
      continue;
    }
    // Each number gets a list of its own, in order of M.
    areas.ClearAreaMatches();
    areas.LookupArea(ToU16(number), true);
    context.out() << number << '\n';
    for (const AreaMatch& match : areas.AreaMatches()) {
      context.out() << '\t' << match.M << '\t' << ToUtf8(match.text) << '\n';
    }
  }
  return loaded.main ? 0 : 1;
}

}  // namespace

int AreaCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  AreaOptions options;
  if (!ParseAreaOptions(args, &options)) return context.Usage(kAreaUsage);
  if (!options.device) return RunArea(context, options);
  // "--device" after the command name chooses the phone as it does before it.
  cli::CommandContext onDevice(*options.device, context.out(), context.err());
  return RunArea(onDevice, options);
}

}  // namespace orvane::ctl
