#include "tests/update/server_thread.h"

#include <QEventLoop>
#include <QTimer>

#include "base/text.h"

namespace orvane::test {

ServerThread::ServerThread(Maker make) {
  std::promise<uint16_t> listening;
  std::future<uint16_t> port = listening.get_future();
  thread_ = std::thread([this, make = std::move(make), listening = std::move(listening)]() mutable {
    // The loop first: it gives the thread the event dispatcher the server's sockets need.
    QEventLoop loop;
    auto [server, port] = make();
    listening.set_value(server ? port : 0);
    if (!server) return;
    // The test's thread only sets a flag; the loop looks at it.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (stop_) loop.quit();
    });
    poll.start(5);
    loop.exec();
    server.reset();
  });
  port_ = port.get();
}

ServerThread::~ServerThread() {
  stop_ = true;
  thread_.join();
}

std::u16string ServerThread::root() const {
  return u"http://127.0.0.1:" + ToU16(std::to_string(port_)) + u"/";
}

}  // namespace orvane::test
