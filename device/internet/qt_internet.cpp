/*
 * Fetches one HTTP or HTTPS GET and turns the reply into an HttpReply with exactly one outcome.
 * QtInternet::Open makes a session that holds the agent string. Each Get checks the URL and builds
 * an uncached request that does not follow redirects. It then runs the session's own event loop
 * until the reply finishes. While the loop runs, the header and data handlers abort the reply once
 * the body would pass its limit, and a single-shot timer aborts it after a silence as long as the
 * timeout; flags set by these handlers decide the outcome before Qt's error code does.
 */
#include "device/internet/qt_internet.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include "base/text.h"

namespace orvane::device {
namespace {

// An error QNetworkReply reports for an HTTP status: the reply itself is complete.
bool IsStatusError(QNetworkReply::NetworkError error) {
  // Compares enumerator values: Qt numbers its content errors from ContentAccessDenied to
  // UnknownContentError and its server errors from InternalServerError to UnknownServerError, so
  // each range covers one whole group, and such a reply still carries a status and a body.
  return (error >= QNetworkReply::ContentAccessDenied &&
          error <= QNetworkReply::UnknownContentError) ||
         (error >= QNetworkReply::InternalServerError &&
          error <= QNetworkReply::UnknownServerError);
}

// In these errors no connection to the server or proxy was made; Get reports them as CannotConnect
// and every other unlisted error as Failed.
bool IsConnectionError(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
      return true;
    default:
      return false;
  }
}

class QtInternetSession : public InternetSession {
 public:
  explicit QtInternetSession(QString agent) : agent_(std::move(agent)) {
    // With manual redirection a 3xx reply comes back with its own status and body instead of being
    // followed.
    manager_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
  }

  HttpReply Get(const HttpGet& get) override {
    HttpReply out;
    const QUrl url(QString::fromStdU16String(get.url), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) {
      out.outcome = HttpOutcome::BadUrl;
      out.error = "not an http or https URL";
      return out;
    }
    QNetworkRequest request(url);
    // The request always goes to the network and is never stored, so two Gets of the same URL each
    // reach the server.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, agent_);
    // Qt's own transfer timeout can also abort the request; it ends with TimeoutError or
    // OperationCanceledError, and both are read as TimedOut below.
    request.setTransferTimeout(get.timeoutMs);

    QEventLoop& loop = loop_;
    QTimer quiet;  // restarted by every piece of the reply
    quiet.setSingleShot(true);
    quiet.setInterval(get.timeoutMs);
    std::unique_ptr<QNetworkReply> reply(manager_.get(request));
    bool tooLarge = false, timedOut = false;
    QByteArray body;
    // Appends the piece unless the total would pass maxBodyBytes. For example, with a limit of
    // 1000, 900 bytes held and a 200-byte piece, 1100 > 1000, so the reply is aborted and the
    // piece dropped. The sum is taken in uint64_t so it cannot wrap. Each accepted piece restarts
    // quiet, so the timeout measures silence, not total time.
    const auto take = [&] {
      const QByteArray piece = reply->readAll();
      if (static_cast<uint64_t>(body.size()) + static_cast<uint64_t>(piece.size()) >
          get.maxBodyBytes) {
        tooLarge = true;
        reply->abort();
        return;
      }
      body += piece;
      quiet.start();
    };
    // Rejects the reply as soon as the headers announce a Content-Length above the limit, before
    // any body is read; when no length is given, take enforces the limit.
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, [&] {
      const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
      if (length.isValid() && length.toULongLong() > get.maxBodyBytes) {
        tooLarge = true;
        reply->abort();
      }
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, take);
    // abort makes the reply emit finished, which quits the loop; timedOut records why.
    QObject::connect(&quiet, &QTimer::timeout, [&] {
      timedOut = true;
      reply->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    quiet.start();
    // The reply may already be finished when get returns, and exec would then wait for a finished
    // signal that was already sent.
    if (!reply->isFinished()) loop.exec();
    quiet.stop();
    // Reads any bytes still buffered after finished; skipped after an abort, because that data is
    // not wanted.
    if (!tooLarge && !timedOut && reply->bytesAvailable() > 0) take();

    const QNetworkReply::NetworkError error = reply->error();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The flags are checked first because their abort leaves OperationCanceledError, which would
    // otherwise read as a timeout.
    if (tooLarge) {
      out.outcome = HttpOutcome::TooLarge;
      out.error = "the reply is longer than " + std::to_string(get.maxBodyBytes) + " bytes";
    } else if (timedOut || error == QNetworkReply::TimeoutError ||
               error == QNetworkReply::OperationCanceledError) {
      out.outcome = HttpOutcome::TimedOut;
      out.error = "the server stopped answering";
    } else if (status > 0 && (error == QNetworkReply::NoError || IsStatusError(error))) {
      out.outcome = HttpOutcome::Ok;
      out.status = status;
      out.body.assign(body.begin(), body.end());
    } else {
      out.outcome = IsConnectionError(error) ? HttpOutcome::CannotConnect : HttpOutcome::Failed;
      out.error = reply->errorString().toStdString();
    }
    return out;
  }

 private:
  QString agent_;
  // Made first: it gives the session's thread the event dispatcher the
  // manager's sockets and timers need.
  QEventLoop loop_;
  QNetworkAccessManager manager_;
};

}  // namespace

std::unique_ptr<InternetSession> QtInternet::Open(std::u16string_view agent) {
  return std::make_unique<QtInternetSession>(QString::fromStdU16String(std::u16string(agent)));
}

}  // namespace orvane::device
