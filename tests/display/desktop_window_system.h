// A small window system on plain Qt widgets for the display tests: one
// screen widget of the phone's size with the windows as its child widgets,
// real timers, a real modal loop, taps turned into messages and screen
// grabs. It keeps the rules of platform/window_system.h that the caller
// windows rely on; the phone's own screen (device/screen) is the full one.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <map>
#include <mutex>
#include <vector>

#include "platform/shell_ui.h"
#include "platform/window_system.h"

class QEventLoop;
class QTimer;

namespace orvane::test {

class DesktopWindowSystem : public WindowSystem {
 public:
  DesktopWindowSystem(int width, int height);
  ~DesktopWindowSystem() override;

  QWidget* screen() const { return screen_; }
  // The screen as it shows now.
  QImage Screenshot();
  // A tap of the user at a screen point: the window under it (regions
  // respected) gets kLButtonDown. False when no window is there.
  bool Tap(Point at);
  // Runs the UI thread's events until the condition holds or the time is
  // up; returns the condition.
  bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000);
  // The periods of the timers that run for a window.
  std::map<uint32_t, uint32_t> Timers(WindowHandle window) const;
  QWidget* Widget(WindowHandle window) const;

  WindowHandle CreateWindow(const WindowSpec& spec, QWidget* widget,
                            WindowProcedure procedure) override;
  bool DestroyWindow(WindowHandle window) override;
  WindowProcedure ReplaceProcedure(WindowHandle window, WindowProcedure procedure) override;
  int64_t DefaultProcedure(const Message& message) override;
  bool IsWindow(WindowHandle window) const override;
  WindowHandle FindWindow(std::u16string_view className,
                          std::optional<std::u16string_view> title) const override;
  WindowHandle GetWindow(WindowHandle window, WindowRelation relation) const override;
  std::vector<WindowHandle> TopLevelWindows() const override;
  WindowHandle Parent(WindowHandle window) const override;
  std::vector<WindowInfo> ListWindows() const override;
  std::u16string ClassName(WindowHandle window) const override;
  std::u16string Text(WindowHandle window) const override;
  bool SetText(WindowHandle window, std::u16string_view text) override;
  uint32_t Style(WindowHandle window) const override;
  uint32_t ExStyle(WindowHandle window) const override;
  bool SetStyle(WindowHandle window, uint32_t style) override;
  bool SetExStyle(WindowHandle window, uint32_t exStyle) override;
  Rect WindowRect(WindowHandle window) const override;
  Rect ClientRect(WindowHandle window) const override;
  bool IsVisible(WindowHandle window) const override;
  bool IsEnabled(WindowHandle window) const override;
  bool Show(WindowHandle window, int command) override;
  bool SetPosition(WindowHandle window, InsertAfter after, const Rect& rect,
                   uint32_t flags) override;
  bool SetPositionBelow(WindowHandle window, WindowHandle above, const Rect& rect,
                        uint32_t flags) override;
  bool Move(WindowHandle window, const Rect& rect, bool repaint) override;
  bool Enable(WindowHandle window, bool enable) override;
  bool SetRegion(WindowHandle window, std::optional<Region> region, bool redraw) override;
  std::optional<Region> GetRegion(WindowHandle window) const override;
  void Invalidate(WindowHandle window) override;
  bool SetForeground(WindowHandle window) override;
  WindowHandle Foreground() const override;
  WindowHandle SetFocus(WindowHandle window) override;
  WindowHandle Focus() const override;
  int64_t Send(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam) override;
  bool Post(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam) override;
  bool PostToClass(std::u16string_view className, uint32_t message, uint64_t wParam,
                   int64_t lParam) override;
  bool SetTimer(WindowHandle window, uint32_t id, uint32_t periodMs) override;
  bool KillTimer(WindowHandle window, uint32_t id) override;
  int RunMessageLoop() override;
  void PostQuit(int exitCode) override;
  uint32_t AddMessageFilter(MessageFilter filter) override;
  uint32_t AddIdleHandler(IdleHandler handler) override;
  void RemoveMessageFilter(uint32_t id) override;
  void RemoveIdleHandler(uint32_t id) override;
  int64_t RunModal(WindowHandle window) override;
  bool EndModal(WindowHandle window, int64_t result) override;
  void KeyEvent(uint8_t virtualKey, uint32_t flags) override;
  int32_t ScreenWidth() const override;
  int32_t ScreenHeight() const override;
  int32_t PixelsPerInch() const override;
  Rect WorkArea() const override;
  Bitmap GrabScreen(const Rect& rect) override;

