/*
 * Tests an in-memory menu store. SetUp builds a tray menu whose "Mode" item opens a sub-menu of
 * two entries, and the tests change items by command, insert and remove items by position, and
 * destroy menus. At() copies a menu's items into items_ before indexing, so the reference it
 * returns stays valid only until the next call to At.
 */
#include "device/screen/menu_store.h"

#include <gtest/gtest.h>

#include "tests/device/screen/screen_test_support.h"

namespace orvane::device {
namespace {

MenuItem Sub(MenuHandle submenu, std::u16string text) {
  MenuItem item;
  item.submenu = submenu;
  item.text = std::move(text);
  return item;
}

MenuItem Separator() {
  MenuItem item;
  item.separator = true;
  return item;
}

class MenuStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sub-menu is created first, so that its handle exists when Sub builds the tray's "Mode"
    // item.
    unavailable_ =
        store_.Create({test::MenuEntry(40500, u"Busy"), test::MenuEntry(40501, u"Not exist")});
    tray_ = store_.Create({test::MenuEntry(40438, u"Expand"), Separator(),
                           Sub(unavailable_, u"Mode"), test::MenuEntry(40006, u"Exit")});
  }
  const MenuItem& At(MenuHandle menu, size_t i) {
    // at() throws if the index is out of range, which fails the test instead of reading past the
    // end.
    items_ = *store_.Items(menu);
    return items_.at(i);
  }

  MenuStore store_;
  MenuHandle unavailable_ = 0;
  MenuHandle tray_ = 0;
  std::vector<MenuItem> items_;
};

TEST_F(MenuStoreTest, ChangesByCommandReachSubMenus) {
  struct Case {
    const char* what;
    // A pointer to member lets one table drive both Check and Enable, which share this signature.
    bool (MenuStore::*change)(MenuHandle, uint32_t, bool);
    uint32_t command;
    bool value;
    bool found;
  } cases[] = {
      {"check in a sub-menu", &MenuStore::Check, 40501, true, true},
      {"grey at the top", &MenuStore::Enable, 40006, false, true},
      {"absent command", &MenuStore::Check, 12345, true, false},
  };
  for (const Case& c : cases) {
    // Each change starts at tray_. Command 40501 exists only in the sub-menu, so finding it shows
    // that the search goes down through "Mode".
    EXPECT_EQ((store_.*c.change)(tray_, c.command, c.value), c.found) << c.what;
  }
  EXPECT_TRUE(At(unavailable_, 1).checked);
  EXPECT_FALSE(At(unavailable_, 0).checked);
  EXPECT_TRUE(At(tray_, 3).grayed);
  EXPECT_TRUE(store_.Enable(tray_, 40006, true));
  EXPECT_FALSE(At(tray_, 3).grayed);
  EXPECT_TRUE(store_.SetText(tray_, 40500, u"忙音"));
  EXPECT_EQ(At(unavailable_, 0).text, u"忙音");
  // 40438 is in tray_, above unavailable_, so a search that starts at the sub-menu cannot reach
  // it.
  EXPECT_FALSE(store_.Check(unavailable_, 40438, true)) << "only below the menu given";
}

TEST_F(MenuStoreTest, InsertAndRemoveByPosition) {
  EXPECT_TRUE(store_.Insert(tray_, 0, test::MenuEntry(1, u"First")));
  // A position past the end appends. Four items plus "First" plus "Last" gives 6, with "Last" at
  // index 5.
  EXPECT_TRUE(store_.Insert(tray_, 99, test::MenuEntry(2, u"Last")));
  EXPECT_EQ(store_.Items(tray_)->size(), 6u);
  EXPECT_EQ(At(tray_, 0).command, 1u);
  EXPECT_EQ(At(tray_, 5).command, 2u);
  EXPECT_TRUE(store_.Remove(tray_, 0));
  // After one removal the indices run from 0 to 4, so 5 is out of range.
  EXPECT_FALSE(store_.Remove(tray_, 5));
  EXPECT_EQ(At(tray_, 0).command, 40438u);
  // Handle 0x9999 was never created, so the insert is refused.
  EXPECT_FALSE(store_.Insert(0x9999, 0, test::MenuEntry(1, u"x")));
}

TEST_F(MenuStoreTest, DestroyTakesTheSubMenusAndHandlesAreNotReused) {
  EXPECT_TRUE(store_.Destroy(tray_));
  EXPECT_FALSE(store_.Items(tray_));
  // Destroying tray_ also destroyed the sub-menu its "Mode" item opened.
  EXPECT_FALSE(store_.Items(unavailable_));
  EXPECT_FALSE(store_.Destroy(tray_));
  const MenuHandle again = store_.Create({});
  EXPECT_NE(again, tray_);
  EXPECT_NE(again, unavailable_);
  // A menu holding itself does not loop.
  const MenuHandle self = store_.Create({});
  store_.Insert(self, 0, Sub(self, u"me"));
  // The command search has to stop at a menu it is already searching, or the search through self
  // would never end.
  EXPECT_FALSE(store_.Check(self, 7, true));
  EXPECT_TRUE(store_.Destroy(self));
}

}  // namespace
}  // namespace orvane::device
