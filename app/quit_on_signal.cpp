/*
 * Turns SIGINT and SIGTERM into a Qt event. The handler writes one byte into a socket pair, and a
 * QSocketNotifier on the read end then runs quit, or app.quit(), on the event loop's thread.
 */
#include "app/quit_on_signal.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>

namespace orvane {
namespace {

int g_signalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  // write is async-signal-safe; its result is ignored.
  [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &byte, 1);
}

}  // namespace

void QuitOnTerminationSignals(QCoreApplication& app, std::function<void()> quit) {
  // If socketpair fails, no handler is installed and the signals keep their default action.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app, quit = std::move(quit)] {
    char byte;
    [[maybe_unused]] const auto n = ::read(g_signalPipe[0], &byte, 1);
    if (quit) {
      quit();
    } else {
      app.quit();
    }
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace orvane
