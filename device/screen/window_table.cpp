/*
 * Keeps every window record keyed by its handle, plus the stacking order: one list for top-level
 * windows and one list of children inside each parent's record. In each list the front is the top.
 * Top-most top-level windows form a band at the front of the top-level list. Add and Remove keep
 * these lists in step with the records. The placement methods reorder a list while keeping the
 * top-most band together and lifting owned windows above their owner. The queries follow parent
 * and owner chains to answer questions about visibility, screen position, ancestry and ownership.
 */
#include "device/screen/window_table.h"

#include <algorithm>

namespace orvane::device {
namespace {

// Level returns a reference, so an unknown window needs a list that lives as long as the program;
// that is why this is a static empty vector.
const std::vector<WindowHandle> kNoWindows;

// Removes every copy of the handle, so a list that somehow held duplicates ends up with none.
void Erase(std::vector<WindowHandle>& level, WindowHandle window) {
  level.erase(std::remove(level.begin(), level.end(), window), level.end());
}

}  // namespace

// A child whose parent is unknown is refused with kNoWindow. A child also loses any owner. A
// top-level window loses its parent, and it loses an owner that does not exist.
WindowHandle WindowTable::Add(WindowRecord record) {
  if (record.IsChild()) {
    if (!Contains(record.parent)) return kNoWindow;
    record.owner = kNoWindow;
  } else {
    record.parent = kNoWindow;
    if (!Contains(record.owner)) record.owner = kNoWindow;
  }
  // The children of a new record are always built by the table itself, never copied in from the
  // caller.
  record.children.clear();
  // Handles are given out two apart, for example 4 and then 6, and are never reused by this
  // counter.
  record.handle = next_;
  next_ += 2;
  const WindowHandle handle = record.handle;
  auto [it, inserted] = records_.emplace(handle, std::move(record));
  // The new window goes to the top of its band: the very front for a child or a top-most window,
  // otherwise just behind the top-most windows.
  Insert(*MutableLevel(it->second), it->second);
  return handle;
}

std::vector<WindowHandle> WindowTable::RemovalOrder(WindowHandle window) const {
  std::vector<WindowHandle> out;
  if (Contains(window)) CollectRemoval(window, out);
  return out;
}

// Collects windows in post-order: first the windows this one owns (with everything under them),
// then its children, then the window itself. Each window therefore comes after everything that
// depends on it. A window already in the list is skipped, so it is never added twice.
void WindowTable::CollectRemoval(WindowHandle window, std::vector<WindowHandle>& out) const {
  const WindowRecord* record = Find(window);
  if (!record || std::find(out.begin(), out.end(), window) != out.end()) return;
  if (!record->IsChild()) {
    for (WindowHandle owned : topLevel_) {
      const WindowRecord* o = Find(owned);
      if (o && o->owner == window) CollectRemoval(owned, out);
    }
  }
  for (WindowHandle child : record->children) CollectRemoval(child, out);
  out.push_back(window);
}

std::vector<WindowHandle> WindowTable::Remove(WindowHandle window) {
  // Because children come before their parent in this order, the parent is still in records_ when
  // its children list is updated.
  std::vector<WindowHandle> removed = RemovalOrder(window);
  for (WindowHandle w : removed) {
    auto it = records_.find(w);
    if (it == records_.end()) continue;
    if (it->second.IsChild()) {
      if (WindowRecord* parent = Find(it->second.parent)) Erase(parent->children, w);
    } else {
      Erase(topLevel_, w);
    }
    records_.erase(it);
  }
  return removed;
}

const WindowRecord* WindowTable::Find(WindowHandle window) const {
  auto it = records_.find(window);
  return it == records_.end() ? nullptr : &it->second;
}

WindowRecord* WindowTable::Find(WindowHandle window) {
  auto it = records_.find(window);
  return it == records_.end() ? nullptr : &it->second;
}

const std::vector<WindowHandle>& WindowTable::Level(WindowHandle window) const {
  const WindowRecord* record = Find(window);
  if (!record) return kNoWindows;
  if (!record->IsChild()) return topLevel_;
  const WindowRecord* parent = Find(record->parent);
  return parent ? parent->children : kNoWindows;
}

// The caller must make sure a child's parent exists, because Find is dereferenced without a check;
// Add checks this before it gets here.
std::vector<WindowHandle>* WindowTable::MutableLevel(const WindowRecord& record) {
  if (!record.IsChild()) return &topLevel_;
  return &Find(record.parent)->children;
}

// Counts the top-most top-level windows other than this one. Example: in [T1, T2, A], where T1 and
// T2 are top-most, a non-top-most B gets 2 and becomes [T1, T2, B, A]. Children and top-most
// windows start at 0.
size_t WindowTable::BandStart(const WindowRecord& record) const {
  if (record.IsChild() || record.IsTopMost()) return 0;
  size_t start = 0;
  for (WindowHandle w : topLevel_) {
    const WindowRecord* other = Find(w);
    if (w != record.handle && other && other->IsTopMost()) ++start;
  }
  return start;
}

void WindowTable::Insert(std::vector<WindowHandle>& level, const WindowRecord& record) {
  Erase(level, record.handle);
  // The window is erased first, so re-inserting it only moves it. The start is clamped so it never
  // passes the end of the list.
  const size_t at = std::min(BandStart(record), level.size());
  level.insert(level.begin() + static_cast<std::ptrdiff_t>(at), record.handle);
}

// If the parent chain breaks at a missing record, the result is kNoWindow rather than a partial
// answer.
WindowHandle WindowTable::TopLevelOf(WindowHandle window) const {
  const WindowRecord* record = Find(window);
  while (record && record->IsChild()) {
    window = record->parent;
    record = Find(window);
  }
  return record ? window : kNoWindow;
}

// A window counts as within itself. The walk stops at the first top-level window, so owner links
// are not followed.
bool WindowTable::IsWithin(WindowHandle window, WindowHandle ancestor) const {
  for (const WindowRecord* record = Find(window); record; record = Find(record->parent)) {
    if (record->handle == ancestor) return true;
    if (!record->IsChild()) break;
  }
  return false;
}

bool WindowTable::IsVisible(WindowHandle window) const {
  const WindowRecord* record = Find(window);
  if (!record) return false;
  // A window is visible only when it and every ancestor up to its top-level window are shown.
  for (; record; record = record->IsChild() ? Find(record->parent) : nullptr) {
    if (!record->IsShown()) return false;
  }
  return true;
}

Rect WindowTable::ScreenRect(WindowHandle window) const {
  const WindowRecord* record = Find(window);
  if (!record) return {};
  Rect rect = record->rect;
  // Adds each ancestor's left and top offset to the rectangle. Example: a child at left 5 inside a
  // parent at left 100 ends up at 105. The walk stops early if a parent is missing.
  while (record->IsChild()) {
    record = Find(record->parent);
    if (!record) break;
    rect.left += record->rect.left;
    rect.right += record->rect.left;
    rect.top += record->rect.top;
    rect.bottom += record->rect.top;
  }
  return rect;
}

WindowHandle WindowTable::Relation(WindowHandle window, WindowRelation relation) const {
  const WindowRecord* record = Find(window);
  if (!record) return kNoWindow;
  // First, Last, Next and Previous look through the window's own sibling list, in stacking order.
  // Child gives the front-most child.
  const std::vector<WindowHandle>& level = Level(window);
  const auto at = std::find(level.begin(), level.end(), window);
  switch (relation) {
    case WindowRelation::First:
      return level.empty() ? kNoWindow : level.front();
    case WindowRelation::Last:
      return level.empty() ? kNoWindow : level.back();
    case WindowRelation::Next:
      return (at == level.end() || at + 1 == level.end()) ? kNoWindow : *(at + 1);
    case WindowRelation::Previous:
      return (at == level.end() || at == level.begin()) ? kNoWindow : *(at - 1);
    case WindowRelation::Owner:
      return record->owner;
    case WindowRelation::Child:
      return record->children.empty() ? kNoWindow : record->children.front();
  }
  return kNoWindow;
}

// The search runs from the front of the top-level list, so the top-most match wins. A title of
// nullopt matches any text.
WindowHandle WindowTable::FindTopLevel(std::u16string_view className,
                                       std::optional<std::u16string_view> title) const {
  for (WindowHandle w : topLevel_) {
    const WindowRecord* record = Find(w);
    if (record && record->className == className && (!title || record->text == *title)) return w;
  }
  return kNoWindow;
}

// Fills out depth-first, with each parent before its children. Depth is 0 for top-level windows
// and grows by one per level.
void WindowTable::ListFrom(WindowHandle window, int depth, std::vector<WindowInfo>& out) const {
  const WindowRecord* record = Find(window);
  if (!record) return;
  WindowInfo info;
  info.handle = window;
  info.parent = record->parent;
  info.owner = record->owner;
  info.className = record->className;
  info.text = record->text;
  info.style = record->style;
  info.exStyle = record->exStyle;
  info.screenRect = ScreenRect(window);
  info.visible = IsVisible(window);
  info.enabled = record->IsEnabled();
  info.topMost = !record->IsChild() && record->IsTopMost();
  info.depth = depth;
  out.push_back(std::move(info));
  for (WindowHandle child : record->children) ListFrom(child, depth + 1, out);
}

std::vector<WindowInfo> WindowTable::List() const {
  std::vector<WindowInfo> out;
  out.reserve(records_.size());
  for (WindowHandle w : topLevel_) ListFrom(w, 0, out);
  return out;
}

// Follows each window's chain of owners, so indirect ownership counts. Example: if C is owned by B
// and B by A, then OwnedBy(A) returns both B and C, in top-level order.
std::vector<WindowHandle> WindowTable::OwnedBy(WindowHandle owner) const {
  std::vector<WindowHandle> out;
  for (WindowHandle w : topLevel_) {
    if (w == owner) continue;
    for (const WindowRecord* r = Find(w); r && r->owner != kNoWindow; r = Find(r->owner)) {
      if (r->owner == owner) {
        out.push_back(w);
        break;
      }
    }
  }
  return out;
}

// Moves owned windows that are in the owner's band to just in front of the owner, keeping their
// relative order. Owned windows in the other band stay where they are.
void WindowTable::LiftOwned(WindowHandle window) {
  const WindowRecord* record = Find(window);
  if (!record || record->IsChild()) return;
  std::vector<WindowHandle> owned;
  for (WindowHandle w : OwnedBy(window)) {
    if (Find(w)->IsTopMost() == record->IsTopMost()) owned.push_back(w);
  }
  if (owned.empty()) return;
  for (WindowHandle w : owned) Erase(topLevel_, w);
  const auto at = std::find(topLevel_.begin(), topLevel_.end(), window);
  topLevel_.insert(at, owned.begin(), owned.end());
}

void WindowTable::PlaceTop(WindowHandle window) {
  WindowRecord* record = Find(window);
  if (!record) return;
  Insert(*MutableLevel(*record), *record);
  LiftOwned(window);
}

void WindowTable::PlaceBottom(WindowHandle window) {
  WindowRecord* record = Find(window);
  if (!record) return;
  // A top-level window sent to the bottom stops being top-most, so putting it at the very back
  // keeps the band rule.
  if (!record->IsChild()) record->exStyle &= ~wm::kExStyleTopMost;
  std::vector<WindowHandle>& level = *MutableLevel(*record);
  Erase(level, window);
  level.push_back(window);
}

void WindowTable::SetTopMost(WindowHandle window, bool topMost) {
  WindowRecord* record = Find(window);
  if (!record) return;
  if (!record->IsChild()) {
    record->exStyle = topMost ? (record->exStyle | wm::kExStyleTopMost)
                              : (record->exStyle & ~wm::kExStyleTopMost);
  }
  // Re-placing the window moves it to the top of the band it now belongs to and lifts its owned
  // windows with it.
  PlaceTop(window);
}

bool WindowTable::PlaceBelow(WindowHandle window, WindowHandle above) {
  WindowRecord* record = Find(window);
  const WindowRecord* other = Find(above);
  // Both windows must be distinct and share the same sibling list, which is checked by comparing
  // the list addresses.
  if (!record || !other || window == above || &Level(window) != &Level(above)) return false;
  if (!record->IsChild()) {
    // Taking over the top-most flag of above keeps the window inside the same band as the window
    // it is placed behind.
    record->exStyle =
        (record->exStyle & ~wm::kExStyleTopMost) | (other->exStyle & wm::kExStyleTopMost);
  }
  std::vector<WindowHandle>& level = *MutableLevel(*record);
  Erase(level, window);
  const auto at = std::find(level.begin(), level.end(), above);
  // Since the front is the top, inserting right after above puts the window directly below it.
  level.insert(at + 1, window);
  return true;
}

}  // namespace orvane::device
