/*
 * Turns each GET into a ServerAnswer and writes it back. AnswerUpdateRequest sends "/update" and
 * "/update/" to Reply, which re-encodes the product's reply lines. Any other path is checked part
 * by part before its file is read. Both routes read through ReadServedFile. UpdateServer answers
 * other methods itself, writes the answer through Qt's responder, then hands one log line to the
 * callback.
 */
#include "tools/update_server/update_server.h"

#include <QDateTime>
#include <QHttpServerResponder>
#include <QUrlQuery>
#include <fstream>

#include "base/text.h"
#include "update/device_identifier.h"
#include "update/update_names.h"

namespace orvane::tools {
namespace fs = std::filesystem;
namespace {

// 256 << 20 bytes is 256 MiB (268435456); a larger file is answered as missing.
constexpr uintmax_t kMaxServedBytes = 256u << 20;

// Every refusal has this same body, so a client cannot tell a missing product from a refused path;
// the note only reaches the log.
ServerAnswer NotFound(std::string note) {
  ServerAnswer answer;
  answer.status = 404;
  answer.body = "not found\n";
  answer.note = std::move(note);
  return answer;
}

// symlink_status makes a link count as not a regular file instead of being followed.
std::optional<QByteArray> ReadServedFile(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(file, ec)) ||
      fs::file_size(file, ec) > kMaxServedBytes) {
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  QByteArray bytes;
  bytes.resize(static_cast<qsizetype>(fs::file_size(file, ec)));
  if (!in.read(bytes.data(), bytes.size())) return std::nullopt;
  return bytes;
}

// The reply to a query: the product's folder, then its lines, in UTF-16LE.
ServerAnswer Reply(const fs::path& releases, const QUrlQuery& query) {
  const std::u16string product = query.queryItemValue("product").toStdU16String();
  const std::string did = query.queryItemValue("did").toStdString();
  const std::optional<std::string> imei = UnscrambleDeviceId(did);
  // The note is built before any check, so refused queries are logged with the same fields: an id
  // that cannot be unscrambled shows as "unreadable", an empty result as "none".
  const std::string note = "product=" + ToUtf8(product) +
                           " device=" + (imei ? (imei->empty() ? "none" : *imei) : "unreadable") +
                           " dtype=" + query.queryItemValue("dtype").toStdString() +
                           " osversion=" + query.queryItemValue("osversion").toStdString();
  // The product becomes a folder name below, so it must pass IsProductName before any path is made
  // from it.
  if (!IsProductName(product)) return NotFound(note);
  const auto lines = ReadServedFile(releases / ToUtf8(product) / ToUtf8(kReplyLinesName));
  if (!lines) return NotFound(note);
  const QString text = QString::fromStdU16String(product) + "/\r\n" + QString::fromUtf8(*lines);
  ServerAnswer answer;
  answer.status = 200;
  // Each UTF-16 unit goes out low byte first, without a byte-order mark: "P/" becomes 50 00 2F 00.
  for (const QChar unit : text) {
    answer.body.append(static_cast<char>(unit.unicode() & 0xFF));
    answer.body.append(static_cast<char>(unit.unicode() >> 8));
  }
  answer.mimeType = "text/plain; charset=utf-16le";
  answer.note = note;
  return answer;
}

}  // namespace

ServerAnswer AnswerUpdateRequest(const fs::path& releases, const QString& path,
                                 const QUrlQuery& query) {
  if (path == "/update/" || path == "/update") return Reply(releases, query);
  // A file of a release: every part a plain name, nothing leading out.
  fs::path file = releases;
  // "/P/86.dat" splits into "", "P", "86.dat": an empty first part (the leading slash), then at
  // least a product and a name. A trailing slash leaves an empty last part, which is refused.
  const QStringList parts = path.split('/', Qt::KeepEmptyParts);
  if (parts.size() < 3 || !parts.front().isEmpty()) return NotFound("");
  for (qsizetype i = 1; i < parts.size(); ++i) {
    const QString& part = parts[i];
    if (part.isEmpty() || part == "." || part == ".." || part.contains('\\') ||
        part.contains(QChar(0))) {
      return NotFound("");
    }
    file /= part.toStdString();
    std::error_code ec;
    // Checked after each part is appended, so a link anywhere along the path is refused, not only
    // one at the end.
    if (fs::is_symlink(file, ec)) return NotFound("");
  }
  const auto bytes = ReadServedFile(file);
  if (!bytes) return NotFound("");
  ServerAnswer answer;
  answer.status = 200;
  answer.body = *bytes;
  answer.mimeType = "application/octet-stream";
  return answer;
}

UpdateServer::UpdateServer(fs::path releases, std::function<void(const std::string&)> log)
    : releases_(std::move(releases)), log_(std::move(log)) {}

bool UpdateServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  const QString path = request.url().path(QUrl::FullyDecoded);
  ServerAnswer answer;
  // Only GET is answered from the folder; other methods get 405 and no note.
  if (request.method() != QHttpServerRequest::Method::Get) {
    answer.status = 405;
    answer.body = "only GET\n";
  } else {
    answer = AnswerUpdateRequest(releases_, path, request.query());
  }
  QHttpServerResponder responder = makeResponder(request, socket);
  responder.write(answer.body, answer.mimeType,
                  static_cast<QHttpServerResponder::StatusCode>(answer.status));
  if (log_) {
    // The path is logged percent-encoded so spaces or line breaks in it cannot split the log line.
    std::string line = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString() + " " +
                       request.remoteAddress().toString().toStdString() + " " +
                       (request.method() == QHttpServerRequest::Method::Get ? "GET " : "other ") +
                       request.url().path(QUrl::FullyEncoded).toStdString() + " " +
                       std::to_string(answer.status) + " " + std::to_string(answer.body.size());
    if (!answer.note.empty()) line += " " + answer.note;
    log_(line);
  }
  return true;
}

void UpdateServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
  makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

}  // namespace orvane::tools
