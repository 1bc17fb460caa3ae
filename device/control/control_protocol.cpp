/*
 * Builds and reads the control socket's lines. Replies carry an "ok" flag, plus an "error" text
 * when they fail. Each message travels as one compact JSON object ended by a line feed, and
 * ParseControlLine reverses this once the feed is stripped.
 */
#include "device/control/control_protocol.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace orvane::device {

std::filesystem::path ControlSocketPath(const std::filesystem::path& root) {
  return root / ".device" / "phone.socket";
}

QJsonObject ControlError(const std::string& message) {
  QJsonObject reply;
  reply.insert("ok", false);
  reply.insert("error", QString::fromStdString(message));
  return reply;
}

QJsonObject ControlOk(QJsonObject fields) {
  fields.insert("ok", true);
  return fields;
}

QByteArray ControlLine(const QJsonObject& object) {
  // Compact output has no line feeds inside it, so the appended one is the only line end.
  QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact);
  line.append('\n');
  return line;
}

bool ParseControlLine(const QByteArray& line, QJsonObject* object, std::string* error) {
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    *error = "not JSON: " + parseError.errorString().toStdString();
    return false;
  }
  if (!document.isObject()) {
    *error = "not a JSON object";
    return false;
  }
  *object = document.object();
  return true;
}

}  // namespace orvane::device
