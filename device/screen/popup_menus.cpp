/*
 * Tracks pop-up menus the way TrackPopupMenu does. Track opens the top menu as a window of the
 * shell's window system, then waits in a nested Qt event loop until a choice or a dismissal ends
 * it. The Session lives on Track's stack, and session_ points to it only while Track runs. The
 * session stacks one Level (menu, window, widget) per open menu, with sub-menus above their
 * parents. Taps come in through OnMessage, keys through the manager's key hook at menu priority,
 * and outside taps through an application-wide event filter. Every path ends in Finish, which
 * records the command and leaves the loop.
 */
#include "device/screen/popup_menus.h"

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>

#include "device/screen/popup_menu_widget.h"

namespace orvane::device {
namespace {

constexpr size_t kNoLevel = static_cast<size_t>(-1);

// Keeps a rectangle of that size on the screen, moving it as little as
// possible.
int Clamp(int start, int size, int limit) {
  // Moves the start back just enough to fit, and pins it at 0 when the size exceeds the limit;
  // Clamp(200, 100, 240) gives 140.
  return std::max(0, std::min(start, limit - size));
}

}  // namespace

// A tap on the screen outside the menu closes it (the tap still goes on to
// whatever lies there).
class PopupMenus::OutsideTaps : public QObject {
 public:
  explicit OutsideTaps(PopupMenus& menus) : menus_(menus) {}
  // Always returns false, so the tap still reaches its target. Only presses on the screen widget
  // or inside it close the menu, so taps elsewhere on the handset leave it open.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if ((event->type() == QEvent::MouseButtonPress ||
         event->type() == QEvent::MouseButtonDblClick) &&
        watched->isWidgetType() && menus_.Tracking()) {
      auto* widget = static_cast<QWidget*>(watched);
      QWidget* screen = menus_.windows_.manager().ScreenWidget();
      if ((widget == screen || screen->isAncestorOf(widget)) && !menus_.InsideMenu(widget)) {
        menus_.Dismiss();
      }
    }
    return false;
  }

 private:
  PopupMenus& menus_;
};

PopupMenus::PopupMenus(ScreenWindowSystem& shellWindows, MenuStore& menus, const PhoneTheme& theme)
    : windows_(shellWindows), menus_(menus), theme_(theme) {
  outsideTaps_ = std::make_unique<OutsideTaps>(*this);
  // The listener dismisses the menu when its owner window is destroyed, so the loop never waits on
  // a window that is gone.
  keyHook_ = windows_.manager().AddKeyHook(
      [this](uint8_t vk, uint32_t flags) { return OnKey(vk, flags); }, kKeyHookMenus);
  listener_ = windows_.manager().AddWindowListener([this](WindowEvent event, WindowHandle w) {
    if (event == WindowEvent::Destroyed && session_ && w == session_->owner) Dismiss();
  });
}

PopupMenus::~PopupMenus() {
  // The hook and listener are removed before Dismiss, so neither can call back into an object
  // being destroyed.
  windows_.manager().RemoveKeyHook(keyHook_);
  windows_.manager().RemoveWindowListener(listener_);
  Dismiss();
}

uint32_t PopupMenus::Track(MenuHandle menu, uint32_t flags, Point at, WindowHandle owner) {
  // Returns 0 off the UI thread, while another menu is tracked, or for an unknown menu.
  if (!windows_.manager().IsUiThread() || session_ || !menus_.Items(menu)) return 0;
  // Sent before the items are read in Open, so the owner can still change them.
  if (windows_.IsWindow(owner)) windows_.Send(owner, wm::kInitMenuPopup, menu, 0);
  Session session;
  session.owner = owner;
  // Must be set before Open, which reads the owner and pushes the first level.
  session_ = &session;
  // A zero-size rectangle at the point, so the flags choose which corner of the menu sits there.
  if (!Open(menu, Rect::FromSize(at.x, at.y, 0, 0), flags, false)) {
    session_ = nullptr;
    return 0;
  }
  qApp->installEventFilter(outsideTaps_.get());
  QEventLoop loop;
  session.loop = &loop;
  // Skipped when a choice already came while opening, since exit() before exec() would not stop
  // the loop.
  if (!session.done) loop.exec();
  qApp->removeEventFilter(outsideTaps_.get());
  session_ = nullptr;
  // Windows still open are destroyed deepest first, after the loop has ended.
  for (auto it = session.levels.rbegin(); it != session.levels.rend(); ++it) {
    windows_.DestroyWindow(it->window);
  }
  if (session.chosen == 0) return 0;
  if (flags & kTrackReturnCommand) return session.chosen;
  // Without kTrackReturnCommand, the command is posted to the owner in wParam and Track returns 1.
  windows_.Post(owner, wm::kCommand, session.chosen, 0);
  return 1;
}

