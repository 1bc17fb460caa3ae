// The subcommands of orvanectl, the program's logic from a shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"

namespace orvane::ctl {

int NumberCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int DialCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int RulesCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int ClassifyCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int ScheduleCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int AreaCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int ContactsCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int HistoryCommand(cli::CommandContext& context, const std::vector<std::string>& args);

// The arguments, or the lines of standard input when there are none.
std::vector<std::string> ArgumentsOrInput(const std::vector<std::string>& args);

// A command that takes numbers or names takes no option it does not know
// for one: 2 after the usage line when an argument is written as an option
// ("--full", "-x"), else 0.
int RefuseOptions(cli::CommandContext& context, const std::vector<std::string>& args,
                  std::string_view usage);

}  // namespace orvane::ctl
