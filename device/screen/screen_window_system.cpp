/*
 * Gives one program's view of the shared WindowManager by forwarding each call to it. The
 * constructor registers the program's name once and keeps the ProgramId it gets back. Only window
 * creation, the message loop, PostQuit and the adding of message filters and idle handlers pass
 * that id along, so these belong to this program, while every other call reaches the same windows
 * and state as any other view. manager_ is a reference, so the manager must outlive each view
 * built on it.
 */
#include "device/screen/screen_window_system.h"

namespace orvane::device {

// RegisterProgram() runs once, in the initializer list; program_ is const and names this view's
// program for its whole life.
ScreenWindowSystem::ScreenWindowSystem(WindowManager& manager, std::u16string_view program)
    : manager_(manager), program_(manager.RegisterProgram(program)) {}

WindowHandle ScreenWindowSystem::CreateWindow(const WindowSpec& spec, QWidget* widget,
                                              WindowProcedure procedure) {
  // The window is created under this view's program, which ties it to this program's message loop
  // and filters.
  return manager_.CreateWindow(program_, spec, widget, std::move(procedure));
}

bool ScreenWindowSystem::DestroyWindow(WindowHandle window) {
  return manager_.DestroyWindow(window);
}

WindowProcedure ScreenWindowSystem::ReplaceProcedure(WindowHandle window,
                                                     WindowProcedure procedure) {
  return manager_.ReplaceProcedure(window, std::move(procedure));
}

int64_t ScreenWindowSystem::DefaultProcedure(const Message& message) {
  // No program is passed, so this procedure acts the same for the windows of every view.
  return manager_.DefaultProcedure(message);
}

bool ScreenWindowSystem::IsWindow(WindowHandle window) const {
  return manager_.IsWindow(window);
}

WindowHandle ScreenWindowSystem::FindWindow(std::u16string_view className,
                                            std::optional<std::u16string_view> title) const {
  return manager_.FindWindow(className, title);
}

WindowHandle ScreenWindowSystem::GetWindow(WindowHandle window, WindowRelation relation) const {
  return manager_.GetWindow(window, relation);
}

// Lists the top-level windows of all programs, not just this view's own.
std::vector<WindowHandle> ScreenWindowSystem::TopLevelWindows() const {
  return manager_.TopLevelWindows();
}

WindowHandle ScreenWindowSystem::Parent(WindowHandle window) const {
  return manager_.Parent(window);
}

std::vector<WindowInfo> ScreenWindowSystem::ListWindows() const {
  return manager_.ListWindows();
}

std::u16string ScreenWindowSystem::ClassName(WindowHandle window) const {
  return manager_.ClassName(window);
}

std::u16string ScreenWindowSystem::Text(WindowHandle window) const {
  return manager_.Text(window);
}

bool ScreenWindowSystem::SetText(WindowHandle window, std::u16string_view text) {
  return manager_.SetText(window, text);
}

uint32_t ScreenWindowSystem::Style(WindowHandle window) const {
  return manager_.Style(window);
}

uint32_t ScreenWindowSystem::ExStyle(WindowHandle window) const {
  return manager_.ExStyle(window);
}

bool ScreenWindowSystem::SetStyle(WindowHandle window, uint32_t style) {
  return manager_.SetStyle(window, style);
}

bool ScreenWindowSystem::SetExStyle(WindowHandle window, uint32_t exStyle) {
  return manager_.SetExStyle(window, exStyle);
}

Rect ScreenWindowSystem::WindowRect(WindowHandle window) const {
  return manager_.WindowRect(window);
}

Rect ScreenWindowSystem::ClientRect(WindowHandle window) const {
  return manager_.ClientRect(window);
}

bool ScreenWindowSystem::IsVisible(WindowHandle window) const {
  return manager_.IsVisible(window);
}

bool ScreenWindowSystem::IsEnabled(WindowHandle window) const {
  return manager_.IsEnabled(window);
}

bool ScreenWindowSystem::Show(WindowHandle window, int command) {
  return manager_.Show(window, command);
}

bool ScreenWindowSystem::SetPosition(WindowHandle window, InsertAfter after, const Rect& rect,
                                     uint32_t flags) {
  return manager_.SetPosition(window, after, rect, flags);
}

bool ScreenWindowSystem::SetPositionBelow(WindowHandle window, WindowHandle above, const Rect& rect,
                                          uint32_t flags) {
  return manager_.SetPositionBelow(window, above, rect, flags);
}

bool ScreenWindowSystem::Move(WindowHandle window, const Rect& rect, bool repaint) {
  return manager_.Move(window, rect, repaint);
}

bool ScreenWindowSystem::Enable(WindowHandle window, bool enable) {
  return manager_.Enable(window, enable);
}

bool ScreenWindowSystem::SetRegion(WindowHandle window, std::optional<Region> region, bool redraw) {
  return manager_.SetRegion(window, std::move(region), redraw);
}

std::optional<Region> ScreenWindowSystem::GetRegion(WindowHandle window) const {
  return manager_.GetRegion(window);
}

void ScreenWindowSystem::Invalidate(WindowHandle window) {
  manager_.Invalidate(window);
}

bool ScreenWindowSystem::SetForeground(WindowHandle window) {
  return manager_.SetForeground(window);
}

// The foreground and the focus are read from the shared manager, so they may be windows of another
// program.
WindowHandle ScreenWindowSystem::Foreground() const {
  return manager_.Foreground();
}

WindowHandle ScreenWindowSystem::SetFocus(WindowHandle window) {
  return manager_.SetFocus(window);
}

WindowHandle ScreenWindowSystem::Focus() const {
  return manager_.Focus();
}

int64_t ScreenWindowSystem::Send(WindowHandle window, uint32_t message, uint64_t wParam,
                                 int64_t lParam) {
  // Send() from a thread other than the UI thread waits for the UI thread, so the caller must not
  // hold a lock the UI thread may wait for.
  return manager_.Send(window, message, wParam, lParam);
}

bool ScreenWindowSystem::Post(WindowHandle window, uint32_t message, uint64_t wParam,
                              int64_t lParam) {
  // Post() names only the target window; which program's loop receives the message is left to the
  // manager.
  return manager_.Post(window, message, wParam, lParam);
}

bool ScreenWindowSystem::PostToClass(std::u16string_view className, uint32_t message,
                                     uint64_t wParam, int64_t lParam) {
  // The message goes to windows of that class in whatever program they belong to.
  return manager_.PostToClass(className, message, wParam, lParam);
}

bool ScreenWindowSystem::SetTimer(WindowHandle window, uint32_t id, uint32_t periodMs) {
  return manager_.SetTimer(window, id, periodMs);
}

bool ScreenWindowSystem::KillTimer(WindowHandle window, uint32_t id) {
  return manager_.KillTimer(window, id);
}

int ScreenWindowSystem::RunMessageLoop() {
  // Runs this program's loop; its return value is the exit code later given to PostQuit().
  return manager_.RunMessageLoop(program_);
}

void ScreenWindowSystem::PostQuit(int exitCode) {
  // Asks for this program's loop to end with exitCode; other programs' loops are unaffected by the
  // id passed.
  manager_.PostQuit(program_, exitCode);
}

uint32_t ScreenWindowSystem::AddMessageFilter(MessageFilter filter) {
  // The filter is registered under program_, so it sees the messages of this program's loop.
  return manager_.AddMessageFilter(program_, std::move(filter));
}

uint32_t ScreenWindowSystem::AddIdleHandler(IdleHandler handler) {
  // The handler is registered under program_, so it runs when this program's loop is idle.
  return manager_.AddIdleHandler(program_, std::move(handler));
}

void ScreenWindowSystem::RemoveMessageFilter(uint32_t id) {
  // Removal passes only the id, with no program, so the id returned by AddMessageFilter() alone
  // selects the filter.
  manager_.RemoveMessageFilter(id);
}

void ScreenWindowSystem::RemoveIdleHandler(uint32_t id) {
  // As with filters, only the id is passed.
  manager_.RemoveIdleHandler(id);
}

int64_t ScreenWindowSystem::RunModal(WindowHandle window) {
  // No program is passed here; the manager finds the owner from the window.
  return manager_.RunModal(window);
}

bool ScreenWindowSystem::EndModal(WindowHandle window, int64_t result) {
  return manager_.EndModal(window, result);
}

void ScreenWindowSystem::KeyEvent(uint8_t virtualKey, uint32_t flags) {
  // The key goes into the shared manager with no program, so it reaches whichever window the
  // manager chooses, not just this program's windows.
  manager_.KeyEvent(virtualKey, flags);
}

int32_t ScreenWindowSystem::ScreenWidth() const {
  return manager_.ScreenWidth();
}

int32_t ScreenWindowSystem::ScreenHeight() const {
  return manager_.ScreenHeight();
}

int32_t ScreenWindowSystem::PixelsPerInch() const {
  return manager_.PixelsPerInch();
}

Rect ScreenWindowSystem::WorkArea() const {
  // The work area comes from the manager, which draws it from the bands ScreenShell reserves.
  return manager_.WorkArea();
}

Bitmap ScreenWindowSystem::GrabScreen(const Rect& rect) {
  // From another thread this waits for the UI thread, like Send().
  return manager_.GrabScreen(rect);
}

}  // namespace orvane::device
