// The phone's window table: every window with its class, text, styles,
// place in the tree and in the z-order. Plain data and the rules of the
// window manager (bands, relations, visibility), without locking, threads
// or widgets; the window manager keeps it under its lock and makes the
// widgets follow it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/window_messages.h"
#include "platform/window_system.h"

namespace orvane::device {

// The program a window belongs to (modal dialogs disable only the windows
// of their own program; message filters are per program).
using ProgramId = uint32_t;

struct WindowRecord {
  WindowHandle handle = kNoWindow;
  ProgramId program = 0;
  std::u16string className;
  std::u16string text;
  // kStyleVisible and kStyleDisabled are the window's shown and enabled
  // state; kStyleChild is fixed at creation.
  uint32_t style = 0;
  // kExStyleTopMost tells the band of a top-level window.
  uint32_t exStyle = 0;
  WindowHandle parent = kNoWindow;  // child windows
  WindowHandle owner = kNoWindow;   // top-level windows
  // Screen pixels for a top-level window, parent client pixels for a child.
  Rect rect;
  std::optional<Region> region;
  std::vector<WindowHandle> children;  // top first

  bool IsChild() const { return (style & wm::kStyleChild) != 0; }
  bool IsShown() const { return (style & wm::kStyleVisible) != 0; }
  bool IsEnabled() const { return (style & wm::kStyleDisabled) == 0; }
  bool IsTopMost() const { return (exStyle & wm::kExStyleTopMost) != 0; }
};

class WindowTable {
 public:
  // Adds the window at the top of its level (a top-level window at the top
  // of its band) and returns its new handle; handles are never reused.
  // kNoWindow when a child's parent is not a window. A top-level window's
  // owner that is not a window is dropped.
  WindowHandle Add(WindowRecord record);
  // Removes the window with its children, and the top-level windows it
  // owns with theirs. Returns the removed handles, innermost and owned ones
  // before the windows that hold them.
  std::vector<WindowHandle> Remove(WindowHandle window);
  // What Remove() would remove, in the same order, without removing it.
  std::vector<WindowHandle> RemovalOrder(WindowHandle window) const;

  const WindowRecord* Find(WindowHandle window) const;
  WindowRecord* Find(WindowHandle window);
  bool Contains(WindowHandle window) const { return Find(window) != nullptr; }
  size_t Size() const { return records_.size(); }
  const std::unordered_map<WindowHandle, WindowRecord>& Records() const { return records_; }

  // Top-level windows, top first: top-most ones above the others.
  const std::vector<WindowHandle>& TopLevel() const { return topLevel_; }
  // The windows of the same level as window (top-level or siblings), top
  // first; empty for no window.
  const std::vector<WindowHandle>& Level(WindowHandle window) const;

  // The window's top-level window (itself for a top-level one).
  WindowHandle TopLevelOf(WindowHandle window) const;
  // True when window is ancestor or one of its descendants.
  bool IsWithin(WindowHandle window, WindowHandle ancestor) const;
  // Shown, and every parent shown.
  bool IsVisible(WindowHandle window) const;
  Rect ScreenRect(WindowHandle window) const;
  WindowHandle Relation(WindowHandle window, WindowRelation relation) const;
  WindowHandle FindTopLevel(std::u16string_view className,
                            std::optional<std::u16string_view> title) const;
  std::vector<WindowInfo> List() const;
  // The top-level windows owned by owner, directly or through other owned
  // windows, in z-order.
  std::vector<WindowHandle> OwnedBy(WindowHandle owner) const;

  // --- Z-order. A top-level window moves within its band, taking the
  // windows it owns (of the same band) along just above it.

  // Top of its band (or of its siblings).
  void PlaceTop(WindowHandle window);
  // Bottom of all; a top-level window loses the top-most style.
  void PlaceBottom(WindowHandle window);
  // Gains or loses the top-most style and goes to the top of its new band.
  void SetTopMost(WindowHandle window, bool topMost);
  // Directly below another window of the same level; a top-level window
  // takes the band of the window above it. False when they are not of one
  // level.
  bool PlaceBelow(WindowHandle window, WindowHandle above);

 private:
  std::vector<WindowHandle>* MutableLevel(const WindowRecord& record);
  void Insert(std::vector<WindowHandle>& level, const WindowRecord& record);
  size_t BandStart(const WindowRecord& record) const;
  void LiftOwned(WindowHandle window);
  void CollectRemoval(WindowHandle window, std::vector<WindowHandle>& out) const;
  void ListFrom(WindowHandle window, int depth, std::vector<WindowInfo>& out) const;

  std::unordered_map<WindowHandle, WindowRecord> records_;
  std::vector<WindowHandle> topLevel_;
  WindowHandle next_ = 0x10010;
};

}  // namespace orvane::device
