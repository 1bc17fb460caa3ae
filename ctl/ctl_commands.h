// The subcommands of orvanectl, the program's logic from a shell.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"

namespace orvane {
class AppSettings;
class RuleStore;
}  // namespace orvane

namespace orvane::ctl {

int NumberCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int DialCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int RulesCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int ClassifyCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int ScheduleCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int AreaCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int ContactsCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int HistoryCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int BlacklistCommand(cli::CommandContext& context, const std::vector<std::string>& args);

// The rules in force, read into the store as the program reads them: the
// file read and the text of a "file:" line about it; nullopt after saying
// on err why the rules cannot be used.
struct RulesRead {
  std::u16string path;
  std::string line;
};
std::optional<RulesRead> ReadRulesInForce(cli::CommandContext& context, RuleStore& store,
                                          const AppSettings& settings);

// The arguments, or the lines of standard input when there are none.
std::vector<std::string> ArgumentsOrInput(const std::vector<std::string>& args);

// A command that takes numbers or names takes no option it does not know
// for one: 2 after the usage line when an argument is written as an option
// ("--full", "-x"), else 0.
int RefuseOptions(cli::CommandContext& context, const std::vector<std::string>& args,
                  std::string_view usage);

}  // namespace orvane::ctl
