// One program per phone: the first start holds the named mutex "Ringlyn"
// (kProgramMutexName); a later start finds the running program's window
// (class "Ringlyn") and hands it its view request instead of starting again.
#pragma once

#include <functional>
#include <memory>

#include "platform/platform.h"

namespace orvane {

inline constexpr char16_t kMainWindowClass[] = u"Ringlyn";

enum class HandshakeResult {
  First,      // no other instance: this one runs; the mutex is held
  Forwarded,  // the running instance got the view request
  Failed,     // neither a new mutex nor the running instance's window
};

struct Handshake {
  HandshakeResult result = HandshakeResult::Failed;
  // Held for the life of the first instance.
  std::shared_ptr<NamedMutex> mutex;
};

// Posts a message to the running program's main window (class "Ringlyn"),
// wherever it runs; false when there is no such window.
using PostToMainWindow = std::function<bool(uint32_t message, uint64_t wParam, int64_t lParam)>;

// Up to five attempts; between the two looks for the running window of an
// attempt, sleep(500) runs (the first instance may still be creating it).
Handshake SingleInstanceHandshake(EventService& events, const PostToMainWindow& post, int viewCode,
                                  const std::function<void(int ms)>& sleep);
// The same on a phone whose windows this process shows.
Handshake SingleInstanceHandshake(const Platform& platform, int viewCode,
                                  const std::function<void(int ms)>& sleep);

}  // namespace orvane
