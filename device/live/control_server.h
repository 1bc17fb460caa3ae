// The server side of the phone's control socket (control/control_protocol.h):
// listens in the device folder, lets in only processes of the user the
// phone runs as (the peer's credentials, SO_PEERCRED), reads one JSON
// request per line and answers each with the handler's reply, in order, on
// the UI thread.
#pragma once

#include <QJsonObject>
#include <QObject>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QLocalServer;
class QLocalSocket;

namespace orvane::device {

class ControlServer : public QObject {
 public:
  // Answers the request once; callable from any thread.
  using Reply = std::function<void(QJsonObject reply)>;
  using Handler = std::function<void(const QJsonObject& request, Reply reply)>;

  explicit ControlServer(Handler handler);
  ~ControlServer() override;

  // Listens for the phone in root. False with *error when another process
  // already shows that phone, or the socket cannot be made. A socket file
  // left by a phone that ended is replaced.
  bool Listen(const std::filesystem::path& root, std::string* error);
  // Stops listening and removes the socket file.
  void Close();

 private:
  void OnConnection();
  void OnReadable(QLocalSocket* socket);
  void Answer(QLocalSocket* socket, const QJsonObject& reply);

  Handler handler_;
  std::unique_ptr<QLocalServer> server_;
};

// The user id of the process at the other end of a connected local socket;
// false when it cannot be told.
bool PeerUid(int socketDescriptor, unsigned* uid);

}  // namespace orvane::device
