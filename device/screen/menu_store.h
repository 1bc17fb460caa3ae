// Menus as data: lists of items by handle, with sub-menus, changed by
// position or by command id. Handles are never reused.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "platform/shell_ui.h"

namespace orvane::device {

class MenuStore {
 public:
  MenuHandle Create(std::vector<MenuItem> items);
  // Destroys the menu and the sub-menus it holds; false for no menu.
  bool Destroy(MenuHandle menu);
  std::optional<std::vector<MenuItem>> Items(MenuHandle menu) const;
  // A position past the end appends.
  bool Insert(MenuHandle menu, size_t position, MenuItem item);
  bool Remove(MenuHandle menu, size_t position);
  // By command id, in the menu and its sub-menus; false when absent.
  bool Check(MenuHandle menu, uint32_t command, bool checked);
  bool Enable(MenuHandle menu, uint32_t command, bool enabled);
  bool SetText(MenuHandle menu, uint32_t command, std::u16string_view text);

 private:
  template <typename Change>
  bool ChangeItem(MenuHandle menu, uint32_t command, Change change);
  void CollectLocked(MenuHandle menu, std::set<MenuHandle>& out) const;

  mutable std::mutex mutex_;
  std::map<MenuHandle, std::vector<MenuItem>> menus_;
  MenuHandle next_ = 0x2001;
};

}  // namespace orvane::device
