/*
 * Finds the phone application's call windows among the top-level windows and keeps them, along
 * with one saved screen rectangle, under mutex_ so any thread can read them. Find() scans the
 * windows outside the lock and then swaps in the result. SavedRect(reference) captures a rectangle
 * the first time it is asked for, while the const overload only reads what was saved.
 */
#include "display/phone_call_windows.h"

namespace orvane {
namespace {

constexpr uint32_t kCallWindowExStyles = wm::kExStyleAboveStartup | wm::kExStyleToolWindow;
constexpr uint32_t kCallWindowStyles = wm::kStylePopup | wm::kStyleDialogFrame;

}  // namespace

bool PhoneCallWindows::IsCallWindow(WindowHandle window) const {
  if (!(windows_.ExStyle(window) & kCallWindowExStyles) ||
      !(windows_.Style(window) & kCallWindowStyles)) {
    return false;
  }
  const WindowHandle child = windows_.GetWindow(window, WindowRelation::Child);
  // The parent's class is checked only once a child exists. From platform 5.0 on, the child's
  // class is not checked at all.
  if (child == kNoWindow || windows_.ClassName(window) != kPhoneCallWindowClass) return false;
  return IsPlatform5OrLater(os_) || windows_.ClassName(child) == kPhoneWorkerClass;
}

size_t PhoneCallWindows::Find() {
  std::vector<WindowHandle> found;
  for (WindowHandle window : windows_.TopLevelWindows()) {
    if (found.size() == kMaxPhoneCallWindows) break;
    if (IsCallWindow(window)) found.push_back(window);
  }
  std::lock_guard lock(mutex_);
  // A search that finds nothing leaves the earlier list in place, so the returned count can be
  // nonzero after an empty scan.
  if (!found.empty()) found_ = std::move(found);
  return found_.size();
}

std::vector<WindowHandle> PhoneCallWindows::Found() const {
  std::lock_guard lock(mutex_);
  return found_;
}

std::optional<Rect> PhoneCallWindows::SavedRect(WindowHandle reference) {
  std::lock_guard lock(mutex_);
  // As long as the rectangle obtained is empty, each call with a reference tries again; once one
  // is not empty, it is never replaced.
  if (saved_.IsEmpty() && reference != kNoWindow) saved_ = windows_.WindowRect(reference);
  return saved_.IsEmpty() ? std::nullopt : std::optional(saved_);
}

std::optional<Rect> PhoneCallWindows::SavedRect() const {
  std::lock_guard lock(mutex_);
  return saved_.IsEmpty() ? std::nullopt : std::optional(saved_);
}

}  // namespace orvane
