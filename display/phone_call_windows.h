// The phone application's call windows, which the caller windows lie over,
// push out of sight or write into. One list for the whole program, shared
// by every caller window, filled when first needed and kept for the run.
#pragma once

#include <mutex>
#include <optional>
#include <vector>

#include "platform/device_info.h"
#include "platform/window_system.h"

namespace orvane {

// The phone application's windows and control, as its windows are made.
inline constexpr char16_t kPhoneCallWindowClass[] = u"Dialog";
inline constexpr char16_t kPhoneWorkerClass[] = u"Worker";
inline constexpr size_t kMaxPhoneCallWindows = 2;

class PhoneCallWindows {
 public:
  PhoneCallWindows(WindowSystem& windows, OsVersion os) : windows_(windows), os_(os) {}

  // Walks the top-level windows in order and keeps the first two that are
  // the phone application's call windows: class "Dialog", extended style
  // with any of 0x20000080 and style with any of 0x80000004, a child window
  // and, before platform 5.0, a first child of class "Worker". Returns how
  // many are known afterwards (the list is replaced only when some are found).
  size_t Find();
  std::vector<WindowHandle> Found() const;

  // The screen rectangle of a call window, taken the first time it is
  // asked for (while none is saved) and kept for the rest of the run.
  // Nullopt while it is empty and no window is known.
  std::optional<Rect> SavedRect(WindowHandle reference);
  std::optional<Rect> SavedRect() const;

 private:
  bool IsCallWindow(WindowHandle window) const;

  WindowSystem& windows_;
  OsVersion os_;
  mutable std::mutex mutex_;
  std::vector<WindowHandle> found_;
  Rect saved_;
};

}  // namespace orvane
