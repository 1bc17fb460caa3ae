// The phone's window system: every window on the phone's screen, whichever
// program owns it, with its class, text, styles, place in the z-order and
// messages.
//
// Windows are known by a handle (never reused while the phone runs). A
// top-level window lies on the phone's screen; a child window lies inside
// its parent and moves, hides and dies with it. Top-level windows are kept
// in one z-order, top first: windows with the top-most style above all
// others. Rectangles of top-level windows are in screen pixels; those of
// child windows in their parent's client pixels (the client area is the
// whole window: the phone draws no frames). WindowRect() reports screen
// pixels for every window.
//
// Threads. Queries and changes may be made from any thread: the window
// system keeps its state itself and a query made right after a change sees
// it, while the widgets follow on the UI thread. Window procedures, timers,
// menus, key and tap messages run on the UI thread only. Post() never
// waits. Send() from the UI thread calls the procedure at once; from another
// thread it waits until the UI thread has handled it (so a thread that
// sends must never hold a lock the UI thread may wait for, and the UI thread
// must never wait for a thread that may send). DestroyWindow(), EndModal()
// and GrabScreen() from another thread wait for the UI thread the same way.
// The messages a change causes (kActivate, kSize, kMove, kShowWindow,
// kSetText, kSetFocus, kEnable) are sent at once when the change is made on
// the UI thread; a change made on another thread hands them to the UI
// thread, in order and ahead of posted messages, without waiting.
//
// A program's own windows are widgets of that program, registered with
// CreateWindow(); the window system places them on the screen and keeps
// their position, size, visibility, order, region and enabled state as the
// window system says, and turns the user's taps and key presses on them
// into messages to the window procedure.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/imaging.h"
#include "platform/window_messages.h"

class QWidget;

namespace orvane {

using WindowHandle = uint32_t;
inline constexpr WindowHandle kNoWindow = 0;

struct Point {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  static Rect FromSize(int32_t x, int32_t y, int32_t width, int32_t height) {
    return {x, y, x + width, y + height};
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The point of a tap message's lParam (x | y << 16, each a signed 16-bit
// value in the window's client pixels).
constexpr Point PointOf(int64_t lParam) {
  return {static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF)};
}

// A window region: the union of rectangles in window pixels. Only the
// region's pixels of the window are drawn and receive taps; the rest shows
// what lies below.
using Region = std::vector<Rect>;

struct Message {
  WindowHandle window = kNoWindow;
  uint32_t message = 0;
  uint64_t wParam = 0;
  int64_t lParam = 0;
};

// A window procedure handles the messages of one window and returns the
// message's result. Messages it does not handle go to DefaultProcedure().
using WindowProcedure = std::function<int64_t(const Message&)>;

// Where SetPosition() places a window in the z-order.
enum class InsertAfter : int32_t {
  Top = 0,        // top of its band (top-most or not)
  Bottom = 1,     // bottom of all; loses the top-most style
  TopMost = -1,   // gains the top-most style, top of all
  NoTopMost = -2  // loses the top-most style, top of the others
};

// GetWindow() relations.
enum class WindowRelation : uint32_t {
  First = 0,     // first (top) window of the same level
  Last = 1,      // last (bottom) window of the same level
  Next = 2,      // next below in the same level
  Previous = 3,  // next above in the same level
  Owner = 4,     // owner of a top-level window
  Child = 5,     // first (top) child
};

struct WindowSpec {
  std::u16string className;
  std::u16string title;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  // Screen pixels, or the parent's client pixels for a child.
  Rect rect;
  // Set with the child style: the window lies inside parent. Without it
  // the window is top-level and parent is its owner (may be kNoWindow).
  WindowHandle parent = kNoWindow;
};

// A filter sees each posted message of the UI thread before it is
// dispatched; returning true consumes it.
using MessageFilter = std::function<bool(const Message&)>;
// Runs whenever the UI thread's posted-message queue has become empty.
using IdleHandler = std::function<void()>;

// Everything about one window at once, for listings.
struct WindowInfo {
  WindowHandle handle = kNoWindow;
  WindowHandle parent = kNoWindow;
  // The owner of a top-level window (kNoWindow for none and for children).
  WindowHandle owner = kNoWindow;
  std::u16string className;
  std::u16string text;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  Rect screenRect;
  bool visible = false;
  bool enabled = true;
  bool topMost = false;
  // 0 for top-level windows, 1 for their children and so on.
  int depth = 0;
};

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // --- Windows of this program

