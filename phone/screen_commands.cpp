// orvane-phone's commands on what the running phone's screen shows: the
// controls of a window, the open menu and message boxes, read and acted on
// as a user would.
#include <QJsonArray>
#include <iostream>

#include "cli/cli.h"
#include "phone/phone_commands.h"

namespace orvane::phone {
namespace {

// A field that is missing or not a string reads as an empty string.
std::string TextOf(const QJsonValue& value) {
  return value.toString().toStdString();
}

// Takes "--window W" out of the arguments into the request.
bool TakeWindow(std::vector<std::string>& args, QJsonObject& request) {
  // Only the first --window is taken, and this fails only when --window is the last argument. For
  // {"5", "--window", "0x1a", "hi"} the request gets window "0x1a" and args become {"5", "hi"}, so
  // callers can then count the positional arguments.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--window") continue;
    if (i + 1 >= args.size()) return false;
    request.insert("window", QString::fromStdString(args[i + 1]));
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
               args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    return true;
  }
  return true;
}

// A control id, or a failure that says what one is.
bool ParseId(cli::CommandContext& context, const std::string& text, QJsonObject& request,
             const char* field, int* exitCode) {
  int64_t id = 0;
  // The failure's exit status goes back through *exitCode, so the caller can return it directly.
  if (!cli::ParseInteger(text, &id) || id < 1 || id > 0xFFFF) {
    *exitCode = context.Fail("not a control id (1 to 65535): " + text);
    return false;
  }
  // The field name differs by caller: "id" for controls and "item" for menu commands.
  request.insert(field, static_cast<qint64>(id));
  return true;
}

// A control's action: ID and perhaps a value, then --window.
int ControlAction(cli::CommandContext& context, std::vector<std::string> args,
                  const std::string& command, const std::string& valueName, const char* usage) {
  // args is taken by value so that TakeWindow can remove --window from this copy. The request's
  // command is the command word itself.
  QJsonObject request{{"command", QString::fromStdString(command)}};
  // PressControl takes only the id; the other actions take the id and one value.
  const size_t wanted = valueName.empty() ? 1 : 2;
  if (!TakeWindow(args, request) || args.size() != wanted) {
    return context.Usage(std::string("orvane-phone [--device DIR] ") + usage);
  }
  int exitCode = 0;
  if (!ParseId(context, args[0], request, "id", &exitCode)) return exitCode;
  // check sends a JSON boolean. Every other value goes as a string under the field named by
  // valueName ("text" or "entry"), so choose sends an index such as 3 as the string "3".
  if (valueName == "checked") {
    if (args[1] != "0" && args[1] != "1") return context.Fail("check takes 0 or 1");
    request.insert("checked", args[1] == "1");
  } else if (!valueName.empty()) {
    request.insert(QString::fromStdString(valueName), QString::fromStdString(args[1]));
  }
  return Simple(context, request);
}

}  // namespace

int ControlsCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  if (args.size() > 1) return context.Usage("orvane-phone [--device DIR] controls [WINDOW]");
  QJsonObject request{{"command", "controls"}};
  if (!args.empty()) request.insert("window", QString::fromStdString(args[0]));
  QJsonObject reply;
  int exitCode = 0;
  if (!Ask(context, request, &reply, &exitCode)) return exitCode;
  std::ostream& out = context.out();
  // std::dec restores the stream after the hex handle; without it, every later number, ids and row
  // indices included, would print in hex.
  out << "window 0x" << std::hex << reply.value("window").toInteger() << std::dec << "  \""
      << TextOf(reply.value("class")) << "\"  \"" << TextOf(reply.value("title")) << "\"\n";
  const QJsonArray controls = reply.value("controls").toArray();
  if (controls.isEmpty()) out << "no controls\n";
  for (const QJsonValue& value : controls) {
    const QJsonObject c = value.toObject();
    out << c.value("id").toInteger() << "  " << TextOf(c.value("kind"));
    // Only controls whose reply carries checked get a box mark.
    if (c.contains("checked")) out << (c.value("checked").toBool() ? "  [x]" : "  [ ]");
    if (!TextOf(c.value("label")).empty()) out << "  " << TextOf(c.value("label"));
    // The quoted text is left out only when it equals a non-empty label, so a control named by its
    // label is not printed twice.
    if (TextOf(c.value("text")) != TextOf(c.value("label")) || TextOf(c.value("label")).empty()) {
      out << "  \"" << TextOf(c.value("text")) << "\"";
    }
    // These flags print when the field is false or missing, since an absent field reads as false.
    if (!c.value("enabled").toBool()) out << "  disabled";
    if (!c.value("visible").toBool()) out << "  hidden";
    if (c.value("focused").toBool()) out << "  focused";
    out << '\n';
    const QJsonArray rows = c.value("rows").toArray();
    for (int i = 0; i < rows.size(); ++i) {
      // The row whose index equals current is marked with "> ".
      out << "    " << (i == c.value("current").toInt() ? "> " : "  ") << i << "  "
          << TextOf(rows[i]) << '\n';
    }
  }
  return 0;
}

int SetTextCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  return ControlAction(context, args, "set-text", "text", "set-text ID TEXT [--window WINDOW]");
}
int CheckCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  return ControlAction(context, args, "check", "checked", "check ID 0|1 [--window WINDOW]");
}
int ChooseCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  return ControlAction(context, args, "choose", "entry", "choose ID INDEX|TEXT [--window WINDOW]");
}
int PressControlCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  return ControlAction(context, args, "press-control", "", "press-control ID [--window WINDOW]");
}

int MenuCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  if (!args.empty()) return context.Usage("orvane-phone [--device DIR] menu");
  QJsonObject reply;
  int exitCode = 0;
  if (!Ask(context, {{"command", "menu"}}, &reply, &exitCode)) return exitCode;
  for (const QJsonValue& value : reply.value("items").toArray()) {
    const QJsonObject item = value.toObject();
    // Each level of depth indents two spaces.
    context.out() << std::string(2 * static_cast<size_t>(item.value("depth").toInt()), ' ');
    if (item.value("separator").toBool()) {
      context.out() << "--------\n";
      continue;
    }
    if (item.value("submenu").toBool()) {
      // A submenu has no command id, so six spaces stand in the command column before its text.
      context.out() << "      " << TextOf(item.value("text")) << "  >\n";
      continue;
    }
    // The grayed field is printed as "(greyed)".
    context.out() << item.value("command").toInteger() << "  " << TextOf(item.value("text"))
                  << (item.value("checked").toBool() ? "  (checked)" : "")
                  << (item.value("grayed").toBool() ? "  (greyed)" : "") << '\n';
  }
  return 0;
}

int ChooseMenuCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  if (args.size() != 1) return context.Usage("orvane-phone [--device DIR] choose-menu COMMAND");
  QJsonObject request{{"command", "choose-menu"}};
  int exitCode = 0;
  if (!ParseId(context, args[0], request, "item", &exitCode)) return exitCode;
  return Simple(context, request);
}

int MessageBoxCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  if (!args.empty()) return context.Usage("orvane-phone [--device DIR] message-box");
  QJsonObject reply;
  int exitCode = 0;
  if (!Ask(context, {{"command", "message-box"}}, &reply, &exitCode)) return exitCode;
  context.out() << TextOf(reply.value("caption")) << '\n' << TextOf(reply.value("text")) << '\n';
  std::string buttons;
  for (const QJsonValue& button : reply.value("buttons").toArray()) {
    // Buttons are joined by single spaces, so ["OK", "Cancel"] prints "[OK Cancel]" and no buttons
    // print "[]".
    buttons += (buttons.empty() ? "" : " ") + TextOf(button);
  }
  context.out() << "[" << buttons << "]\n";
  return 0;
}

int AnswerBoxCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  if (args.size() != 1) {
    return context.Usage("orvane-phone [--device DIR] answer-box ok|cancel|yes|no");
  }
  // The answer word is sent as typed; whether it is ok, cancel, yes or no is not checked here.
  return Simple(context, {{"command", "answer-box"}, {"answer", QString::fromStdString(args[0])}});
}

}  // namespace orvane::phone
