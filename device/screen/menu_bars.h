// The menu bars of the phone's windows: one window of class "menu_worker"
// per owner along the bottom of the screen, shown while its owner is the
// foreground window, with the two soft keys (a command or a pop-up menu)
// that the soft-key buttons and taps press, and the keys an owner takes
// over from it.
#pragma once

#include <functional>
#include <map>
#include <set>

#include "device/screen/phone_theme.h"
#include "device/screen/popup_menus.h"
#include "device/screen/screen_window_system.h"

namespace orvane::device {

class MenuBarWidget;

class MenuBars {
 public:
  MenuBars(ScreenWindowSystem& shellWindows, PopupMenus& popups, const PhoneTheme& theme);
  ~MenuBars();
  MenuBars(const MenuBars&) = delete;
  MenuBars& operator=(const MenuBars&) = delete;

  // Runs (on the UI thread) whenever menu bars come, go or change.
  void SetChangeListener(std::function<void()> listener) { changed_ = std::move(listener); }

  // A new menu bar for the owner, replacing the one it had. UI thread only.
  WindowHandle Create(WindowHandle owner, const SoftKey& left, const SoftKey& right);
  bool SetSoftKey(WindowHandle menuBar, int index, const SoftKey& key);
  // What pressing the soft key does: its command posted to the owner, or
  // its pop-up opened above it. False for no such key or a disabled one.
  bool Press(WindowHandle menuBar, int index);
  bool OverrideKey(WindowHandle menuBar, uint8_t virtualKey, bool takeOver);
  WindowHandle MenuBarOf(WindowHandle owner) const;
  // Shows the menu bar of the foreground window and hides the others;
  // returns whether one is shown. sipVisible tells whether its input-panel
  // button shows.
  bool Update(WindowHandle foreground, bool sipVisible);

 private:
  struct Bar {
    WindowHandle owner = kNoWindow;
    MenuBarWidget* widget = nullptr;
    std::set<uint8_t> overrides;
    int pressed = -1;
  };

  int64_t OnMessage(const Message& message);
  WindowHandle ShownBar() const;
  bool OnOverride(uint8_t vk, uint32_t flags);
  bool OnSoftKey(uint8_t vk, uint32_t flags);
  void Changed();

  ScreenWindowSystem& windows_;
  PopupMenus& popups_;
  const PhoneTheme& theme_;
  std::map<WindowHandle, Bar> bars_;
  std::function<void()> changed_;
  uint32_t overrideHook_ = 0;
  uint32_t softKeyHook_ = 0;
  uint32_t listener_ = 0;
};

}  // namespace orvane::device
