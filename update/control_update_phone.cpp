/*
 * Answers the update program's questions about the phone by calling the phone's control socket
 * under the device root. A window list plus a ping give the main program's window and process,
 * posts go by class through the socket, and messages go to standard output.
 */
#include "update/control_update_phone.h"

#include <QJsonArray>
#include <QJsonObject>
#include <iostream>

#include "base/ascii.h"
#include "base/text.h"
#include "device/control/control_client.h"

namespace orvane {

std::optional<MainProgramWindow> ControlUpdatePhone::FindWindow(std::u16string_view className) {
  QJsonObject windows, ping;
  std::string error;
  if (device::CallPhone(root_, QJsonObject{{"command", "windows"}}, &windows, &error, 10'000) !=
          device::ControlCallResult::Ok ||
      !windows.value("ok").toBool()) {
    return std::nullopt;
  }
  for (const QJsonValue& item : windows.value("windows").toArray()) {
    const QJsonObject window = item.toObject();
    // Only top-level windows whose class matches, ignoring case, are considered; the first such
    // window decides the result.
    if (window.value("parent").toInteger() != 0 ||
        !EqualsIgnoreCase(window.value("class").toString().toStdU16String(), className)) {
      continue;
    }
    // Every window of the phone belongs to the process that shows it.
    if (device::CallPhone(root_, QJsonObject{{"command", "ping"}}, &ping, &error, 10'000) !=
            device::ControlCallResult::Ok ||
        !ping.value("ok").toBool() || ping.value("pid").toInteger() <= 0) {
      // A failed ping, or a pid of 0 or less, gives no window even though one matched.
      return std::nullopt;
    }
    MainProgramWindow found;
    // The process id comes from the ping; the executable comes from the window entry.
    found.processId = static_cast<uint32_t>(ping.value("pid").toInteger());
    found.executable = window.value("program").toString().toStdU16String();
    return found;
  }
  return std::nullopt;
}

bool ControlUpdatePhone::PostToClass(std::u16string_view className, uint32_t message,
                                     uint64_t wParam, int64_t lParam) {
  return device::PostToPhoneClass(root_, className, message, wParam, lParam);
}

void ControlUpdatePhone::ShowMessage(std::u16string_view text, std::u16string_view caption) {
  std::cout << "freshgate: " << ToUtf8(caption) << ": " << ToUtf8(text) << std::endl;
}

}  // namespace orvane
