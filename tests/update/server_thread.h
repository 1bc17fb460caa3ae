// A server for tests on a thread of its own: the server object is made,
// runs its event loop and is destroyed there, and listens on 127.0.0.1 at a
// free port.
#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace orvane::test {

class ServerThread {
 public:
  // make runs on the server's thread: the server (or null) and its port.
  using Maker = std::function<std::pair<std::unique_ptr<QObject>, uint16_t>()>;
  explicit ServerThread(Maker make);
  ~ServerThread();
  ServerThread(const ServerThread&) = delete;
  ServerThread& operator=(const ServerThread&) = delete;

  uint16_t port() const { return port_; }
  // "http://127.0.0.1:PORT/"
  std::u16string root() const;

 private:
  std::atomic<bool> stop_{false};
  uint16_t port_ = 0;
  std::thread thread_;
};

}  // namespace orvane::test
