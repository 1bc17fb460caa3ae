// Pop-up menus on the phone's screen: TrackPopupMenu's menu windows, the
// wait for the user's choice, and the keys and taps that choose.
#pragma once

#include <QObject>
#include <memory>
#include <string>
#include <vector>

#include "device/screen/menu_store.h"
#include "device/screen/phone_theme.h"
#include "device/screen/screen_window_system.h"

class QEventLoop;

namespace orvane::device {

class PopupMenuWidget;

// The window class of a pop-up menu's window.
inline constexpr char16_t kPopupMenuClass[] = u"PopupMenu";

// An item of the menu being tracked: its sub-menus' items follow their
// entry, one level deeper.
struct TrackedMenuItem {
  MenuItem item;
  int depth = 0;
};

class PopupMenus {
 public:
  PopupMenus(ScreenWindowSystem& shellWindows, MenuStore& menus, const PhoneTheme& theme);
  ~PopupMenus();
  PopupMenus(const PopupMenus&) = delete;
  PopupMenus& operator=(const PopupMenus&) = delete;

  // As ShellUi::TrackPopupMenu: one menu at a time, UI thread only.
  uint32_t Track(MenuHandle menu, uint32_t flags, Point at, WindowHandle owner);
  bool Tracking() const { return session_ != nullptr; }
  // Closes the menu being tracked without a choice.
  void Dismiss();
  // The items of the menu being tracked (empty when none).
  std::vector<TrackedMenuItem> TrackedItems() const;
  // Chooses a command of the menu being tracked, also one of its sub-menus,
  // as the user would; false with *error when it cannot be chosen.
  bool Choose(uint32_t command, std::string* error);

 private:
  class OutsideTaps;
  struct Level {
    MenuHandle menu = 0;
    WindowHandle window = kNoWindow;
    PopupMenuWidget* widget = nullptr;
  };
  struct Session {
    WindowHandle owner = kNoWindow;
    std::vector<Level> levels;
    uint32_t chosen = 0;
    bool done = false;
    QEventLoop* loop = nullptr;
  };

  bool Open(MenuHandle menu, Rect place, uint32_t flags, bool beside);
  void OpenSubmenu(size_t level, int item);
  void CloseFrom(size_t level);
  void Finish(uint32_t command);
  void Activate(size_t level, int item);
  int64_t OnMessage(WindowHandle window, const Message& message);
  bool OnKey(uint8_t vk, uint32_t flags);
  bool InsideMenu(const QWidget* widget) const;
  size_t LevelOf(WindowHandle window) const;

  ScreenWindowSystem& windows_;
  MenuStore& menus_;
  const PhoneTheme& theme_;
  Session* session_ = nullptr;
  std::unique_ptr<OutsideTaps> outsideTaps_;
  uint32_t keyHook_ = 0;
  uint32_t listener_ = 0;
};

}  // namespace orvane::device
