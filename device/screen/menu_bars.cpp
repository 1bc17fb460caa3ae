/*
 * Keeps one menu bar window per owner, in bars_ keyed by the bar's handle. Create builds a
 * MenuBarWidget in a top-most, non-activating window parented to the owner's top-level window.
 * Update shows only the bar whose owner is the visible foreground window. Two key hooks route the
 * soft keys to Press and send the keys an owner took over to that owner as hot-key messages, while
 * taps arrive through OnMessage. A window listener drops bars whose windows are destroyed.
 */
#include "device/screen/menu_bars.h"

#include "device/screen/menu_bar_widget.h"
#include "device/screen/tap_point.h"

namespace orvane::device {

MenuBars::MenuBars(ScreenWindowSystem& shellWindows, PopupMenus& popups, const PhoneTheme& theme)
    : windows_(shellWindows), popups_(popups), theme_(theme) {
  WindowManager& manager = windows_.manager();
  // The hooks and the listener capture this, so the destructor removes them before the bars go.
  overrideHook_ = manager.AddKeyHook(
      [this](uint8_t vk, uint32_t flags) { return OnOverride(vk, flags); }, kKeyHookOverrides);
  softKeyHook_ = manager.AddKeyHook(
      [this](uint8_t vk, uint32_t flags) { return OnSoftKey(vk, flags); }, kKeyHookSoftKeys);
  listener_ = manager.AddWindowListener([this](WindowEvent event, WindowHandle window) {
    // erase returns how many entries went, so only the destruction of a bar window reports a
    // change.
    if (event == WindowEvent::Destroyed && bars_.erase(window)) Changed();
  });
}

MenuBars::~MenuBars() {
  WindowManager& manager = windows_.manager();
  manager.RemoveKeyHook(overrideHook_);
  manager.RemoveKeyHook(softKeyHook_);
  manager.RemoveWindowListener(listener_);
  // Moving the bars out first leaves bars_ empty while their windows are destroyed, so OnMessage
  // finds no bar for them.
  std::map<WindowHandle, Bar> bars;
  bars.swap(bars_);
  for (const auto& [window, bar] : bars) windows_.DestroyWindow(window);
}

void MenuBars::Changed() {
  if (changed_) changed_();
}

WindowHandle MenuBars::Create(WindowHandle owner, const SoftKey& left, const SoftKey& right) {
  if (!windows_.manager().IsUiThread() || !windows_.IsWindow(owner)) return kNoWindow;
  // A bar already recorded for this owner is destroyed before the new one is made.
  if (const WindowHandle old = MenuBarOf(owner); old != kNoWindow) windows_.DestroyWindow(old);
  auto* widget = new MenuBarWidget(theme_);
  widget->SetKey(0, left);
  widget->SetKey(1, right);
  // The bar spans the full screen width and sits kMenuBarHeight theme units tall at the bottom.
  const int32_t height = theme_.Px(kMenuBarHeight);
  WindowSpec spec;
  spec.className = kMenuBarClass;
  spec.style = wm::kStylePopup;
  spec.exStyle = wm::kExStyleTopMost | wm::kExStyleNoActivate | wm::kExStyleToolWindow;
  spec.rect = Rect::FromSize(0, windows_.ScreenHeight() - height, windows_.ScreenWidth(), height);
  spec.parent = windows_.manager().TopLevelOf(owner);
  const WindowHandle bar = windows_.CreateWindow(
      spec, widget, [this](const Message& message) { return OnMessage(message); });
  if (bar == kNoWindow) return kNoWindow;
  // The recorded owner is the owner's top-level window, which Update and MenuBarOf compare
  // against.
  bars_[bar] = Bar{spec.parent, widget, {}, -1};
  Changed();
  return bar;
}

bool MenuBars::SetSoftKey(WindowHandle menuBar, int index, const SoftKey& key) {
  auto it = bars_.find(menuBar);
  if (it == bars_.end() || index < 0 || index > 1) return false;
  it->second.widget->SetKey(index, key);
  return true;
}

WindowHandle MenuBars::MenuBarOf(WindowHandle owner) const {
  for (const auto& [window, bar] : bars_) {
    if (bar.owner == owner) return window;
  }
  return kNoWindow;
}

bool MenuBars::Press(WindowHandle menuBar, int index) {
  auto it = bars_.find(menuBar);
  if (it == bars_.end() || index < 0 || index > 1) return false;
  const SoftKey key = it->second.widget->Key(index);
  const WindowHandle owner = it->second.owner;
  if (!key.enabled) return false;
  if (key.popup) {
    // A pop-up opens from the bottom corner on the key's side, just above the bar, and is
    // right-aligned for the right key.
    const Point at{index == 1 ? windows_.ScreenWidth() : 0,
                   windows_.ScreenHeight() - theme_.Px(kMenuBarHeight)};
    popups_.Track(key.popup, kTrackBottomAlign | (index == 1 ? kTrackRightAlign : 0u), at, owner);
    return true;
  }
  // A key with neither a pop-up nor a command does nothing and reports false.
  if (key.command == 0) return false;
  return windows_.Post(owner, wm::kCommand, key.command, 0);
}

bool MenuBars::OverrideKey(WindowHandle menuBar, uint8_t virtualKey, bool takeOver) {
  auto it = bars_.find(menuBar);
  if (it == bars_.end()) return false;
  if (takeOver) {
    it->second.overrides.insert(virtualKey);
  } else {
    it->second.overrides.erase(virtualKey);
  }
  return true;
}

bool MenuBars::Update(WindowHandle foreground, bool sipVisible) {
  bool shown = false;
  for (auto& [window, bar] : bars_) {
    // If owner A is the foreground and visible, A's bar is shown without activation and B's bar is
    // hidden. If A is hidden, no bar shows and the result is false. Only bars whose shown state
    // differs from the wanted one are touched.
    const bool want = bar.owner == foreground && windows_.IsVisible(bar.owner);
    if (want) bar.widget->SetSipVisible(sipVisible);
    if (windows_.IsVisible(window) != want) {
      windows_.Show(window, want ? wm::kShowNoActivate : wm::kHide);
    }
    shown = shown || want;
  }
  return shown;
}

WindowHandle MenuBars::ShownBar() const {
  for (const auto& [window, bar] : bars_) {
    // The first visible bar in handle order counts as the shown one.
    if (windows_.IsVisible(window)) return window;
  }
  return kNoWindow;
}

bool MenuBars::OnOverride(uint8_t vk, uint32_t flags) {
  const WindowHandle shown = ShownBar();
  if (shown == kNoWindow) return false;
  const Bar& bar = bars_.at(shown);
  if (!bar.overrides.count(vk)) return false;
  // A key-up becomes a hot-key message marked released, and a key-down carries no modifiers. Both
  // go to the owner, and true consumes the key.
  const int32_t modifiers =
      (flags & wm::kKeyEventKeyUp) ? static_cast<int32_t>(wm::kHotKeyReleased) : 0;
  windows_.Post(bar.owner, wm::kHotKey, vk, wm::MakeLong(modifiers, vk));
  return true;
}

bool MenuBars::OnSoftKey(uint8_t vk, uint32_t flags) {
  if (vk != wm::kVkSoft1 && vk != wm::kVkSoft2) return false;
  const WindowHandle shown = ShownBar();
  if (shown == kNoWindow) return false;
  // Only the key-down presses the soft key. The release is consumed too (true) but causes no
  // second press.
  if (!(flags & wm::kKeyEventKeyUp)) Press(shown, vk == wm::kVkSoft1 ? 0 : 1);
  return true;
}

int64_t MenuBars::OnMessage(const Message& message) {
  auto it = bars_.find(message.window);
  if (it == bars_.end()) return windows_.DefaultProcedure(message);
  Bar& bar = it->second;
  switch (message.message) {
    case wm::kLButtonDown:
      // On a tap's down, the key that was hit (-1 for none) is remembered and lit.
      bar.pressed = bar.widget->KeyAt(TapPoint(message.lParam));
      bar.widget->SetPressed(bar.pressed);
      return 0;
    case wm::kLButtonUp: {
      const int pressed = bar.pressed;
      bar.pressed = -1;
      bar.widget->SetPressed(-1);
      // The key is pressed only if the tap lifts on the same key it went down on, so sliding off
      // cancels the press.
      if (pressed >= 0 && pressed == bar.widget->KeyAt(TapPoint(message.lParam))) {
        Press(message.window, pressed);
      }
      return 0;
    }
    default:
      return windows_.DefaultProcedure(message);
  }
}

}  // namespace orvane::device