bool PopupMenus::Open(MenuHandle menu, Rect place, uint32_t flags, bool beside) {
  const std::optional<std::vector<MenuItem>> items = menus_.Items(menu);
  if (!items || items->empty()) return false;
  auto* widget = new PopupMenuWidget(theme_, *items);
  const QSize size = widget->PreferredSize();
  const int w = size.width();
  const int h = size.height();
  const int screenW = windows_.ScreenWidth();
  const int screenH = windows_.ScreenHeight();
  int x = 0;
  int y = 0;
  if (beside) {
    // A sub-menu opens beside its item, on the left when the right is full.
    x = place.right - theme_.Px(3);
    if (x + w > screenW) x = place.left - w + theme_.Px(3);
    y = place.top - theme_.Px(2);
  } else {
    x = (flags & kTrackRightAlign) ? place.left - w : place.left;
    y = (flags & kTrackBottomAlign) ? place.top - h : place.top;
    // A menu that would run off the bottom flips above the point; Clamp then keeps it on the
    // screen.
    if (y + h > screenH && !(flags & kTrackBottomAlign)) y = place.top - h;
  }
  WindowSpec spec;
  spec.className = kPopupMenuClass;
  spec.style = wm::kStylePopup | wm::kStyleVisible;
  spec.exStyle = wm::kExStyleTopMost | wm::kExStyleNoActivate | wm::kExStyleToolWindow;
  spec.rect = Rect::FromSize(Clamp(x, w, screenW), Clamp(y, h, screenH), w, h);
  spec.parent = session_->owner;
  const WindowHandle window = windows_.CreateWindow(
      spec, widget, [this](const Message& message) { return OnMessage(message.window, message); });
  if (window == kNoWindow) return false;
  // The first selectable item is lit on opening.
  widget->SetSelected(widget->Step(-1, 1));
  session_->levels.push_back({menu, window, widget});
  return true;
}

size_t PopupMenus::LevelOf(WindowHandle window) const {
  if (!session_) return kNoLevel;
  for (size_t i = 0; i < session_->levels.size(); ++i) {
    if (session_->levels[i].window == window) return i;
  }
  return kNoLevel;
}

bool PopupMenus::InsideMenu(const QWidget* widget) const {
  if (!session_) return false;
  for (const Level& level : session_->levels) {
    if (widget == level.widget || level.widget->isAncestorOf(widget)) return true;
  }
  return false;
}

void PopupMenus::CloseFrom(size_t level) {
  // Pops from the top, so deeper windows go before their parents.
  while (session_ && session_->levels.size() > level) {
    const WindowHandle window = session_->levels.back().window;
    session_->levels.pop_back();
    windows_.DestroyWindow(window);
  }
}

void PopupMenus::OpenSubmenu(size_t level, int item) {
  // Only one sub-menu per level can be open.
  CloseFrom(level + 1);
  const Level& parent = session_->levels[level];
  const MenuItem& entry = parent.widget->items()[static_cast<size_t>(item)];
  if (windows_.IsWindow(session_->owner)) {
    windows_.Send(session_->owner, wm::kInitMenuPopup, entry.submenu, item);
  }
  const Rect parentRect = windows_.WindowRect(parent.window);
  const QRect itemRect = parent.widget->ItemRect(item);
  // The item's row in screen coordinates, which Open places the sub-menu beside.
  Open(entry.submenu,
       Rect{parentRect.left, parentRect.top + itemRect.top(), parentRect.right,
            parentRect.top + itemRect.bottom()},
       0, true);
}

void PopupMenus::Activate(size_t level, int item) {
  // Ignores a level that is not open and the missing selection (-1).
  if (!session_ || level >= session_->levels.size() || item < 0) return;
  const MenuItem& entry = session_->levels[level].widget->items()[static_cast<size_t>(item)];
  if (entry.separator) return;
  if (entry.submenu) {
    OpenSubmenu(level, item);
  } else if (!entry.grayed) {
    Finish(entry.command);
  }
}

// Leaves the windows to Track, which destroys them after the loop.
void PopupMenus::Finish(uint32_t command) {
  if (!session_) return;
  session_->chosen = command;
  session_->done = true;
  if (session_->loop) session_->loop->exit();
}

void PopupMenus::Dismiss() {
  Finish(0);
}

