/*
 * Decides at start whether this process is the first instance: it creates the program's named
 * mutex and, when the mutex already existed, asks the running main window to show the requested
 * view instead. Up to five rounds are tried. The Platform overload posts by window class and
 * returns an empty result without events or windows.
 */
#include "mainwindow/single_instance.h"

#include "app/program_mutex.h"
#include "base/log.h"
#include "mainwindow/main_window_ids.h"

namespace orvane {

Handshake SingleInstanceHandshake(EventService& events, const PostToMainWindow& post, int viewCode,
                                  const std::function<void(int ms)>& sleep) {
  Handshake out;
  for (int attempt = 0; attempt < 5; ++attempt) {
    bool existed = false;
    auto mutex = events.CreateMutex(kProgramMutexName, &existed);
    // Failing to create the mutex ends the handshake with the default result.
    if (!mutex) return out;
    if (!existed) {
      out.result = HandshakeResult::First;
      // The mutex handle goes back to the caller inside the result.
      out.mutex = std::move(mutex);
      return out;
    }
    // The running instance may not have made its window yet: look twice.
    for (int look = 0; look < 2; ++look) {
      // Two posts per round, 500 ms apart; a post that succeeds means the running instance has a
      // window to show the view, so this one stops.
      if (look > 0) sleep(500);
      if (post(kShowViewMessage, static_cast<uint64_t>(viewCode), 0)) {
        out.result = HandshakeResult::Forwarded;
        return out;
      }
    }
    LogDebug("orvane.app", "another instance holds the mutex but shows no window yet");
  }
  return out;
}

Handshake SingleInstanceHandshake(const Platform& platform, int viewCode,
                                  const std::function<void(int ms)>& sleep) {
  if (!platform.events || !platform.windows) return {};
  WindowSystem& windows = *platform.windows;
  return SingleInstanceHandshake(
      *platform.events,
      [&windows](uint32_t message, uint64_t wParam, int64_t lParam) {
        return windows.PostToClass(kMainWindowClass, message, wParam, lParam);
      },
      viewCode, sleep);
}

}  // namespace orvane
