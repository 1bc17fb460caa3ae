// A real HTTP/1.1 server on 127.0.0.1 that answers each path as a test
// scripts it, the way a hostile or broken server would: any status with a
// body, a body cut short, a redirection, or no answer at all.
#pragma once

#include <QByteArray>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/update/server_thread.h"

namespace orvane::test {

struct ScriptedAnswer {
  enum class Kind {
    Whole,     // the status, the headers and the whole body
    CutShort,  // the headers promise the whole body; half of it comes, then the connection closes
    Silent,    // the request is read and never answered
  };
  int status = 200;
  QByteArray body;
  Kind kind = Kind::Whole;
  QByteArray location;  // a Location header (a redirection)
};

class ScriptedHttpServer {
 public:
  ScriptedHttpServer();

  // The answer to a path (without the query); an unscripted path gets 404.
  void Answer(const std::string& path, ScriptedAnswer answer);
  // The paths and queries asked for, in order.
  std::vector<std::string> Requests() const;
  std::u16string root() const { return thread_->root(); }
  uint16_t port() const { return thread_->port(); }

  struct State {
    mutable std::mutex mutex;
    std::map<std::string, ScriptedAnswer> answers;
    std::vector<std::string> requests;
  };

 private:
  std::shared_ptr<State> state_ = std::make_shared<State>();
  std::unique_ptr<ServerThread> thread_;
};

}  // namespace orvane::test
