/*
 * Records each caller window the display would show: it logs the caller and keeps it both as the
 * current one and as the last one. Hiding clears only the current caller, so LastShown still
 * answers afterwards. All four methods lock the same mutex, so the call road's thread and a reader
 * can use them together.
 */
#include "mainwindow/recorded_caller_display.h"

#include "base/log.h"
#include "base/text.h"

namespace orvane {

void RecordedCallerDisplay::ShowIncomingCall(std::u16string_view skin,
                                             std::u16string_view description,
                                             std::u16string_view name, std::u16string_view photo,
                                             int32_t pictureId) {
  // The log line is written before the lock is taken, so logging never holds the mutex.
  ShownCaller shown{std::u16string(skin), std::u16string(description), std::u16string(name),
                    std::u16string(photo), pictureId};
  LogDebug("orvane.display", "caller window: " + ToUtf8(shown.name) + " | " +
                                 ToUtf8(shown.description) + " (skin \"" + ToUtf8(shown.skin) +
                                 "\")");
  std::lock_guard lock(mutex_);
  showing_ = shown;
  last_ = std::move(shown);
}

void RecordedCallerDisplay::HideIncomingCall() {
  std::lock_guard lock(mutex_);
  showing_.reset();
}

std::optional<ShownCaller> RecordedCallerDisplay::Showing() const {
  std::lock_guard lock(mutex_);
  return showing_;
}

std::optional<ShownCaller> RecordedCallerDisplay::LastShown() const {
  std::lock_guard lock(mutex_);
  return last_;
}

}  // namespace orvane