  // Registers a widget of this program as a window. The window system
  // takes ownership of the widget (it deletes it when the window is
  // destroyed), places it on the phone's screen or in its parent, shows it
  // when the style holds kStyleVisible, and sends kCreate to the procedure
  // before returning; a procedure that answers kCreate with -1 fails the
  // creation. Returns kNoWindow when the window cannot be made (a parent
  // that is not a window, a procedure refusing kCreate). A null widget
  // stands for a window that draws nothing of its own. A visible top-level
  // window is activated unless it has kExStyleNoActivate. UI thread only.
  virtual WindowHandle CreateWindow(const WindowSpec& spec, QWidget* widget,
                                    WindowProcedure procedure) = 0;
  // Sends kDestroy to the window's children (innermost first), then to the
  // window, and removes them; their timers end. False when not a window.
  virtual bool DestroyWindow(WindowHandle window) = 0;
  // Replaces the procedure of a window of this process (the phone's own
  // programs run in this process too) and returns the previous one, which
  // the caller gives back to restore it. Null for a window of another
  // process or no window.
  virtual WindowProcedure ReplaceProcedure(WindowHandle window, WindowProcedure procedure) = 0;
  // The handling of a message nobody handles: kClose destroys the window,
  // kSetText and the rest answer 0.
  virtual int64_t DefaultProcedure(const Message& message) = 0;

  // --- Finding windows and walking the tree

  virtual bool IsWindow(WindowHandle window) const = 0;
  // The first top-level window in z-order whose class (and, when given,
  // text) equals the one asked for, letter case included. kNoWindow when
  // none. Windows of other programs of the phone are found too.
  virtual WindowHandle FindWindow(std::u16string_view className,
                                  std::optional<std::u16string_view> title) const = 0;
  virtual WindowHandle GetWindow(WindowHandle window, WindowRelation relation) const = 0;
  // The top-level windows, top first.
  virtual std::vector<WindowHandle> TopLevelWindows() const = 0;
  virtual WindowHandle Parent(WindowHandle window) const = 0;
  // Every window, top-level ones top first, each followed by its children
  // (depth-first, top first).
  virtual std::vector<WindowInfo> ListWindows() const = 0;

  // --- Properties

  virtual std::u16string ClassName(WindowHandle window) const = 0;
  virtual std::u16string Text(WindowHandle window) const = 0;
  // Sets the title or the control's text, then sends kSetText to the
  // window (on the UI thread). False when not a window.
  virtual bool SetText(WindowHandle window, std::u16string_view text) = 0;
  virtual uint32_t Style(WindowHandle window) const = 0;
  virtual uint32_t ExStyle(WindowHandle window) const = 0;
  virtual bool SetStyle(WindowHandle window, uint32_t style) = 0;
  virtual bool SetExStyle(WindowHandle window, uint32_t exStyle) = 0;
  // In screen pixels; empty for no window.
  virtual Rect WindowRect(WindowHandle window) const = 0;
  // 0, 0, width, height.
  virtual Rect ClientRect(WindowHandle window) const = 0;
  // Visible when it and all its parents are shown.
  virtual bool IsVisible(WindowHandle window) const = 0;
  virtual bool IsEnabled(WindowHandle window) const = 0;

  // --- Changing windows

