// One program's view of the phone's windows: the WindowSystem a program of
// the phone (the call manager, the phone application, the shell) is given.
// All views of one WindowManager share its windows; a view adds what
// belongs to its program: the windows it creates, its message filters,
// idle handlers and message loop, and the windows its modal dialogs
// disable.
//
// Threads: see window_system.h and window_manager.h. Send(),
// DestroyWindow(), EndModal() and GrabScreen() made on another thread wait
// for the UI thread; a thread that makes them must not hold a lock the UI
// thread may wait for, and the UI thread must not wait for that thread.
#pragma once

#include <memory>
#include <string>

#include "device/screen/window_manager.h"
#include "platform/window_system.h"

namespace orvane::device {

class ScreenWindowSystem : public WindowSystem {
 public:
  // The view of the program of that name (a device path such as
  // "\Windows\cprog.exe", or a name the shell chooses for itself).
  ScreenWindowSystem(WindowManager& manager, std::u16string_view program);

  WindowManager& manager() const { return manager_; }
  ProgramId program() const { return program_; }

  // A null widget gets a plain one: a window that draws nothing of its own.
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
  WindowManager& manager_;
  const ProgramId program_;
};

}  // namespace orvane::device