 private:
  struct Window {
    WindowSpec spec;
    WindowProcedure procedure;
    QPointer<QWidget> widget;
    bool shown = false;
    std::optional<Region> region;
    std::vector<WindowHandle> children;  // top first
    std::map<uint32_t, QTimer*> timers;
    QEventLoop* modal = nullptr;
    int64_t modalResult = 0;
  };
  class PointerFilter;

  bool OnUiThread() const;
  // Runs work on the UI thread and waits for it.
  void OnUi(const std::function<void()>& work);
  void Dispatch(const Message& message);
  void Activate(WindowHandle window);
  void Restack();
  void ApplyGeometry(WindowHandle window);
  Window* FindLocked(WindowHandle window);
  const Window* FindLocked(WindowHandle window) const;

  QWidget* screen_ = nullptr;
  QObject* host_ = nullptr;
  PointerFilter* filter_ = nullptr;
  int width_;
  int height_;
  mutable std::recursive_mutex mutex_;
  std::map<WindowHandle, Window> windows_;
  std::vector<WindowHandle> topLevel_;  // top first
  WindowHandle next_ = 1;
  WindowHandle foreground_ = kNoWindow;
  WindowHandle focus_ = kNoWindow;
};

// The shell's full-screen requests, on the desktop window system: accepted
// while the window is the foreground window and visible, as the phone's
// shell does. Everything else a caller window never asks for answers no.
class DesktopShell : public ShellUi {
 public:
  explicit DesktopShell(DesktopWindowSystem& windows) : windows_(windows) {}
  std::vector<std::pair<WindowHandle, uint32_t>> requests;

  bool FullScreen(WindowHandle window, uint32_t flags) override;
  bool AddTrayIcon(const TrayIcon&) override { return false; }
  bool ModifyTrayIcon(const TrayIcon&) override { return false; }
  bool DeleteTrayIcon(WindowHandle, uint32_t) override { return false; }
  std::vector<TrayIcon> TrayIcons() const override { return {}; }
  bool InitDialog(WindowHandle, uint32_t) override { return false; }
  MenuHandle CreateMenu(std::vector<MenuItem>) override { return 0; }
  bool DestroyMenu(MenuHandle) override { return false; }
  std::vector<MenuItem> MenuItems(MenuHandle) const override { return {}; }
  bool InsertMenuItem(MenuHandle, size_t, MenuItem) override { return false; }
  bool RemoveMenuItem(MenuHandle, size_t) override { return false; }
  bool CheckMenuItem(MenuHandle, uint32_t, bool) override { return false; }
  bool EnableMenuItem(MenuHandle, uint32_t, bool) override { return false; }
  bool SetMenuItemText(MenuHandle, uint32_t, std::u16string_view) override { return false; }
  uint32_t TrackPopupMenu(MenuHandle, uint32_t, Point, WindowHandle) override { return 0; }
  WindowHandle CreateMenuBar(WindowHandle, const SoftKey&, const SoftKey&) override {
    return kNoWindow;
  }
  bool SetSoftKey(WindowHandle, int, const SoftKey&) override { return false; }
  int MessageBox(WindowHandle, std::u16string_view, std::u16string_view, uint32_t) override {
    return 0;
  }
  bool Execute(std::u16string_view, std::u16string_view) override { return false; }

 private:
  DesktopWindowSystem& windows_;
};

}  // namespace orvane::test
