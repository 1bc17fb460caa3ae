/*
 * Holds the helpers the ctl commands share, plus the number and dial commands. ArgumentsOrInput
 * takes numbers from the arguments or, with none given, from the lines of standard input.
 * RefuseOptions stops a command at the first option-like argument before any work is done.
 * NumberCommand runs without opening the device and shows the cleaning and the keys. DialCommand
 * opens the device and hands one number to DialWithIpPrefix.
 */
#include <iostream>
#include <ostream>

#include "base/text.h"
#include "callerid/number_rules.h"
#include "ctl/ctl_commands.h"
#include "settings/app_settings.h"

namespace orvane::ctl {

std::vector<std::string> ArgumentsOrInput(const std::vector<std::string>& args) {
  // Standard input is read only when there are no arguments, so a command given numbers never
  // waits on input.
  if (!args.empty()) return args;
  return cli::ReadLines(std::cin);
}

int RefuseOptions(cli::CommandContext& context, const std::vector<std::string>& args,
                  std::string_view usage) {
  for (const std::string& arg : args) {
    // Only the first option-like argument is reported; the result is whatever Usage returns.
    if (!cli::IsOptionLike(arg)) continue;
    context.err() << "error: unknown option '" << arg << "'\n";
    return context.Usage(usage);
  }
  return 0;
}

int NumberCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  if (const int refused = RefuseOptions(context, args, "orvanectl number NUMBER...")) {
    return refused;
  }
  for (const std::string& line : ArgumentsOrInput(args)) {
    std::u16string number = ToU16(line);
    // CleanNumber edits the number in place and returns the length that picks the key counts and
    // is shown in parentheses.
    const int length = CleanNumber(&number);
    const AreaKeyResult area = AreaKey(number);
    context.out() << line << "\n  clean:    " << ToUtf8(number) << " (" << length << ")\n"
                  << "  keys:    ";
    // One contact key is printed for each count that ContactLookupCounts gives for this length.
    for (int n : ContactLookupCounts(length)) {
      context.out() << ' ' << ContactNumberKey(number, n);
    }
    context.out() << "\n  area key: " << ToUtf8(area.key) << " (" << area.length << ")\n";
  }
  return 0;
}

int DialCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  constexpr char kUsage[] = "orvanectl dial NUMBER";
  if (const int refused = RefuseOptions(context, args, kUsage)) return refused;
  // Exactly one argument, and it must not be empty.
  if (args.size() != 1 || args[0].empty()) return context.Usage(kUsage);
  device::Device* device = context.OpenDevice();
  if (!device) return 1;
  const Platform platform = device->platform();
  const AppSettings settings(platform, AppSettings::ReadOnly{});
  if (!DialWithIpPrefix(ToU16(args[0]), settings.IPNumber, platform.calls)) {
    return context.Fail("the phone could not place the call");
  }
  return 0;
}

}  // namespace orvane::ctl
