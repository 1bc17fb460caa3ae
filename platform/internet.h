// The phone's internet client: HTTP and HTTPS requests of a program (the
// update program's queries and downloads). A request waits for its reply on
// the calling thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

struct HttpGet {
  // An absolute "http://" or "https://" URL.
  std::u16string url;
  // A body longer than this fails the request (TooLarge); the rest of it is
  // never read.
  uint64_t maxBodyBytes = 0;
  // Every wait (for the connection, for the next bytes of the reply) ends
  // after this long without progress (TimedOut).
  int32_t timeoutMs = 30'000;
};

enum class HttpOutcome {
  Ok,             // a complete reply: status and body
  BadUrl,         // not an http or https URL
  CannotConnect,  // no connection (refused, unknown host, TLS failure)
  TimedOut,       // the server stopped answering
  TooLarge,       // the body is longer than asked for
  Failed,         // the reply broke off or could not be read
};

struct HttpReply {
  HttpOutcome outcome = HttpOutcome::Failed;
  // The HTTP status of a complete reply. Redirections are not followed: a
  // 3xx is a reply like any other.
  int status = 0;
  std::vector<uint8_t> body;
  // What went wrong, for a log.
  std::string error;
};

// One program's connection to the internet, named by its agent.
class InternetSession {
 public:
  virtual ~InternetSession() = default;
  // Reads the URL, bypassing every cache.
  virtual HttpReply Get(const HttpGet& request) = 0;
};

class Internet {
 public:
  virtual ~Internet() = default;
  // Null when the phone has no internet client.
  virtual std::unique_ptr<InternetSession> Open(std::u16string_view agent) = 0;
};

}  // namespace orvane
