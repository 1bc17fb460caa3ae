/*
 * Answers the requests of the live phone's control socket, turning the phone's network, radio,
 * ring and window state into JSON and acting for the client the way the user would. HandleRequest
 * gives screen requests to HandleScreenRequest first, then checks each remaining command's fields
 * and replies at once on bad input. Key presses and taps are queued with the window manager and
 * answered through afterInput, once the phone has taken them. Network-side changes are answered
 * through AnswerAfterFlush, and their replies read the call's state only at that point.
 * PhoneKeyByName is shared with the header's key list, and the JSON builders are shared by Status
 * and the per-command replies.
 */
#include "device/live/control_commands.h"

#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QTimer>

#include "base/text.h"
#include "device/control/remote_telephony.h"
#include "device/live/live_phone.h"

namespace orvane::device {
namespace {

// One entry of the press-key table: a key's request name and the virtual key code queued for it.
struct KeyName {
  std::string_view name;
  uint8_t vk;
};
// Digits are not listed here, because PhoneKeyByName turns '0' to '9' into key codes itself.
constexpr KeyName kKeyNames[] = {
    {"talk", wm::kVkTalk},   {"end", wm::kVkEnd},     {"soft1", wm::kVkSoft1},
    {"soft2", wm::kVkSoft2}, {"up", wm::kVkUp},       {"down", wm::kVkDown},
    {"left", wm::kVkLeft},   {"right", wm::kVkRight}, {"enter", wm::kVkReturn},
    {"back", wm::kVkBack},   {"*", wm::kVkStar},      {"#", wm::kVkPound},
};

// Copies the view into a std::u16string, since fromStdU16String takes an owned string.
QString Q(std::u16string_view text) {
  return QString::fromStdU16String(std::u16string(text));
}

// The final return covers a value outside the listed enumerators, so the JSON never gets a null
// text.
const char* EquipmentName(EquipmentState state) {
  switch (state) {
    case EquipmentState::Unknown:
      return "unknown";
    case EquipmentState::Minimum:
      return "minimum";
    case EquipmentState::RxOnly:
      return "receive only";
    case EquipmentState::TxOnly:
      return "transmit only";
    case EquipmentState::NoRx:
      return "no receive";
    case EquipmentState::Full:
      return "full";
  }
  return "unknown";
}

// No value at all is shown as "unknown", the same text as a value outside the enumerators.
const char* DisplayName(std::optional<DisplayPowerState> state) {
  if (!state) return "unknown";
  switch (*state) {
    case DisplayPowerState::On:
      return "on";
    case DisplayPowerState::StandBy:
      return "stand-by";
    case DisplayPowerState::Suspend:
      return "suspend";
    case DisplayPowerState::Off:
      return "off";
  }
  return "unknown";
}

// vibrate and audible come from the settings' own methods, not from fields, so a client sees what
// the phone would do.
QJsonObject RingJson(const RingSettings& settings) {
  QJsonObject ring;
  ring.insert("sound", Q(settings.sound));
  ring.insert("script", Q(settings.script));
  ring.insert("volume", static_cast<qint64>(settings.volume));
  ring.insert("vibrate", settings.vibrates());
  ring.insert("audible", settings.audible());
  return ring;
}

// talkSeconds drops the part of a second, so 2999 ms of talk shows as 2. Passing now lets every
// call in one listing be timed from the same instant.
QJsonObject CallJson(const CallSnapshot& call, FileTime now) {
  QJsonObject json;
  json.insert("id", static_cast<qint64>(call.id));
  json.insert("line", static_cast<qint64>(call.line));
  json.insert("direction", call.direction() == CallDirection::Incoming ? "incoming" : "outgoing");
  json.insert("number", Q(call.number));
  json.insert("withheld", call.withheld);
  json.insert("state", CallPhaseName(call.phase()));
  json.insert("hears", CallerHearsText(call.state.hears));
  json.insert("forwardedTo", Q(call.state.forwardedTo));
  json.insert("end", CallEndText(call.state.end));
  json.insert("answered", call.state.answered);
  json.insert("talkSeconds", static_cast<qint64>(call.TalkMs(now) / 1000));
  return json;
}

// A 64-bit parameter sent as text (or, by a simple client, as a number).
std::optional<int64_t> Parameter(const QJsonValue& value) {
  // A missing parameter counts as 0, and a number is cut to a whole value. Text is parsed with
  // base 0, so "0x10" gives 16 and "010" gives 8. Signed parsing is tried first and unsigned
  // parsing second, so "0xFFFFFFFFFFFFFFFF" is too large for qlonglong and wraps to -1. A value
  // whose text is no number, a non-string included, gives nullopt.
  if (value.isUndefined()) return 0;
  if (value.isDouble()) return static_cast<int64_t>(value.toDouble());
  bool ok = false;
  const qlonglong parsed = value.toString().toLongLong(&ok, 0);
  if (ok) return parsed;
  const qulonglong unsignedValue = value.toString().toULongLong(&ok, 0);
  if (ok) return static_cast<int64_t>(unsignedValue);
  return std::nullopt;
}

// Turns each network result into a reason that the remote-hangup reply puts after the call id.
const char* NetworkResultText(NetworkResult result) {
  switch (result) {
    case NetworkResult::Ok:
      return "done";
    case NetworkResult::NoSuchCall:
      return "no such call";
    case NetworkResult::InvalidState:
      return "the call cannot do that now";
    case NetworkResult::InvalidArgument:
      return "invalid argument";
    case NetworkResult::NoService:
      return "no service";
    case NetworkResult::Failed:
      return "refused by the network";
  }
  return "failed";
}

// The call the user would act on: one that rings, else one in progress.
CallId CallInProgress(const NetworkStatus& status) {
  // The first ringing call wins outright. Otherwise the choice is the last Connected call, or,
  // when none is connected, the first other call that has not ended. For example, held call 3
  // followed by connected call 5 gives 5. When nothing is left the result is 0, and callers treat
  // 0 as "no call".
  CallId ringing = 0, other = 0;
  for (const CallSnapshot& call : status.calls) {
    if (call.ended()) continue;
    if (call.phase() == CallPhase::Offering || call.phase() == CallPhase::Waiting) {
      if (ringing == 0) ringing = call.id;
    } else if (other == 0 || call.phase() == CallPhase::Connected) {
      other = call.id;
    }
  }
  return ringing != 0 ? ringing : other;
}

}  // namespace

std::optional<uint8_t> PhoneKeyByName(std::string_view name) {
  // A single digit uses its own character code as the key, so "7" gives 55. Any other name must
  // match the table exactly, case included.
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return static_cast<uint8_t>(name[0]);
  for (const KeyName& key : kKeyNames) {
    if (key.name == name) return key.vk;
  }
  return std::nullopt;
}

// Builds the whole status from one Status() snapshot, so calls, radio and ring all agree on the
// moment they describe.
QJsonObject LivePhone::Status() {
  const PhoneStatus status = services_->Status();
  QJsonObject json;
  QJsonArray calls;
  for (const CallSnapshot& call : status.network.calls) {
    calls.append(CallJson(call, status.network.nowUtc));
  }
  json.insert("calls", calls);
  const RadioStatus& radio = status.network.radio;
  QJsonObject radioJson;
  radioJson.insert("equipment", EquipmentName(radio.equipment));
  radioJson.insert("registration", RegistrationName(radio.registration));
  radioJson.insert("operator", Q(radio.network.longName));
  radioJson.insert("signalBars", radio.signalBars);
  radioJson.insert("selection",
                   radio.selection == RegisterMode::Automatic ? "automatic" : "manual");
  json.insert("radio", radioJson);
  json.insert("forwarding", Q(radio.busyForwarding));
  // While the phone rings, "ring" shows the settings the ringing call uses, and "ringSettings"
  // still shows the phone's configured ones. The two differ only during a ring.
  QJsonObject ring = RingJson(status.ring.ringing ? status.ring.settings : status.ringSettings);
  ring.insert("ringing", status.ring.ringing);
  if (status.ring.ringing) ring.insert("call", static_cast<qint64>(status.ring.call));
  json.insert("ring", ring);
  json.insert("ringSettings", RingJson(status.ringSettings));
  json.insert("vibrator", status.vibratorOn);
  json.insert("display", DisplayName(status.display));
  return ControlOk(json);
}

// Lists each window of ListWindows with its program resolved through ProgramOf. It replies at
// once, without waiting for queued input.
QJsonObject LivePhone::Windows() {
  WindowManager& manager = screen_->windowManager();
  QJsonArray windows;
  for (const WindowInfo& info : manager.ListWindows()) {
    QJsonObject window;
    window.insert("handle", static_cast<qint64>(info.handle));
    window.insert("parent", static_cast<qint64>(info.parent));
    window.insert("owner", static_cast<qint64>(info.owner));
    window.insert("depth", info.depth);
    window.insert("class", Q(info.className));
    window.insert("text", Q(info.text));
    window.insert("program", Q(manager.ProgramName(manager.ProgramOf(info.handle))));
    window.insert("rect", QJsonArray{info.screenRect.left, info.screenRect.top,
                                     info.screenRect.right, info.screenRect.bottom});
    window.insert("visible", info.visible);
    window.insert("enabled", info.enabled);
    window.insert("topMost", info.topMost);
    window.insert("style", static_cast<qint64>(info.style));
    window.insert("exStyle", static_cast<qint64>(info.exStyle));
    windows.append(window);
  }
  return ControlOk({{"windows", windows}});
}

// The PNG is encoded into memory and then sent as base64. Base64 is plain ASCII, so reading it as
// Latin-1 loses nothing.
QJsonObject LivePhone::Screenshot() {
  const QImage image = screen_->Screenshot();
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (image.isNull() || !image.save(&buffer, "PNG")) {
    return ControlError("the screen cannot be copied");
  }
  return ControlOk({{"png", QString::fromLatin1(png.toBase64())}});
}

void LivePhone::HandleRequest(const QJsonObject& request, ControlServer::Reply reply) {
  const std::string command = request.value("command").toString().toStdString();
  Network& network = services_->network();
  WindowManager& manager = screen_->windowManager();
  // Input is queued like the user's own and answered once the phone has
  // taken it: a key that opens a menu or a modal window is answered while
  // that is up. Nothing here runs the input itself, so no nested event loop
  // ever runs inside the socket's handler.
  const auto afterInput = [this, &manager](ControlServer::Reply reply,
                                           std::function<QJsonObject()> make) {
    // The answer is built only after the queued input has been handled and then flushed, so the
    // reply sees the key's effects.
    manager.AfterQueuedInput([this, reply = std::move(reply), make = std::move(make)]() mutable {
      AnswerAfterFlush(std::move(reply), std::move(make));
    });
  };

  // Screen requests are tried before the commands below, so a name taken by HandleScreenRequest
  // never reaches this chain.
  if (HandleScreenRequest(command, request, reply)) return;
  if (command == "ping") {
    reply(ControlOk({{"pid", static_cast<qint64>(getpid())}}));
  } else if (command == "flush") {
    AnswerAfterFlush(std::move(reply), [] { return ControlOk(); });
  } else if (command == "ring") {
    Network::IncomingCall call;
    call.number = request.value("number").toString().toStdU16String();
    call.withheld = request.value("withheld").toBool();
    const double line = request.value("line").toDouble(0);
    const double giveUp = request.value("giveUpAfterMs").toDouble(30'000);
    // Rejects negative lines, lines past the last one, and fractions: 1.5 casts to 1, which
    // differs from 1.5.
    if (line < 0 || line >= network.LineCount() || line != static_cast<uint32_t>(line)) {
      reply(ControlError("the phone has no line " + std::to_string(static_cast<int64_t>(line)) +
                         " (it has " + std::to_string(network.LineCount()) + ")"));
      return;
    }
    // The patience must lie between 1 ms and 86 400 000 ms, which is 24 hours.
    if (!(giveUp >= 1 && giveUp <= 24.0 * 3600 * 1000)) {
      reply(ControlError("the caller's patience must lie between 1 ms and 24 hours"));
      return;
    }
    call.line = static_cast<uint32_t>(line);
    call.giveUpAfterMs = static_cast<uint32_t>(giveUp);
    std::string error;
    // An id of 0 means the network refused the call, and the reason is then in error.
    const CallId id = network.Ring(call, &error);
    if (id == 0) {
      reply(ControlError(error));
      return;
    }
    // The snapshot is read after the flush and may be missing, in which case only the id is sent.
    AnswerAfterFlush(std::move(reply), [this, id] {
      const auto snap = services_->network().FindCall(id);
      QJsonObject json{{"call", static_cast<qint64>(id)}};
      if (snap) json.insert("state", CallJson(*snap, services_->network().clock().NowUtc()));
      return ControlOk(json);
    });
  } else if (command == "answer" || command == "hangup") {
    const bool answer = command == "answer";
    // Answer acts on the ringing call, while hangup uses the same choice as CallInProgress. The
    // check on the ids happens before any key is queued.
    const CallId call = answer ? network.RingingCall() : CallInProgress(network.Status());
    if (call == 0) {
      reply(ControlError(answer ? "no call is ringing" : "no call is in progress"));
      return;
    }
    // The Talk or End key goes through input like the user's own press, and success is judged
    // afterwards from the call's phase. An answered call must be Connected, and a hung-up call
    // must have ended.
    manager.QueueKey(answer ? wm::kVkTalk : wm::kVkEnd);
    afterInput(std::move(reply), [this, call, answer] {
      const auto snap = services_->network().FindCall(call);
      const bool done = snap && (answer ? snap->phase() == CallPhase::Connected : snap->ended());
      if (!done) {
        return ControlError(answer ? "the phone did not answer the call"
                                   : "the phone did not end the call");
      }
      return ControlOk({{"call", CallJson(*snap, services_->network().clock().NowUtc())}});
    });
  } else if (command == "remote-hangup") {
    // A missing call, or one of 0 or less, falls back to the call in progress, and a fractional id
    // is cut to a whole number.
    const double asked = request.value("call").toDouble(0);
    const CallId call = asked > 0 ? static_cast<CallId>(asked) : CallInProgress(network.Status());
    if (call == 0) {
      reply(ControlError("no call is in progress"));
      return;
    }
    // The other side hangs up directly in the network model, with no key queued, so only the flush
    // is waited for.
    const NetworkResult result = network.RemoteHangup(call);
    if (result != NetworkResult::Ok) {
      reply(ControlError(std::string("call ") + std::to_string(call) + ": " +
                         NetworkResultText(result)));
      return;
    }
    AnswerAfterFlush(std::move(reply), [this, call] {
      const auto snap = services_->network().FindCall(call);
      QJsonObject json;
      if (snap) json.insert("call", CallJson(*snap, services_->network().clock().NowUtc()));
      return ControlOk(json);
    });
  } else if (command == "press") {
    // An unknown key name is refused before anything is queued.
    const auto vk = PhoneKeyByName(request.value("key").toString().toStdString());
    if (!vk) {
      reply(ControlError("no such key: " + request.value("key").toString().toStdString()));
      return;
    }
    manager.QueueKey(*vk);
    afterInput(std::move(reply), [] { return ControlOk(); });
  } else if (command == "tap") {
    // Missing coordinates default to -1, so they fail the bounds check below. Coordinates that
    // pass are cut to whole pixels.
    const double x = request.value("x").toDouble(-1), y = request.value("y").toDouble(-1);
    if (x < 0 || y < 0 || x >= manager.ScreenWidth() || y >= manager.ScreenHeight()) {
      reply(ControlError("the point lies outside the screen (" +
                         std::to_string(manager.ScreenWidth()) + " x " +
                         std::to_string(manager.ScreenHeight()) + ")"));
      return;
    }
    manager.QueueTap({static_cast<int32_t>(x), static_cast<int32_t>(y)});
    afterInput(std::move(reply), [] { return ControlOk(); });
  } else if (command == "close") {
    // Answered before: the program that shows the phone may end at once.
    reply(ControlOk());
    // The close runs on a later event-loop turn, after the reply has been written. Because the
    // frame is the timer's context, a frame that is already destroyed is never touched.
    QTimer::singleShot(0, &screen_->frame(), [frame = &screen_->frame()] { frame->close(); });
  } else if (command == "forwarding") {
    // An empty number is passed to SetBusyForwarding like any other, and it alone decides whether
    // the number is taken.
    const std::u16string number = request.value("number").toString().toStdU16String();
    if (!network.SetBusyForwarding(number)) {
      reply(ControlError("not a number a call can be forwarded to: " + ToUtf8(number)));
      return;
    }
    AnswerAfterFlush(std::move(reply), [] { return ControlOk(); });
  } else if (command == "status") {
    // Built after the flush, so the status includes the effects of earlier requests.
    AnswerAfterFlush(std::move(reply), [this] { return Status(); });
  } else if (command == "windows") {
    reply(Windows());
  } else if (command == "line-devices") {
    const TelephonyService& telephony = services_->telephony();
    std::vector<LineDeviceInfo> devices;
    // Gives one entry per device index from 0 to DeviceCount() - 1. A device with no name gets an
    // empty one, and every device reports the same version range and equipment.
    for (uint32_t device = 0; device < telephony.DeviceCount(); ++device) {
      devices.push_back({telephony.LineName(device).value_or(u""), kLowestLineApiVersion,
                         kHighestLineApiVersion, telephony.equipment()});
    }
    reply(ControlOk({{"lines", LineDevicesToJson(devices)}}));
  } else if (command == "screenshot") {
    // Taken after queued input but without a flush, so the picture shows keys and taps already
    // handled.
    manager.AfterQueuedInput([this, reply] { reply(Screenshot()); });
  } else if (command == "post") {
    const std::u16string cls = request.value("class").toString().toStdU16String();
    const double message = request.value("message").toDouble(-1);
    const auto wParam = Parameter(request.value("wParam"));
    const auto lParam = Parameter(request.value("lParam"));
    // The message must fit 32 bits, and wParam is passed on as its 64-bit pattern, so -1 becomes
    // all ones.
    if (cls.empty() || message < 0 || message > 0xFFFFFFFF || !wParam || !lParam) {
      reply(ControlError("post needs a class, a message and two integer parameters"));
      return;
    }
    if (!manager.PostToClass(cls, static_cast<uint32_t>(message), static_cast<uint64_t>(*wParam),
                             *lParam)) {
      reply(ControlError("no window of class " + ToUtf8(cls) + " on the phone"));
      return;
    }
    reply(ControlOk());
  } else {
    // An empty command and an unknown one get different errors, so a client can tell a missing
    // field from a typo.
    reply(ControlError(command.empty() ? "a request needs a command"
                                       : "no such command: " + command));
  }
}

}  // namespace orvane::device
