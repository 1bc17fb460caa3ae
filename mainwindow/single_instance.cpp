#include "mainwindow/single_instance.h"

#include "base/log.h"
#include "mainwindow/main_window_ids.h"

namespace orvane {

Handshake SingleInstanceHandshake(const Platform& platform, int viewCode,
                                  const std::function<void(int ms)>& sleep) {
  Handshake out;
  if (!platform.events || !platform.windows) return out;
  for (int attempt = 0; attempt < 5; ++attempt) {
    bool existed = false;
    auto mutex = platform.events->CreateMutex(kMainWindowClass, &existed);
    if (!mutex) return out;
    if (!existed) {
      out.result = HandshakeResult::First;
      out.mutex = std::move(mutex);
      return out;
    }
    // The running instance may not have made its window yet: look twice.
    for (int look = 0; look < 2; ++look) {
      if (look > 0) sleep(500);
      if (platform.windows->PostToClass(kMainWindowClass, kShowViewMessage,
                                        static_cast<uint64_t>(viewCode), 0)) {
        out.result = HandshakeResult::Forwarded;
        return out;
      }
    }
    LogDebug("orvane.app", "another instance holds the mutex but shows no window yet");
  }
  return out;
}

}  // namespace orvane
