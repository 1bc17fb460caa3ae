// The subcommands of orvane-phone, the control of the simulated phone.
#pragma once

#include <string>
#include <vector>

#include <QJsonObject>

#include "cli/cli.h"

namespace orvane::phone {

// Every command has this shape. It takes the context and the arguments that follow the command's
// name; for reg, args[0] is the verb, such as query. It returns the exit status: 0 on success, and
// otherwise 1 or whatever Usage or Fail return.
int CreateCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int InfoCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int RegCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int ClockCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int CallRequestsCommand(cli::CommandContext& context, const std::vector<std::string>& args);
// Sounds and notifications take no arguments and print from the stored device, so they need no
// running phone.
int SoundsCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int NotificationsCommand(cli::CommandContext& context, const std::vector<std::string>& args);

// "YYYY-MM-DD HH:MM:SS Ddd".
std::string FormatTime(const SystemTime& t);
int ContactsCommand(cli::CommandContext& context, const std::vector<std::string>& args);
// SIM checks its verb and argument count before it opens the device, so a mistyped command never
// touches the folder.
int SimCommand(cli::CommandContext& context, const std::vector<std::string>& args);

// Sends a request to the running phone. False (with the message printed and
// *exitCode set) when the phone is not running or refused the request.
bool Ask(cli::CommandContext& context, QJsonObject request, QJsonObject* reply, int* exitCode);
// Runs a request that answers nothing but whether it was done.
int Simple(cli::CommandContext& context, QJsonObject request);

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
// The screen's controls, menus and message boxes (screen_commands.cpp).
int ControlsCommand(cli::CommandContext& context, const std::vector<std::string>& args);
// SetText, Check, Choose and PressControl share one path. Each takes a control id from 1 to 65535,
// at most one value, and an optional --window anywhere in the arguments, and sends a single
// request whose reply says only whether it was done.
int SetTextCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int CheckCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int ChooseCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int PressControlCommand(cli::CommandContext& context, const std::vector<std::string>& args);
// Menu and ChooseMenu work on whatever menu is open. ChooseMenu sends a menu command id, checked
// against the same 1 to 65535 range as control ids.
int MenuCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int ChooseMenuCommand(cli::CommandContext& context, const std::vector<std::string>& args);
// MessageBox reads the box that is showing. AnswerBox passes its word on unchecked, so the phone
// decides which answers it accepts.
int MessageBoxCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int AnswerBoxCommand(cli::CommandContext& context, const std::vector<std::string>& args);
int SyncEndCommand(cli::CommandContext& context, const std::vector<std::string>& args);

}  // namespace orvane::phone
