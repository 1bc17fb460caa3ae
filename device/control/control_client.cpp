/*
 * Runs the client side of the phone's control channel. CallPhone connects to the local socket
 * under root, writes one request line, and reads until the reply contains a newline, then parses
 * the text before that newline into reply. A failure to connect gives NotRunning; any later
 * failure gives Failed, with a reason in *error. PhoneIsRunning and PostToPhoneClass build their
 * requests on CallPhone and count as success only an Ok call whose reply has "ok" set to true.
 */
#include "device/control/control_client.h"

#include <QElapsedTimer>
#include <QLocalSocket>

#include "device/control/control_protocol.h"

namespace orvane::device {

ControlCallResult CallPhone(const std::filesystem::path& root, const QJsonObject& request,
                            QJsonObject* reply, std::string* error, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(ControlSocketPath(root).string()));
  // The connect wait is capped at 5000 ms, whatever timeoutMs is.
  if (!socket.waitForConnected(std::min(timeoutMs, 5000))) return ControlCallResult::NotRunning;
  socket.write(ControlLine(request));
  QElapsedTimer elapsed;
  elapsed.start();
  // Writing is waited on until every byte has left, each wait allowed the whole of timeoutMs.
  while (socket.bytesToWrite() > 0) {
    if (!socket.waitForBytesWritten(timeoutMs)) {
      *error = "the phone did not take the request: " + socket.errorString().toStdString();
      return ControlCallResult::Failed;
    }
  }
  QByteArray received;
  for (;;) {
    // The reply can arrive in pieces, so reads accumulate; only the text before the first newline
    // is parsed.
    received += socket.readAll();
    const qsizetype end = received.indexOf('\n');
    if (end >= 0) {
      if (!ParseControlLine(received.left(end), reply, error)) {
        *error = "the phone answered with " + *error;
        return ControlCallResult::Failed;
      }
      return ControlCallResult::Ok;
    }
    // The length check follows the newline search, so only text that has grown past
    // kMaxControlLineBytes without a newline fails.
    if (static_cast<size_t>(received.size()) > kMaxControlLineBytes) {
      *error = "the phone's answer is too long";
      return ControlCallResult::Failed;
    }
    // The remaining time comes from the timer started before the write loop, so every read wait
    // shares what is left of timeoutMs.
    const qint64 left = timeoutMs - elapsed.elapsed();
    if (left <= 0 || !socket.waitForReadyRead(static_cast<int>(left))) {
      *error = socket.state() == QLocalSocket::ConnectedState ? "the phone did not answer in time"
                                                              : "the phone closed the connection";
      return ControlCallResult::Failed;
    }
  }
}

bool PhoneIsRunning(const std::filesystem::path& root) {
  QJsonObject request;
  request.insert("command", "ping");
  QJsonObject reply;
  std::string error;
  // A ping with a 5000 ms limit; error and reply details are dropped.
  return CallPhone(root, request, &reply, &error, 5000) == ControlCallResult::Ok &&
         reply.value("ok").toBool();
}

bool PostToPhoneClass(const std::filesystem::path& root, std::u16string_view className,
                      uint32_t message, uint64_t wParam, int64_t lParam) {
  QJsonObject request;
  request.insert("command", "post");
  request.insert("class", QString::fromStdU16String(std::u16string(className)));
  request.insert("message", static_cast<qint64>(message));
  // 64-bit parameters travel as text: JSON numbers hold 53 bits.
  request.insert("wParam", QString::number(wParam));
  request.insert("lParam", QString::number(lParam));
  QJsonObject reply;
  std::string error;
  // Called without a timeout, so CallPhone's default applies.
  return CallPhone(root, request, &reply, &error) == ControlCallResult::Ok &&
         reply.value("ok").toBool();
}

}  // namespace orvane::device
