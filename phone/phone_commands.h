// The subcommands of orvane-phone, the control of the simulated phone.
#pragma once

#include <string>
#include <vector>

#include "cli/cli.h"

namespace orvane::phone {

int CreateCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int InfoCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int RegCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int ClockCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int CallRequestsCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int SoundsCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int NotificationsCommand(cli::CommandContext& context, const std::vector<std::string>& args);

// "YYYY-MM-DD HH:MM:SS Ddd".
std::string FormatTime(const SystemTime& t);
int ContactsCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int SimCommand(cli::CommandContext& context, const std::vector<std::string>& args);

// The live phone (live_commands.cpp).
int RunCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int RingCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int AnswerCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int HangupCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int RemoteHangupCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int PressCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int TapCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int StatusCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int LogCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int SmsCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int ForwardingCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int WindowsCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int ScreenshotCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int SyncEndCommand(cli::CommandContext& context, const std::vector<std::string>& args);

}  // namespace orvane::phone
