// The live phone's control socket: one local socket per phone, in the
// device folder, that the process showing the phone listens on. Other
// processes of the same user (orvane-phone, a second start of the program,
// the update program) send it requests, one JSON object per line, and read
// one JSON object per line back:
//
//   {"command": "ring", "number": "13800138000"}
//   {"ok": true, "call": 3}
//   {"ok": false, "error": "no call is ringing"}
//
// The commands and their fields are listed in live/control_commands.h of
// the phone that answers them.
#pragma once

#include <QJsonObject>
#include <cstddef>
#include <filesystem>
#include <string>

namespace orvane::device {

// Where the phone in the device folder listens.
std::filesystem::path ControlSocketPath(const std::filesystem::path& root);

// A request or reply line longer than this is refused (a screenshot of a
// large screen fits).
inline constexpr size_t kMaxControlLineBytes = 16u << 20;

// The reply to a request that failed.
QJsonObject ControlError(const std::string& message);
// A reply with ok set.
QJsonObject ControlOk(QJsonObject fields = {});

// One JSON object as one line (compact, ending in a line feed).
QByteArray ControlLine(const QJsonObject& object);
// Parses a line (without its line feed); false with *error for anything
// that is not one JSON object.
bool ParseControlLine(const QByteArray& line, QJsonObject* object, std::string* error);

}  // namespace orvane::device
