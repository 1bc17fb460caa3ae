/*
 * Serves the phone's control socket on a local socket in the device folder and accepts only
 * connections from the same user id. Each connection sends newline-ended JSON requests, and they
 * are handled one at a time. A busy flag on the socket stops reading until the handler's reply
 * comes back on the UI thread and Answer writes it, after which any requests still buffered are
 * read.
 */
#include "device/live/control_server.h"

#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include "base/log.h"
#include "device/control/control_client.h"
#include "device/control/control_protocol.h"
#include "device/screen/object_thread_post.h"

namespace orvane::device {

// SO_PEERCRED gives the connecting process's credentials. A failed call, or a reply of the wrong
// size, counts as unknown.
bool PeerUid(int socketDescriptor, unsigned* uid) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
      size != sizeof credentials) {
    return false;
  }
  *uid = credentials.uid;
  return true;
}

ControlServer::ControlServer(Handler handler) : handler_(std::move(handler)) {}

ControlServer::~ControlServer() {
  Close();
}

bool ControlServer::Listen(const std::filesystem::path& root, std::string* error) {
  const std::filesystem::path path = ControlSocketPath(root);
  // sun_path also holds the closing NUL, so the path must be strictly shorter than the field.
  if (path.string().size() >= sizeof(sockaddr_un::sun_path)) {
    *error =
        "the device folder's path is too long for the phone's control socket: " + path.string();
    return false;
  }
  // This check comes before removeServer below, so a running phone's socket file is not deleted
  // from under it.
  if (PhoneIsRunning(root)) {
    *error = "the phone in " + root.string() + " is already running";
    return false;
  }
  const QString name = QString::fromStdString(path.string());
  QLocalServer::removeServer(name);  // a socket file left behind by a phone that ended
  server_ = std::make_unique<QLocalServer>();
  // Limits the socket file's permissions to the user, and OnConnection also checks the peer's uid.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name)) {
    *error = "cannot listen on " + path.string() + ": " + server_->errorString().toStdString();
    server_.reset();
    return false;
  }
  QObject::connect(server_.get(), &QLocalServer::newConnection, this, [this] { OnConnection(); });
  return true;
}

// The name is read before the server is destroyed, because the socket file is removed afterwards.
// A second call does nothing.
void ControlServer::Close() {
  if (!server_) return;
  const QString name = server_->fullServerName();
  server_->close();
  server_.reset();
  QLocalServer::removeServer(name);
}

void ControlServer::OnConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    unsigned uid = 0;
    // A connection whose peer cannot be identified is refused, just like one from another user.
    if (!PeerUid(static_cast<int>(socket->socketDescriptor()), &uid) || uid != getuid()) {
      LogDebug("orvane.live", "control socket: refused a connection of another user");
      socket->abort();
      socket->deleteLater();
      continue;
    }
    QObject::connect(socket, &QLocalSocket::readyRead, this,
                     [this, socket] { OnReadable(socket); });
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Data may have arrived before readyRead was connected, so it is read here.
    if (socket->bytesAvailable() > 0) OnReadable(socket);
  }
}

// A connection waits for the answer to its request before the next one is read.
constexpr char kBusyProperty[] = "orvaneBusy";

void ControlServer::OnReadable(QLocalSocket* socket) {
  while (!socket->property(kBusyProperty).toBool() && socket->canReadLine()) {
    // A line that has no newline within the limit is too long, and the connection is closed after
    // the error is sent.
    const QByteArray line = socket->readLine(static_cast<qint64>(kMaxControlLineBytes) + 1);
    if (!line.endsWith('\n')) {
      socket->write(ControlLine(ControlError("request too long")));
      socket->disconnectFromServer();
      return;
    }
    QJsonObject request;
    std::string error;
    // A line that cannot be parsed is answered with an error, and reading goes on with the next
    // line.
    if (!ParseControlLine(line.chopped(1), &request, &error)) {
      socket->write(ControlLine(ControlError(error)));
      continue;
    }
    // The busy flag is set before the handler runs, which ends this loop until Answer clears it.
    socket->setProperty(kBusyProperty, true);
    QPointer<QLocalSocket> target(socket);
    QPointer<ControlServer> self(this);
    handler_(request, [self, target](QJsonObject reply) {
      // Back on the UI thread, whichever thread answered.
      PostToObjectThread(QCoreApplication::instance(), [self, target, reply] {
        if (self && target) self->Answer(target, reply);
      });
    });
    // A handler only queues work, but a client that went away meanwhile is
    // never touched again.
    if (!self || !target) return;
  }
  // A partial line over the limit closes the connection, so a client cannot make the buffer grow
  // without a newline.
  if (!socket->property(kBusyProperty).toBool() &&
      static_cast<size_t>(socket->bytesAvailable()) > kMaxControlLineBytes) {
    socket->write(ControlLine(ControlError("request too long")));
    socket->disconnectFromServer();
  }
}

// Clears the busy flag and then resumes reading requests that arrived while this one was handled.
void ControlServer::Answer(QLocalSocket* socket, const QJsonObject& reply) {
  socket->write(ControlLine(reply));
  socket->flush();
  socket->setProperty(kBusyProperty, false);
  if (socket->bytesAvailable() > 0) OnReadable(socket);
}

}  // namespace orvane::device
