/*
 * Runs a loopback HTTP server on its own thread, with answers that a test sets per path
 * beforehand. Each accepted socket gathers bytes until the blank line that ends the headers, logs
 * the request target, and looks up the answer by the path before any '?'. It then writes that
 * answer with Connection: close, or writes nothing for a silent one. The answer map and the
 * request log live in a shared State, guarded by its mutex, because the test thread reads and
 * writes them while the server thread serves.
 */
#include "tests/update/scripted_http_server.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace orvane::test {
namespace {

// Content-Length always states the whole body, so with CutShort a 28-byte body promises 28 bytes,
// sends 14 and then closes, and the client sees a short read.
QByteArray Response(const ScriptedAnswer& answer) {
  QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Scripted\r\n";
  head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
  if (!answer.location.isEmpty()) head += "Location: " + answer.location + "\r\n";
  head += "Connection: close\r\n\r\n";
  if (answer.kind == ScriptedAnswer::Kind::CutShort) {
    return head + answer.body.left(answer.body.size() / 2);
  }
  return head + answer.body;
}

void Serve(QTcpSocket* socket, const std::shared_ptr<ScriptedHttpServer::State>& state) {
  auto received = std::make_shared<QByteArray>();
  QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, state, received] {
    *received += socket->readAll();
    // A request may arrive over several reads, and nothing is answered before the blank line that
    // ends the headers.
    const qsizetype end = received->indexOf("\r\n\r\n");
    if (end < 0) return;
    // "GET /path?query HTTP/1.1"
    const QList<QByteArray> words = received->left(received->indexOf("\r\n")).split(' ');
    received->clear();
    const std::string target = words.size() >= 2 ? words[1].toStdString() : "";
    const std::string path = target.substr(0, target.find('?'));
    ScriptedAnswer answer;
    {
      std::lock_guard lock(state->mutex);
      state->requests.push_back(target);
      const auto it = state->answers.find(path);
      if (it == state->answers.end()) {
        answer.status = 404;
        answer.body = "not found";
      } else {
        answer = it->second;
      }
    }
    // A silent answer leaves the socket open and unanswered, so the client waits out its own
    // timeout.
    if (answer.kind == ScriptedAnswer::Kind::Silent) return;
    socket->write(Response(answer));
    socket->disconnectFromHost();
  });
}

}  // namespace

ScriptedHttpServer::ScriptedHttpServer() {
  thread_ = std::make_unique<ServerThread>([state = state_] {
    auto server = std::make_unique<QTcpServer>();
    // Port 0 lets the system pick a free port; a failed listen hands back no server and port 0.
    if (!server->listen(QHostAddress::LocalHost, 0)) {
      return std::pair<std::unique_ptr<QObject>, uint16_t>(nullptr, 0);
    }
    QTcpServer* raw = server.get();
    QObject::connect(raw, &QTcpServer::newConnection, raw, [raw, state] {
      while (QTcpSocket* socket = raw->nextPendingConnection()) Serve(socket, state);
    });
    const uint16_t port = raw->serverPort();
    return std::pair<std::unique_ptr<QObject>, uint16_t>(std::move(server), port);
  });
}

void ScriptedHttpServer::Answer(const std::string& path, ScriptedAnswer answer) {
  std::lock_guard lock(state_->mutex);
  state_->answers[path] = std::move(answer);
}

std::vector<std::string> ScriptedHttpServer::Requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->requests;
}

}  // namespace orvane::test
