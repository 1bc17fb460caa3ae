// The control socket's requests that read and drive what the screen shows:
// a window's controls, the open menu and message boxes. Like keys, every
// action is queued behind the input before it and answered once taken.
//
//   controls [window]                    -> window, class, title, controls
//   set-text id text [window]            types a text into an edit
//   check id checked [window]            ticks or clears a box
//   choose id entry [window]             chooses a combo box's or list's entry (text or index)
//   press-control id [window]            presses a button
//   menu                                 -> items of the open menu (depth 0 its own)
//   choose-menu item                     chooses an item of the open menu or a sub-menu
//   message-box                          -> the latest open message box
//   answer-box answer                    ok, cancel, yes or no
//
// window: a handle, a window class or a title (the foreground window when
// left out).
#include <QJsonArray>
#include <memory>

#include "base/text.h"
#include "device/live/live_phone.h"
#include "device/screen/control_inspector.h"

namespace orvane::device {
namespace {

QString Q(const std::u16string& text) {
  return QString::fromStdU16String(text);
}

QJsonObject ControlJson(const ControlState& control) {
  QJsonObject json{{"id", static_cast<qint64>(control.id)},
                   {"kind", QString::fromStdString(control.kind)},
                   {"label", Q(control.label)},
                   {"text", Q(control.text)},
                   {"enabled", control.enabled},
                   {"visible", control.visible},
                   {"focused", control.focused}};
  if (control.checkable) json.insert("checked", control.checked);
  if (control.kind == "combo" || control.kind == "list" || !control.rows.empty()) {
    json.insert("current", control.current);
    QJsonArray rows;
    for (const std::u16string& row : control.rows) rows.append(Q(row));
    json.insert("rows", rows);
  }
  return json;
}

constexpr struct {
  const char* name;
  int answer;
} kAnswers[] = {
    {"ok", kAnswerOk}, {"cancel", kAnswerCancel}, {"yes", kAnswerYes}, {"no", kAnswerNo}};

// A control id of a request: a positive whole number.
std::optional<uint32_t> ControlId(const QJsonValue& value) {
  if (!value.isDouble()) return std::nullopt;
  const double id = value.toDouble();
  if (id < 1 || id > 0xFFFF || id != static_cast<uint32_t>(id)) return std::nullopt;
  return static_cast<uint32_t>(id);
}

}  // namespace

WindowHandle LivePhone::RequestedWindow(const QJsonValue& value, std::string* error) {
  WindowManager& manager = screen_->windowManager();
  if (value.isUndefined() || value.isNull() || value.toString().isEmpty()) {
    const WindowHandle foreground = manager.Foreground();
    if (foreground == kNoWindow) *error = "no window is in the foreground";
    return foreground;
  }
  const QString name = value.toString();
  bool isNumber = false;
  const qulonglong handle = name.toULongLong(&isNumber, 0);
  if (isNumber && handle <= 0xFFFFFFFF && manager.IsWindow(static_cast<WindowHandle>(handle))) {
    return static_cast<WindowHandle>(handle);
  }
  if (WindowHandle byClass = manager.FindWindow(name.toStdU16String(), std::nullopt)) {
    return byClass;
  }
  for (const WindowInfo& info : manager.ListWindows()) {
    if (info.depth == 0 && info.text == name.toStdU16String()) return info.handle;
  }
  *error = "no window " + name.toStdString() + " on the phone";
  return kNoWindow;
}

bool LivePhone::HandleScreenRequest(const std::string& command, const QJsonObject& request,
                                    const ControlServer::Reply& reply) {
  WindowManager& manager = screen_->windowManager();
  ScreenShell& shell = screen_->shell();
  // Acts on a control of the requested window in the queue's turn; the
  // answer is queued right behind, so an action that opens a modal window
  // is answered while it is up.
  const auto act = [this, &manager, request,
                    reply](std::function<std::string(QWidget * window, uint32_t id)> action) {
    const std::optional<uint32_t> id = ControlId(request.value("id"));
    if (!id) {
      reply(ControlError("a control id is a whole number from 1 to 65535"));
      return;
    }
    auto outcome = std::make_shared<std::string>();
    manager.AfterQueuedInput([this, &manager, request, id, action, outcome] {
      std::string error;
      const WindowHandle window = RequestedWindow(request.value("window"), &error);
      QWidget* widget = window != kNoWindow ? manager.Widget(window) : nullptr;
      if (!widget) {
        *outcome = error.empty() ? "the window shows nothing of its own" : error;
        return;
      }
      // The outcome is known before an action that opens a modal window
      // runs its loop.
      *outcome = action(widget, *id);
    });
    manager.AfterQueuedInput(
        [reply, outcome] { reply(outcome->empty() ? ControlOk() : ControlError(*outcome)); });
  };

  if (command == "controls") {
    manager.AfterQueuedInput([this, &manager, request, reply] {
      std::string error;
      const WindowHandle window = RequestedWindow(request.value("window"), &error);
      if (window == kNoWindow) {
        reply(ControlError(error));
        return;
      }
      QJsonArray controls;
      for (const ControlState& control : InspectControls(manager.Widget(window))) {
        controls.append(ControlJson(control));
      }
      reply(ControlOk({{"window", static_cast<qint64>(window)},
                       {"class", Q(manager.ClassName(window))},
                       {"title", Q(manager.Text(window))},
                       {"controls", controls}}));
    });
  } else if (command == "set-text") {
    if (!request.value("text").isString()) {
      reply(ControlError("set-text needs a text"));
      return true;
    }
    const std::u16string text = request.value("text").toString().toStdU16String();
    act([text](QWidget* window, uint32_t id) { return SetControlText(window, id, text); });
  } else if (command == "check") {
    if (!request.value("checked").isBool()) {
      reply(ControlError("check needs checked: true or false"));
      return true;
    }
    const bool checked = request.value("checked").toBool();
    act([checked](QWidget* window, uint32_t id) { return CheckControl(window, id, checked); });
  } else if (command == "choose") {
    if (!request.value("entry").isString()) {
      reply(ControlError("choose needs an entry (its text or index)"));
      return true;
    }
    const std::u16string entry = request.value("entry").toString().toStdU16String();
    act([entry](QWidget* window, uint32_t id) { return ChooseEntry(window, id, entry); });
  } else if (command == "press-control") {
    act([](QWidget* window, uint32_t id) { return PressControl(window, id); });
  } else if (command == "menu") {
    manager.AfterQueuedInput([&shell, reply] {
      const std::vector<TrackedMenuItem> items = shell.popups().TrackedItems();
      if (items.empty()) {
        reply(ControlError("no menu is open"));
        return;
      }
      QJsonArray json;
      for (const TrackedMenuItem& entry : items) {
        json.append(QJsonObject{{"command", static_cast<qint64>(entry.item.command)},
                                {"text", Q(entry.item.text)},
                                {"separator", entry.item.separator},
                                {"checked", entry.item.checked},
                                {"grayed", entry.item.grayed},
                                {"submenu", entry.item.submenu != 0},
                                {"depth", entry.depth}});
      }
      reply(ControlOk({{"items", json}}));
    });
  } else if (command == "choose-menu") {
    const std::optional<uint32_t> commandId = ControlId(request.value("item"));
    if (!commandId) {
      reply(ControlError("choose-menu needs a command id from 1 to 65535"));
      return true;
    }
    auto outcome = std::make_shared<std::string>();
    manager.AfterQueuedInput([&shell, commandId, outcome] {
      if (!shell.popups().Choose(*commandId, outcome.get()) && outcome->empty()) {
        *outcome = "the menu item cannot be chosen";
      }
    });
    manager.AfterQueuedInput(
        [reply, outcome] { reply(outcome->empty() ? ControlOk() : ControlError(*outcome)); });
  } else if (command == "message-box") {
    manager.AfterQueuedInput([&shell, reply] {
      const std::vector<MessageBoxState> boxes = shell.messageBoxes().Open();
      if (boxes.empty()) {
        reply(ControlError("no message box is open"));
        return;
      }
      const MessageBoxState& box = boxes.front();
      QJsonArray buttons;
      for (const auto& [answer, text] : box.buttons) {
        for (const auto& known : kAnswers) {
          if (known.answer == answer) buttons.append(QString::fromLatin1(known.name));
        }
      }
      reply(ControlOk({{"window", static_cast<qint64>(box.window)},
                       {"caption", Q(box.caption)},
                       {"text", Q(box.text)},
                       {"buttons", buttons}}));
    });
  } else if (command == "answer-box") {
    const QString name = request.value("answer").toString();
    int answer = 0;
    for (const auto& known : kAnswers) {
      if (name == QLatin1String(known.name)) answer = known.answer;
    }
    if (answer == 0) {
      reply(ControlError("answer-box takes ok, cancel, yes or no"));
      return true;
    }
    auto outcome = std::make_shared<std::string>();
    manager.AfterQueuedInput([&shell, answer, name, outcome] {
      const std::vector<MessageBoxState> boxes = shell.messageBoxes().Open();
      if (boxes.empty()) {
        *outcome = "no message box is open";
      } else if (!shell.messageBoxes().Answer(boxes.front().window, answer)) {
        *outcome = "the message box has no " + name.toStdString() + " button";
      }
    });
    // The answer is a posted command: answered once the box has taken it.
    manager.AfterQueuedInput(
        [reply, outcome] { reply(outcome->empty() ? ControlOk() : ControlError(*outcome)); });
  } else {
    return false;
  }
  return true;
}

}  // namespace orvane::device
