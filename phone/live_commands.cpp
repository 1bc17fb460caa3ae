// orvane-phone's commands against the live phone: showing it (run), and
// driving the phone that runs through its control socket.
#include <unistd.h>
#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <map>

#include "base/text.h"
#include "device/control/control_client.h"
#include "device/device_paths.h"
#include "device/live/control_commands.h"
#include "device/live/live_phone.h"
#include "device/network/phone_call_log.h"
#include "device/network/sms_outbox.h"
#include "phone/phone_commands.h"

namespace orvane::phone {
namespace {

// Set by the signal handler and read by the timer in the Qt event loop; it is atomic because both
// can touch it.
std::atomic<bool> quitRequested{false};

// The handler only sets the flag; the quit happens inside the event loop through the watch timer.
void OnTerminationSignal(int) {
  quitRequested = true;
}

// Values that are not strings give an empty string.
std::string Text(const QJsonValue& value) {
  return value.toString().toStdString();
}

// A window's text on one line: its line breaks and tabs written as \n, \r, \t.
std::string OneLine(const QJsonValue& value) {
  std::string text;
  for (char c : Text(value)) {
    switch (c) {
      case '\n':
        text += "\\n";
        break;
      case '\r':
        text += "\\r";
        break;
      case '\t':
        text += "\\t";
        break;
      default:
        text += c;
        break;
    }
  }
  return text;
}

// Builds one line per call: id, direction, number or "(withheld)", line, state, the end reason if
// any, what the caller hears, the forward target if any, and the talk time once answered. Missing
// fields print as empty or 0.
std::string CallLine(const QJsonObject& call) {
  std::string line =
      "call " + std::to_string(call.value("id").toInt()) + "  " + Text(call.value("direction")) +
      "  " +
      (call.value("withheld").toBool() ? std::string("(withheld)") : Text(call.value("number"))) +
      "  line " + std::to_string(call.value("line").toInt()) + "  " + Text(call.value("state"));
  if (!Text(call.value("end")).empty()) line += " (" + Text(call.value("end")) + ")";
  line += "  caller hears: " + Text(call.value("hears"));
  if (!Text(call.value("forwardedTo")).empty()) line += " -> " + Text(call.value("forwardedTo"));
  if (call.value("answered").toBool()) {
    line += "  talked " + std::to_string(call.value("talkSeconds").toInt()) + " s";
  }
  return line;
}

// Builds one line for a ring: the sound file or "(no sound file)", script, volume, then "vibrate"
// and "(silent)" as flagged.
std::string RingLine(const QJsonObject& ring) {
  std::string line = Text(ring.value("sound"));
  if (line.empty()) line = "(no sound file)";
  line += "  script " + Text(ring.value("script")) + "  volume " +
          std::to_string(ring.value("volume").toInt()) +
          (ring.value("vibrate").toBool() ? "  vibrate" : "") +
          (ring.value("audible").toBool() ? "" : "  (silent)");
  return line;
}

// Returns 0 on success and 1 otherwise; the whole text must be a number, so "12" passes while
// "12x" and "" fail.
int ParseNumber(const std::string& text, double* value) {
  char* end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  return end && *end == '\0' && !text.empty() ? 0 : 1;
}

}  // namespace

// Sends a request to the running phone. False (with the message printed and
// *exitCode set) when the phone is not running or refused the request.
bool Ask(cli::CommandContext& context, QJsonObject request, QJsonObject* reply, int* exitCode) {
  std::string error;
  // A call can fail in two ways: the phone is not running, or the request itself could not be
  // carried out. Each sets its own message and exit code.
  switch (device::CallPhone(context.root(), request, reply, &error)) {
    case device::ControlCallResult::Ok:
      break;
    case device::ControlCallResult::NotRunning:
      *exitCode = context.Fail("the phone in " + context.root().string() + " is not running");
      return false;
    case device::ControlCallResult::Failed:
      *exitCode = context.Fail(error);
      return false;
  }
  // Even a delivered request fails unless the reply carries "ok": true; the reply's "error" text
  // is then printed.
  if (!reply->value("ok").toBool()) {
    *exitCode = context.Fail(Text(reply->value("error")));
    return false;
  }
  return true;
}

// Runs a request that answers nothing but whether it was done.
int Simple(cli::CommandContext& context, QJsonObject request) {
  // The reply is read only for its success flag.
  QJsonObject reply;
  int exitCode = 0;
  return Ask(context, std::move(request), &reply, &exitCode) ? 0 : exitCode;
}

int RunCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  if (!args.empty()) return context.Usage("orvane-phone [--device DIR] run");
  // Without a display the phone is shown on Qt's offscreen platform.
  if (device::UseOffscreenWithoutDisplay()) {
    context.out() << "no display: the phone runs offscreen (screenshot shows it)\n";
  }
  // QApplication keeps references to argc and argv for its whole life, so they are static rather
  // than local.
  static int argc = 1;
  static char name[] = "orvane-phone";
  static char* argv[] = {name, nullptr};
  // The application exists before the device and LivePhone::Start, so Qt objects the phone makes
  // have an application to belong to.
  QApplication app(argc, argv);
  device::Device* device = context.CreateDevice({});
  if (!device) return 1;
  std::string error;
  auto phone = device::LivePhone::Start(*device, &error);
  if (!phone) return context.Fail(error);
  // The handlers are installed only once the phone has started.
  std::signal(SIGINT, OnTerminationSignal);
  std::signal(SIGTERM, OnTerminationSignal);
  // Polls the flag every 100 ms and quits from inside the event loop instead of calling Qt from
  // the signal handler.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (quitRequested) app.quit();
  });
  watch.start(100);
  context.out() << "the phone in " << context.root().string() << " is running (pid " << getpid()
                << ")" << std::endl;
  const int result = app.exec();
  // The phone is destroyed while the application still exists, before app goes out of scope.
  phone.reset();
  return result;
}

int RingCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  constexpr char kUsage[] =
      "orvane-phone [--device DIR] ring NUMBER [--withheld] [--line N] [--give-up-after SECONDS]";
  QJsonObject request{{"command", "ring"}};
  bool haveNumber = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    double value = 0;
    if (arg == "--withheld") {
      request.insert("withheld", true);
    } else if ((arg == "--line" || arg == "--give-up-after") && i + 1 < args.size()) {
      // Both values must be numbers of at least 0; --give-up-after is sent in milliseconds, so 2.5
      // becomes 2500.
      if (ParseNumber(args[++i], &value) != 0 || value < 0) {
        return context.Fail(arg + " needs a number, not " + args[i]);
      }
      if (arg == "--line") {
        request.insert("line", value);
      } else {
        request.insert("giveUpAfterMs", value * 1000);
      }
    } else if (cli::IsOptionLike(arg) || haveNumber) {
      return context.Usage(kUsage);
    } else {
      request.insert("number", QString::fromStdString(arg));
      haveNumber = true;
    }
  }
  // A call needs either a number or --withheld.
  if (!haveNumber && !request.value("withheld").toBool()) return context.Usage(kUsage);
  QJsonObject reply;
  int exitCode = 0;
  if (!Ask(context, request, &reply, &exitCode)) return exitCode;
  // The reply may hold the whole call state or only its id; the command prints whichever it got.
  if (reply.contains("state")) {
    context.out() << CallLine(reply.value("state").toObject()) << '\n';
  } else {
    context.out() << "call " << reply.value("call").toInt() << '\n';
  }
  return 0;
}

int CallCommand(cli::CommandContext& context, const std::vector<std::string>& args,
                const std::string& command) {
  QJsonObject request{{"command", QString::fromStdString(command)}};
  // Only remote-hangup takes an argument: the id of the call, at least 1.
  if (command == "remote-hangup" && args.size() == 1) {
    double call = 0;
    if (ParseNumber(args[0], &call) != 0 || call < 1) {
      return context.Fail("not a call id: " + args[0]);
    }
    request.insert("call", call);
  } else if (!args.empty()) {
    return context.Usage("orvane-phone [--device DIR] " + command +
                         (command == "remote-hangup" ? " [CALL]" : ""));
  }
  QJsonObject reply;
  int exitCode = 0;
  if (!Ask(context, request, &reply, &exitCode)) return exitCode;
  // The call's line is printed only when the reply includes it.
  if (reply.contains("call")) context.out() << CallLine(reply.value("call").toObject()) << '\n';
  return 0;
}

int AnswerCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  return CallCommand(context, args, "answer");
}
int HangupCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  return CallCommand(context, args, "hangup");
}
int RemoteHangupCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  return CallCommand(context, args, "remote-hangup");
}

int PressCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  if (args.size() != 1) return context.Usage("orvane-phone [--device DIR] press KEY");
  // The key name is checked here, before anything is sent to the phone.
  if (!device::PhoneKeyByName(args[0])) {
    return context.Fail(
        "no such key: " + args[0] +
        " (talk, end, soft1, soft2, up, down, left, right, enter, back, 0-9, *, #)");
  }
  return Simple(context, {{"command", "press"}, {"key", QString::fromStdString(args[0])}});
}

int TapCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  double x = 0, y = 0;
  if (args.size() != 2) return context.Usage("orvane-phone [--device DIR] tap X Y");
  // Both coordinates must parse as numbers; any value is sent on.
  if (ParseNumber(args[0], &x) != 0 || ParseNumber(args[1], &y) != 0) {
    return context.Fail("X and Y are screen pixels");
  }
  return Simple(context, {{"command", "tap"}, {"x", x}, {"y", y}});
}

int ForwardingCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  // Only "set busy NUMBER" sets forwarding, and the number must not be empty.
  if (args.size() == 3 && args[0] == "set" && args[1] == "busy") {
    if (args[2].empty()) return context.Fail("forwarding needs a number");
    return Simple(context,
                  {{"command", "forwarding"}, {"number", QString::fromStdString(args[2])}});
  }
  if (args.size() == 1 && args[0] == "clear") {
    // Clearing sends the same command with an empty number.
    return Simple(context, {{"command", "forwarding"}, {"number", ""}});
  }
  return context.Usage("orvane-phone [--device DIR] forwarding set busy NUMBER | clear");
}

int StatusCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  if (!args.empty()) return context.Usage("orvane-phone [--device DIR] status");
  QJsonObject s;
  int exitCode = 0;
  if (!Ask(context, {{"command", "status"}}, &s, &exitCode)) return exitCode;
  std::ostream& out = context.out();
  const QJsonArray calls = s.value("calls").toArray();
  // Prints "calls: none" when the list is empty, otherwise one indented line per call.
  out << "calls:" << (calls.isEmpty() ? " none" : "") << '\n';
  for (const QJsonValue& call : calls) out << "  " << CallLine(call.toObject()) << '\n';
  const QJsonObject radio = s.value("radio").toObject();
  out << "radio: equipment " << Text(radio.value("equipment")) << ", "
      << Text(radio.value("registration")) << ", operator " << Text(radio.value("operator"))
      << ", signal " << radio.value("signalBars").toInt() << "/5, "
      << Text(radio.value("selection")) << " selection\n";
  const std::string forwarding = Text(s.value("forwarding"));
  out << "forwarding (busy): " << (forwarding.empty() ? "none" : forwarding) << '\n';
  const QJsonObject ring = s.value("ring").toObject();
  // While the phone rings, the line shows the ringing call and its ring; the ring settings are
  // printed on their own line after it.
  if (ring.value("ringing").toBool()) {
    out << "ringing: call " << ring.value("call").toInt() << "  " << RingLine(ring) << '\n';
  } else {
    out << "ringing: no\n";
  }
  out << "ring settings: " << RingLine(s.value("ringSettings").toObject()) << '\n';
  out << "vibrator: " << (s.value("vibrator").toBool() ? "on" : "off") << '\n';
  out << "backlight: " << Text(s.value("display")) << '\n';
  return 0;
}

int WindowsCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  if (!args.empty()) return context.Usage("orvane-phone [--device DIR] windows");
  QJsonObject reply;
  int exitCode = 0;
  if (!Ask(context, {{"command", "windows"}}, &reply, &exitCode)) return exitCode;
  for (const QJsonValue& value : reply.value("windows").toArray()) {
    const QJsonObject w = value.toObject();
    const QJsonArray r = w.value("rect").toArray();
    // Windows are indented 2 spaces per depth level and handles are shown in hex. The rect is
    // taken as left, top, right, bottom and printed as position and size, so [0,26,240,320] prints
    // "0,26 240x294". std::dec restores decimal output for the numbers after the handle.
    context.out() << std::string(2 * static_cast<size_t>(w.value("depth").toInt()), ' ') << "0x"
                  << std::hex << w.value("handle").toInt() << std::dec << "  \""
                  << Text(w.value("class")) << "\"  \"" << OneLine(w.value("text")) << "\"  "
                  << r[0].toInt() << "," << r[1].toInt() << " " << r[2].toInt() - r[0].toInt()
                  << "x" << r[3].toInt() - r[1].toInt()
                  << (w.value("visible").toBool() ? "  visible" : "  hidden")
                  << (w.value("topMost").toBool() ? "  top-most" : "")
                  << (w.value("enabled").toBool() ? "" : "  disabled") << "  "
                  << Text(w.value("program")) << '\n';
  }
  return 0;
}

int ScreenshotCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  if (args.size() != 1) return context.Usage("orvane-phone [--device DIR] screenshot FILE.png");
  QJsonObject reply;
  int exitCode = 0;
  if (!Ask(context, {{"command", "screenshot"}}, &reply, &exitCode)) return exitCode;
  // The picture arrives as base64 text.
  const QByteArray png = QByteArray::fromBase64(reply.value("png").toString().toLatin1());
  QFile file(QString::fromStdString(args[0]));
  // An empty picture fails before the file is opened, so no file is created for it.
  if (png.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(png) != png.size() || !file.flush()) {
    return context.Fail("cannot write " + args[0]);
  }
  return 0;
}

int LogCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  if (!args.empty()) return context.Usage("orvane-phone [--device DIR] log");
  device::Device* device = context.OpenDevice();
  if (!device) return 1;
  QJsonObject reply;
  std::string error;
  // A running phone first writes what is under way.
  device::CallPhone(context.root(), {{"command", "flush"}}, &reply, &error);
  const auto entries = device::ReadPhoneCallLog(device->records(), device->info().Os());
  if (entries.empty()) context.out() << "no calls\n";
  for (const auto& e : entries) {
    std::string kind;
    // Only the outcome bits choose the wording; an unknown outcome prints the raw flags.
    switch (e.flags & calllogdb::kOutcomeMask) {
      case calllogdb::kMissed:
        kind = (e.flags & calllogdb::kRejectedBit) ? "missed (rejected)" : "missed";
        break;
      case calllogdb::kIncoming:
        kind = "incoming answered";
        break;
      case calllogdb::kOutgoing:
        kind = "outgoing connected";
        break;
      case calllogdb::kOutgoingNotConnected:
        kind = "outgoing not connected";
        break;
      default:
        kind = "flags " + std::to_string(e.flags);
        break;
    }
    // The duration is in whole seconds; an end time that is not after the start gives 0.
    const uint64_t seconds =
        e.endUtc > e.startUtc ? (e.endUtc - e.startUtc) / kFileTimePerSecond : 0;
    context.out() << FormatTime(FileTimeToSystemTime(device->clock().UtcToLocal(e.startUtc)))
                  << "  " << kind << "  " << (e.number.empty() ? "(withheld)" : ToUtf8(e.number))
                  << (e.name.empty() ? "" : "  " + ToUtf8(e.name))
                  << (e.label.empty() ? "" : " (" + ToUtf8(e.label) + ")") << "  " << seconds
                  << " s\n";
  }
  return 0;
}

int SmsCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  if (!args.empty()) return context.Usage("orvane-phone [--device DIR] sms");
  device::Device* device = context.OpenDevice();
  if (!device) return 1;
  QJsonObject reply;
  std::string error;
  // As in log, a running phone writes what is pending before the outbox is read; a failure here is
  // ignored.
  device::CallPhone(context.root(), {{"command", "flush"}}, &reply, &error);
  auto outbox = device::SmsOutbox::Open(
      device::DevicePaths(device->root()).SystemFolder() / "device.sqlite", &error);
  if (!outbox) return context.Fail(error);
  const auto messages = outbox->Messages();
  if (messages.empty()) context.out() << "no messages\n";
  for (const auto& m : messages) {
    context.out() << FormatTime(FileTimeToSystemTime(device->clock().UtcToLocal(m.utc))) << "  to "
                  << ToUtf8(m.recipient) << "  " << m.status << "\n  " << ToUtf8(m.text) << '\n';
  }
  return 0;
}

int SyncEndCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  if (!args.empty()) return context.Usage("orvane-phone [--device DIR] sync-end");
  device::Device* device = context.OpenDevice();
  if (!device) return 1;
  // SignalEvent returns how many programs were told, which picks "program" or "programs".
  const int signalled = device->notifications().SignalEvent(SystemEvent::SyncEnd);
  context.out() << "synchronisation end: " << signalled << " program" << (signalled == 1 ? "" : "s")
                << " told\n";
  return 0;
}

}  // namespace orvane::phone
