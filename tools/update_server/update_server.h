// orvane-update-server's answers: the update protocol over a folder of
// releases (release_maker.h), on Qt HttpServer.
//
//   GET /update/?product=P&did=...&dtype=...&osversion=...
//       200 and the reply: "P/" and the release's lines "name|date", as
//       UTF-16LE text without a byte-order mark, CR LF between lines;
//       404 when there is no release of P
//   GET /P/<name>   the file of the release (its manifest and signature too)
//
// Every request is logged in one line: time, client, method, path, status
// and size, and for a query the product, the device (the IMEI the
// identifier stands for) and the phone's type and version.
#pragma once

#include <QHttpServerRequest>
#include <QtHttpServer/QAbstractHttpServer>
#include <filesystem>
#include <functional>
#include <string>

namespace orvane::tools {

struct ServerAnswer {
  int status = 404;
  QByteArray body;
  QByteArray mimeType = "text/plain";
  std::string note;  // for the log line
};

// What the server answers to a GET of the URL path and query, from the
// releases folder. No name leads out of the folder.
ServerAnswer AnswerUpdateRequest(const std::filesystem::path& releases, const QString& path,
                                 const QUrlQuery& query);

class UpdateServer : public QAbstractHttpServer {
 public:
  UpdateServer(std::filesystem::path releases, std::function<void(const std::string&)> log);

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

 private:
  std::filesystem::path releases_;
  std::function<void(const std::string&)> log_;
};

}  // namespace orvane::tools