  // kHide, kShow, kShowNormal, kShowNoActivate, kMinimize (hides on a
  // phone), kRestore. kShow, kShowNormal and kRestore also activate a
  // top-level window (unless kExStyleNoActivate); hiding the foreground
  // window activates the next visible one. Returns whether the window was
  // shown before.
  virtual bool Show(WindowHandle window, int command) = 0;
  // Moves and sizes the window (unless kNoMove / kNoSize) and places it in
  // the z-order after the given place (unless kNoZOrder); kShowWindowFlag
  // and kHideWindowFlag show and hide it. rect is in screen pixels for a
  // top-level window, parent client pixels for a child. A size change
  // sends kSize. Without kNoActivate a shown top-level window is also
  // activated (except when sent to the bottom).
  virtual bool SetPosition(WindowHandle window, InsertAfter after, const Rect& rect,
                           uint32_t flags) = 0;
  // Places the window directly below another window of the same level.
  virtual bool SetPositionBelow(WindowHandle window, WindowHandle above, const Rect& rect,
                                uint32_t flags) = 0;
  virtual bool Move(WindowHandle window, const Rect& rect, bool repaint) = 0;
  virtual bool Enable(WindowHandle window, bool enable) = 0;
  // nullopt removes the region (the whole window shows again).
  virtual bool SetRegion(WindowHandle window, std::optional<Region> region, bool redraw) = 0;
  virtual std::optional<Region> GetRegion(WindowHandle window) const = 0;
  // Asks the window to draw itself again.
  virtual void Invalidate(WindowHandle window) = 0;

  // --- Activation and focus

  // Brings the top-level window (or the top-level window of a child) to
  // the top of its band and makes it the active one; it gets kActivate and
  // the one before it kActivate with 0. False for no window or a disabled
  // one.
  virtual bool SetForeground(WindowHandle window) = 0;
  virtual WindowHandle Foreground() const = 0;
  // Gives the keyboard focus to the window; returns the one that had it.
  virtual WindowHandle SetFocus(WindowHandle window) = 0;
  virtual WindowHandle Focus() const = 0;

  // --- Messages

  // Calls the window's procedure and returns its result (see Threads).
  // 0 when not a window.
  virtual int64_t Send(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam) = 0;
  // Queues the message for the window's UI thread; false when not a window.
  virtual bool Post(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam) = 0;
  // Posts to the first top-level window of that class on the phone,
  // whichever program of the phone owns it (another program is reached
  // through the phone). Parameters must be plain values. False when no such
  // window exists or the phone cannot be reached.
  virtual bool PostToClass(std::u16string_view className, uint32_t message, uint64_t wParam,
                           int64_t lParam) = 0;

  // --- Timers: kTimer with the id every period, on the UI thread, until
  // killed or the window dies. Setting an id again restarts it.

  virtual bool SetTimer(WindowHandle window, uint32_t id, uint32_t periodMs) = 0;
  virtual bool KillTimer(WindowHandle window, uint32_t id) = 0;

  // --- The UI thread's message loop

  // Runs until PostQuit(); returns its code. Posted messages pass the
  // filters (last added first) before they are dispatched; idle handlers run
  // whenever the posted-message queue becomes empty.
  virtual int RunMessageLoop() = 0;
  virtual void PostQuit(int exitCode) = 0;
  // Handles returned by the Add calls remove them again.
  virtual uint32_t AddMessageFilter(MessageFilter filter) = 0;
  virtual uint32_t AddIdleHandler(IdleHandler handler) = 0;
  virtual void RemoveMessageFilter(uint32_t id) = 0;
  virtual void RemoveIdleHandler(uint32_t id) = 0;
  // Shows the window as a modal dialog: every other top-level window of
  // this program is disabled until EndModal(), and the call returns the
  // result given there. Messages keep flowing meanwhile. EndModal() hides
  // the window (its creator destroys it); destroying a modal window ends
  // it with 0. UI thread only.
  virtual int64_t RunModal(WindowHandle window) = 0;
  virtual bool EndModal(WindowHandle window, int64_t result) = 0;

  // --- Keys

  // A key event as if the user pressed (or, with kKeyEventKeyUp, released)
  // a hardware key: the phone's key handling sees it first (Talk and End
  // reach the phone application), then the focus window gets kKeyDownMessage /
  // kKeyUpMessage. kKeyEventSilent suppresses the key click.
  virtual void KeyEvent(uint8_t virtualKey, uint32_t flags) = 0;

  // --- Screen

  virtual int32_t ScreenWidth() const = 0;
  virtual int32_t ScreenHeight() const = 0;
  virtual int32_t PixelsPerInch() const = 0;
  // The screen without the task bar and the menu bar.
  virtual Rect WorkArea() const = 0;
  // A copy of what the screen shows in that rectangle (screen pixels),
  // clipped to the screen. Empty when nothing can be copied.
  virtual Bitmap GrabScreen(const Rect& rect) = 0;
};

}  // namespace orvane
