// The icon grid's rules: keys, pages, the title area and the tiles' places.
#include "ui/tab_grid_model.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// Key codes the model reads for Enter, the pound key and the arrows; digits are passed as their
// characters.
constexpr int kReturn = 13, kPound = 120, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;

// Item codes run from 1025, so tile i carries code 1025 + i, and digit d, which picks tile d - 1,
// activates 1024 + d.
TabGridModel Grid(int items) {
  TabGridModel grid;
  for (int i = 0; i < items; ++i) {
    grid.AddItem({static_cast<uint32_t>(1025 + i), u"tab", i, 0});
  }
  return grid;
}

TEST(TabGridModelTest, TheNineTabsOfTheMainScreenByDigit) {
  for (int digit = 1; digit <= 9; ++digit) {
    TabGridModel grid = Grid(9);
    const auto outcome = grid.Key('0' + digit);
    ASSERT_TRUE(outcome.activated) << digit;
    EXPECT_EQ(*outcome.activated, static_cast<uint32_t>(1024 + digit));
    EXPECT_EQ(grid.selection(), digit - 1);
  }
  TabGridModel grid = Grid(9);
  const auto zero = grid.Key('0');
  EXPECT_FALSE(zero.activated);
  EXPECT_FALSE(zero.pageChanged);  // no earlier page
  EXPECT_EQ(grid.page(), 0);
  // The numeric pad's digits count as well.
  EXPECT_EQ(grid.Key(97 + 4).activated, std::optional<uint32_t>(1029));
}

// Each row: the number of items, the tile selected first (-1: the title),
// the key, and the selection after it (-1: the title).
struct MoveCase {
  int items;
  int from;
  int key;
  int to;
};

TEST(TabGridModelTest, ArrowKeysMoveBetweenTilesAndTheTitle) {
  // With nine items Down walks the columns: 3 to 6, then 6 to 1 and 7 to 2 (the top of the next
  // column), and 8 to the title. Up walks back, so 1 goes to 6 and 0 to the title. Up from the
  // title lands on the lowest tile of the rightmost column: 5 with seven items, and tile 8, the
  // more tile, with twelve. With five items Down from 2 goes to 0, while 4, the last tile, goes to
  // the title.
  const MoveCase cases[] = {
      {9, 0, kUp, -1},    {9, 0, kLeft, -1}, {9, -1, kLeft, 8}, {9, -1, kRight, 0},
      {9, 8, kRight, -1}, {9, 4, kRight, 5}, {9, 4, kLeft, 3},  {9, 4, kUp, 1},
      {9, 2, kUp, 7},     {9, 1, kUp, 6},    {9, -1, kUp, 8},   {9, 6, kDown, 1},
      {9, 7, kDown, 2},   {9, 8, kDown, -1}, {9, 2, kDown, 5},  {9, -1, kDown, 0},
      {9, 3, kDown, 6},   {5, 4, kDown, -1}, {5, 1, kDown, 4},  {5, 3, kDown, 1},
      {5, 2, kDown, 0},   {5, -1, kUp, 2},   {5, 2, kUp, 4},    {2, -1, kUp, 1},
      {12, -1, kUp, 8},   {4, -1, kUp, 2},   {7, -1, kUp, 5},
  };
  for (const MoveCase& c : cases) {
    TabGridModel grid = Grid(c.items);
    if (c.from < 0) {
      grid.Key(kLeft);  // from tile 0 to the title
    } else {
      ASSERT_TRUE(grid.SelectTile(c.from));
    }
    const auto outcome = grid.Key(c.key);
    EXPECT_TRUE(outcome.handled);
    EXPECT_FALSE(outcome.activated);
    const int now = grid.titleSelected() ? -1 : grid.selection();
    EXPECT_EQ(now, c.to) << c.items << " items, from " << c.from << " key " << c.key;
  }
}

