// The phone's internet client over Qt Network (QNetworkAccessManager): HTTP
// and HTTPS through the host's network. A session belongs to the thread that
// opened it; each request runs an event loop of its own on that thread until
// the reply is complete, the body passes its limit or the server stops
// answering. Nothing is cached, and redirections are not followed.
#pragma once

#include "platform/internet.h"

namespace orvane::device {

class QtInternet : public Internet {
 public:
  std::unique_ptr<InternetSession> Open(std::u16string_view agent) override;
};

}  // namespace orvane::device
