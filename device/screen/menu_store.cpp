/*
 * Holds menus as item lists in a map guarded by one mutex, and hands out handles from a counter
 * that only increments. Sub-menus are separate entries that items link to by handle. CollectLocked
 * walks those links, and Destroy and the command-based changes act on the whole set of menus it
 * finds.
 */
#include "device/screen/menu_store.h"

#include <algorithm>

namespace orvane::device {

MenuHandle MenuStore::Create(std::vector<MenuItem> items) {
  std::lock_guard lock(mutex_);
  const MenuHandle menu = next_++;
  menus_[menu] = std::move(items);
  return menu;
}

void MenuStore::CollectLocked(MenuHandle menu, std::set<MenuHandle>& out) const {
  auto it = menus_.find(menu);
  // An unknown handle stops the walk. A failed insert of an already-seen handle keeps shared
  // sub-menus and cycles from being visited twice. The caller must hold mutex_.
  if (it == menus_.end() || !out.insert(menu).second) return;
  for (const MenuItem& item : it->second) {
    if (item.submenu) CollectLocked(item.submenu, out);
  }
}

bool MenuStore::Destroy(MenuHandle menu) {
  std::lock_guard lock(mutex_);
  // Every menu reachable from this one is removed, including sub-menus that other menus also link
  // to.
  std::set<MenuHandle> doomed;
  CollectLocked(menu, doomed);
  for (MenuHandle m : doomed) menus_.erase(m);
  return !doomed.empty();
}

std::optional<std::vector<MenuItem>> MenuStore::Items(MenuHandle menu) const {
  std::lock_guard lock(mutex_);
  auto it = menus_.find(menu);
  if (it == menus_.end()) return std::nullopt;
  // The items are returned as a copy taken under the lock.
  return it->second;
}

bool MenuStore::Insert(MenuHandle menu, size_t position, MenuItem item) {
  std::lock_guard lock(mutex_);
  auto it = menus_.find(menu);
  if (it == menus_.end()) return false;
  std::vector<MenuItem>& items = it->second;
  // With 3 items, position 7 is clamped to 3, so the item is appended.
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(std::min(position, items.size())),
               std::move(item));
  return true;
}

bool MenuStore::Remove(MenuHandle menu, size_t position) {
  std::lock_guard lock(mutex_);
  auto it = menus_.find(menu);
  // Unlike Insert, a position past the end fails.
  if (it == menus_.end() || position >= it->second.size()) return false;
  it->second.erase(it->second.begin() + static_cast<std::ptrdiff_t>(position));
  return true;
}

template <typename Change>
bool MenuStore::ChangeItem(MenuHandle menu, uint32_t command, Change change) {
  std::lock_guard lock(mutex_);
  std::set<MenuHandle> menus;
  CollectLocked(menu, menus);
  bool found = false;
  for (MenuHandle m : menus) {
    // Every matching item across the tree changes, not just the first one. Separators and sub-menu
    // items are never matched.
    for (MenuItem& item : menus_[m]) {
      if (!item.separator && !item.submenu && item.command == command) {
        change(item);
        found = true;
      }
    }
  }
  return found;
}

bool MenuStore::Check(MenuHandle menu, uint32_t command, bool checked) {
  return ChangeItem(menu, command, [checked](MenuItem& item) { item.checked = checked; });
}

bool MenuStore::Enable(MenuHandle menu, uint32_t command, bool enabled) {
  return ChangeItem(menu, command, [enabled](MenuItem& item) { item.grayed = !enabled; });
}

bool MenuStore::SetText(MenuHandle menu, uint32_t command, std::u16string_view text) {
  return ChangeItem(menu, command, [text](MenuItem& item) { item.text = std::u16string(text); });
}

}  // namespace orvane::device
