// The main screen's icon grid without its drawing: items in pages of eight
// (or one page of nine when there are exactly nine), the selected tile or
// the title area, the keys and taps that move and activate, and the tiles'
// places.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_system.h"

namespace orvane {

// The code a tap or key on the title area reports.
inline constexpr uint32_t kTitleAreaCode = 2025;
inline constexpr size_t kMaxTabLabel = 128;

struct TabGridItem {
  uint32_t code = 0;
  std::u16string label;  // at most 128 code units
  int32_t image = 0;     // index in the icon strip
  int32_t value = 0;
};

class TabGridModel {
 public:
  // What a key or tap did.
  struct Outcome {
    bool handled = false;
    bool moved = false;        // the selection (or the title flag) changed
    bool pageChanged = false;  // another page shows
    std::optional<uint32_t> activated;
  };

  void AddItem(TabGridItem item);
  size_t ItemCount() const { return items_.size(); }
  const std::vector<TabGridItem>& items() const { return items_; }

  // -1 while the title area is selected.
  int selection() const { return selection_; }
  bool titleSelected() const { return titleSelected_; }
  int page() const { return page_; }
  // Tiles on the current page (9 with exactly nine items, else the items
  // left on the page, at most 9).
  int TilesOnPage() const;
  // Whether tile 8 is the more tile (further pages exist).
  bool ShowsMoreTile() const;
  // The item of a tile of the current page (null for none and the more tile).
  const TabGridItem* ItemOfTile(int tile) const;
  // The code of the selected item; none for the title area and the more tile.
  std::optional<uint32_t> SelectedCode() const;

  bool PreviousPage();
  // A key by its virtual-key code (see the key table of the grid).
  Outcome Key(int virtualKey);
  // Selects a tile as a tap does (false for a tile without an item).
  bool SelectTile(int tile);

 private:
  int LastTile() const { return TilesOnPage() - 1; }
  bool ExactlyNine() const { return items_.size() == 9; }
  bool NextPage();
  Outcome Activate();
  void Select(int tile, Outcome& outcome);
  void SelectTitle(Outcome& outcome);

  std::vector<TabGridItem> items_;
  int selection_ = -1;
  bool titleSelected_ = false;
  int page_ = 0;
};

// The tiles' size and places in a client area of that size (scale: device
// pixels per layout pixel): three by three tiles under a title band.
struct TabGridLayout {
  int tileWidth = 20;
  int tileHeight = 20;
  int scale = 1;
  Rect Tile(int tile) const;
  // The title band across the top.
  Rect Title(int clientWidth) const;
};
TabGridLayout LayOutTabGrid(int clientWidth, int clientHeight, int scale);

// A screen at most 200 pixels wide or 300 high (layout pixels) shows the
// grid without labels.
bool IsSmallScreen(int width, int height);

}  // namespace orvane