TEST(TabGridModelTest, TheTitleAreaActivatesWith2025) {
  TabGridModel grid = Grid(9);
  grid.Key(kUp);
  EXPECT_TRUE(grid.titleSelected());
  // While the title is selected there is no tile code; kTitleAreaCode comes only with the
  // activation.
  EXPECT_FALSE(grid.SelectedCode());
  EXPECT_EQ(grid.Key(kReturn).activated, std::optional<uint32_t>(kTitleAreaCode));
  TabGridModel other = Grid(9);
  // The pound key selects the title and activates it in one press, where the arrows only move.
  const auto pound = other.Key(kPound);
  EXPECT_TRUE(other.titleSelected());
  EXPECT_EQ(pound.activated, std::optional<uint32_t>(kTitleAreaCode));
}

TEST(TabGridModelTest, TwelveItemsShowInTwoPagesWithAMoreTile) {
  TabGridModel grid = Grid(12);
  EXPECT_EQ(grid.TilesOnPage(), 9);
  EXPECT_TRUE(grid.ShowsMoreTile());
  // With twelve items the first page shows eight items plus the more tile in place 8, which has no
  // item.
  EXPECT_EQ(grid.ItemOfTile(8), nullptr);
  // Enter on the more tile turns the page without activating.
  ASSERT_TRUE(grid.SelectTile(8));
  const auto more = grid.Key(kReturn);
  EXPECT_FALSE(more.activated);
  EXPECT_TRUE(more.pageChanged);
  EXPECT_EQ(grid.page(), 1);
  EXPECT_EQ(grid.TilesOnPage(), 4);
  EXPECT_FALSE(grid.ShowsMoreTile());
  // Page 1 starts at item 8, so '1' activates 1025 + 8, and the page holds the remaining four
  // items.
  EXPECT_EQ(grid.Key('1').activated, std::optional<uint32_t>(1025 + 8));
  EXPECT_FALSE(grid.Key('5').activated);  // no fifth tile on this page
  EXPECT_TRUE(grid.Key('0').pageChanged);
  EXPECT_EQ(grid.page(), 0);
  EXPECT_EQ(grid.selection(), 0);
  // On the first page tile 9 is the more tile, so its digit turns the page.
  EXPECT_TRUE(grid.Key('9').pageChanged);  // '9' turns the page too
  EXPECT_EQ(grid.page(), 1);
  EXPECT_FALSE(grid.Key('9').pageChanged);  // no third page
}

TEST(TabGridModelTest, LabelsAreCutAt128AndTheFirstItemIsSelected) {
  TabGridModel grid;
  EXPECT_EQ(grid.selection(), -1);
  grid.AddItem({1, std::u16string(200, u'x'), 0, 0});
  EXPECT_EQ(grid.items()[0].label.size(), kMaxTabLabel);
  EXPECT_EQ(grid.selection(), 0);
  EXPECT_EQ(grid.SelectedCode(), std::optional<uint32_t>(1));
}

TEST(TabGridModelTest, TilesAreLaidOutUnderTheTitle) {
  // A 244-wide area at scale 1 gives 80-pixel tiles. Three columns take 240, leaving 2 on each
  // side, and the first row starts 20 down under the title, so tile 4 (row 1, column 1) sits at
  // 82, 100.
  const TabGridLayout layout = LayOutTabGrid(244, 280, 1);
  EXPECT_EQ(layout.tileWidth, 80);
  EXPECT_EQ(layout.tileHeight, 80);
  EXPECT_EQ(layout.Tile(0), Rect::FromSize(2, 20, 80, 80));
  EXPECT_EQ(layout.Tile(4), Rect::FromSize(82, 100, 80, 80));
  EXPECT_EQ(layout.Tile(8), Rect::FromSize(162, 180, 80, 80));
  const TabGridLayout doubled = LayOutTabGrid(488, 560, 2);
  EXPECT_EQ(doubled.tileWidth, 160);
  EXPECT_EQ(doubled.Tile(0), Rect::FromSize(4, 40, 160, 160));
  EXPECT_TRUE(IsSmallScreen(176, 220));
  EXPECT_TRUE(IsSmallScreen(240, 300));
  EXPECT_FALSE(IsSmallScreen(240, 320));
}

}  // namespace
}  // namespace orvane