namespace {

// Sub-menus deeper than this are not listed (a menu may hold itself).
constexpr int kDeepestListed = 8;

// Depth first, so each sub-menu's items follow their entry. Depths 0 to 8 are listed, which stops
// a menu that holds itself from recursing without end.
void ListItems(const MenuStore& menus, MenuHandle menu, int depth,
               std::vector<TrackedMenuItem>& out) {
  const std::optional<std::vector<MenuItem>> items = menus.Items(menu);
  if (!items || depth > kDeepestListed) return;
  for (const MenuItem& item : *items) {
    out.push_back({item, depth});
    if (item.submenu) ListItems(menus, item.submenu, depth + 1, out);
  }
}

}  // namespace

std::vector<TrackedMenuItem> PopupMenus::TrackedItems() const {
  std::vector<TrackedMenuItem> items;
  // Lists from the top menu whatever sub-menus are open, and returns nothing once a choice is
  // made.
  if (session_ && !session_->done && !session_->levels.empty()) {
    ListItems(menus_, session_->levels.front().menu, 0, items);
  }
  return items;
}

bool PopupMenus::Choose(uint32_t command, std::string* error) {
  const std::vector<TrackedMenuItem> items = TrackedItems();
  if (items.empty()) {
    *error = "no menu is open";
    return false;
  }
  // The first item with the command in listing order wins. Sub-menu entries and separators are
  // never chosen.
  for (const TrackedMenuItem& entry : items) {
    if (entry.item.separator || entry.item.submenu || entry.item.command != command) continue;
    if (entry.item.grayed) {
      *error = "menu item " + std::to_string(command) + " is greyed";
      return false;
    }
    Finish(command);
    return true;
  }
  *error = "the open menu has no item " + std::to_string(command);
  return false;
}

int64_t PopupMenus::OnMessage(WindowHandle window, const Message& message) {
  const size_t level = LevelOf(window);
  // Messages for windows no longer in the session fall to the default procedure.
  if (level == kNoLevel) return windows_.DefaultProcedure(message);
  PopupMenuWidget* widget = session_->levels[level].widget;
  const Point tap = PointOf(message.lParam);
  const QPoint at(tap.x, tap.y);
  switch (message.message) {
    // A press selects an item and opens its sub-menu at once. A release chooses only on the item
    // the press selected, so sliding to another item and letting go chooses nothing.
    case wm::kLButtonDown: {
      const int item = widget->ItemAt(at);
      if (item < 0) return 0;
      CloseFrom(level + 1);
      widget->SetSelected(item);
      if (widget->items()[static_cast<size_t>(item)].submenu) OpenSubmenu(level, item);
      return 0;
    }
    case wm::kLButtonUp: {
      const int item = widget->ItemAt(at);
      if (item >= 0 && item == widget->Selected() &&
          !widget->items()[static_cast<size_t>(item)].submenu) {
        Activate(level, item);
      }
      return 0;
    }
    default:
      return windows_.DefaultProcedure(message);
  }
}

bool PopupMenus::OnKey(uint8_t vk, uint32_t flags) {
  // Keys after the choice pass on, though the menu's loop has yet to end.
  if (!session_ || session_->done || session_->levels.empty()) return false;
  const bool up = (flags & wm::kKeyEventKeyUp) != 0;
  if (vk == wm::kVkTalk || vk == wm::kVkEnd) {
    // The call keys close the menu and still reach the phone.
    if (!up) Dismiss();
    return false;
  }
  // Other key-ups are consumed, so the focus window never sees half of a key.
  if (up) return true;
  // Keys act on the deepest open level only.
  const size_t level = session_->levels.size() - 1;
  PopupMenuWidget* widget = session_->levels[level].widget;
  const int selected = widget->Selected();
  switch (vk) {
    case wm::kVkUp:
      widget->SetSelected(widget->Step(selected, -1));
      break;
    case wm::kVkDown:
      widget->SetSelected(widget->Step(selected, 1));
      break;
    case wm::kVkRight:
      if (selected >= 0 && widget->items()[static_cast<size_t>(selected)].submenu) {
        OpenSubmenu(level, selected);
      }
      break;
    case wm::kVkReturn:
      Activate(level, selected);
      break;
    case wm::kVkLeft:
    case wm::kVkBack:
    case 0x1B:  // Back / Escape
      // Left only closes a sub-menu. Back and Escape also dismiss the top menu.
      if (level > 0) {
        CloseFrom(level);
      } else if (vk != wm::kVkLeft) {
        Dismiss();
      }
      break;
    // The soft keys dismiss the menu and are consumed.
    case wm::kVkSoft1:
    case wm::kVkSoft2:
      Dismiss();
      break;
    default:
      break;
  }
  return true;
}

}  // namespace orvane::device
