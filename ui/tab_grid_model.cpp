/*
 * Keeps the grid's state apart from its drawing: the items, the page, and either a selected tile
 * or the title flag (selection_ is -1 while the title is selected). Key and the tap path through
 * SelectTile change the selection only through Select and SelectTitle, which mark the Outcome as
 * moved. PreviousPage and NextPage put the selection back on tile 0. LayOutTabGrid sizes the tiles
 * and TabGridLayout places them.
 */
#include "ui/tab_grid_model.h"

#include <algorithm>

namespace orvane {
namespace {

constexpr int kReturn = 13, kExecute = 0x2B, kF6 = 117;
constexpr int kTitleKey = 0x23, kF9 = 120;
constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
// Eight items per page because tile 8 is kept for the more tile whenever further pages exist; only
// a list of exactly nine puts an item on tile 8.
constexpr int kPageSize = 8;
constexpr int kMoreTile = 8;

// The tile a digit key stands for ('1' tile 0 ... '9' tile 8), -1 for none;
// '0' is -2.
int DigitTile(int key) {
  if (key >= '0' && key <= '9') return key == '0' ? -2 : key - '1';
  // The same mapping on key codes 96 to 105: 96 gives -2, 97 tile 0, 105 tile 8.
  if (key >= 96 && key <= 105) return key == 96 ? -2 : key - 97;
  return -1;
}

}  // namespace

void TabGridModel::AddItem(TabGridItem item) {
  if (item.label.size() > kMaxTabLabel) item.label.resize(kMaxTabLabel);
  items_.push_back(std::move(item));
  if (selection_ == -1 && !titleSelected_) selection_ = 0;
}

int TabGridModel::TilesOnPage() const {
  if (ExactlyNine()) return 9;
  // With 20 items, page 0 has 20 left and shows 9 tiles (eight items and the more tile), and page
  // 2 shows 4.
  const int left = static_cast<int>(items_.size()) - page_ * kPageSize;
  return std::clamp(left, 0, 9);
}

bool TabGridModel::ShowsMoreTile() const {
  // With 16 items, page 0 shows the more tile (16 > 8) but page 1 does not (16 > 16 fails).
  return !ExactlyNine() && static_cast<int>(items_.size()) > (page_ + 1) * kPageSize;
}

const TabGridItem* TabGridModel::ItemOfTile(int tile) const {
  if (tile < 0 || tile > 8) return nullptr;
  if (ExactlyNine()) return &items_[static_cast<size_t>(tile)];
  if (tile == kMoreTile) return nullptr;
  const size_t index = static_cast<size_t>(page_ * kPageSize + tile);
  return index < items_.size() ? &items_[index] : nullptr;
}

std::optional<uint32_t> TabGridModel::SelectedCode() const {
  if (titleSelected_) return std::nullopt;
  const TabGridItem* item = ItemOfTile(selection_);
  return item ? std::optional<uint32_t>(item->code) : std::nullopt;
}

bool TabGridModel::PreviousPage() {
  if (page_ == 0) return false;
  --page_;
  selection_ = 0;
  titleSelected_ = false;
  return true;
}

bool TabGridModel::NextPage() {
  if (!ShowsMoreTile()) return false;
  ++page_;
  selection_ = 0;
  titleSelected_ = false;
  return true;
}

void TabGridModel::Select(int tile, Outcome& outcome) {
  if (titleSelected_ || selection_ != tile) outcome.moved = true;
  titleSelected_ = false;
  selection_ = tile;
}

void TabGridModel::SelectTitle(Outcome& outcome) {
  if (!titleSelected_) outcome.moved = true;
  titleSelected_ = true;
  selection_ = -1;
}

bool TabGridModel::SelectTile(int tile) {
  if (tile < 0 || tile >= TilesOnPage()) return false;
  // Tile 8 passes without an item only as the more tile; the outcome is dropped, so a tap reports
  // no move.
  if (!ItemOfTile(tile) && !(tile == kMoreTile && ShowsMoreTile())) return false;
  Outcome ignored;
  Select(tile, ignored);
  return true;
}

TabGridModel::Outcome TabGridModel::Activate() {
  Outcome outcome;
  outcome.handled = true;
  if (titleSelected_) {
    outcome.activated = kTitleAreaCode;
  } else if (selection_ == kMoreTile && !ExactlyNine()) {
    outcome.pageChanged = NextPage();
    outcome.moved = outcome.pageChanged;
  } else {
    outcome.activated = SelectedCode();
  }
  return outcome;
}

TabGridModel::Outcome TabGridModel::Key(int key) {
  Outcome outcome;
  const int last = LastTile();
  const int tile = selection_;
  switch (key) {
    case kReturn:
    case kExecute:
    case kF6:
      return Activate();
    case kTitleKey:
    case kF9:
      SelectTitle(outcome);
      outcome.handled = true;
      // The title keys select the title and report its code in the same step.
      outcome.activated = kTitleAreaCode;
      return outcome;
    default:
      break;
  }
  if (key == kLeft || key == kRight || key == kUp || key == kDown) {
    outcome.handled = true;
    if (last < 0) return outcome;
    if (titleSelected_) {
      if (key == kLeft) {
        Select(last, outcome);
      } else if (key == kUp) {
        // The last tile of the last full row.
        const int fullRows = (last + 1) / 3;
        const bool everyRowFull = (last + 1) % 3 == 0;
        // With eight tiles (last 7) there are two full rows, so Up lands on 5; with nine tiles it
        // lands on 8; with two tiles there is no full row, so it lands on 1.
        Select(everyRowFull || fullRows == 0 ? last : fullRows * 3 - 1, outcome);
      } else {
        Select(0, outcome);
      }
      return outcome;
    }
    switch (key) {
      case kLeft:
        if (tile == 0) {
          SelectTitle(outcome);
        } else {
          Select(tile - 1, outcome);
        }
        break;
      case kRight:
        if (tile >= last) {
          SelectTitle(outcome);
        } else {
          Select(tile + 1, outcome);
        }
        break;
      case kUp:
        if (tile == 0) {
          SelectTitle(outcome);
        } else if (tile >= 3) {
          Select(tile - 3, outcome);
        } else {
          // The lowest tile of the column to the left.
          int lowest = tile - 1;
          while (lowest + 3 <= last) lowest += 3;
          Select(lowest, outcome);
        }
        break;
      case kDown:
        if (tile >= last) {
          SelectTitle(outcome);
        } else if (tile + 3 <= last) {
          Select(tile + 3, outcome);
        } else if (const int next = tile % 3 + 1; next <= 2 && next <= last) {
          Select(next, outcome);
        } else {
          Select(0, outcome);
        }
        break;
      default:
        break;
    }
    return outcome;
  }
  const int digit = DigitTile(key);
  if (digit == -2) {
    outcome.handled = true;
    outcome.pageChanged = PreviousPage();
    outcome.moved = outcome.pageChanged;
    return outcome;
  }
  if (digit >= 0 && digit <= 7) {
    outcome.handled = true;
    // A digit past the page's items is still handled, so it is consumed without selecting
    // anything.
    if (!ItemOfTile(digit)) return outcome;
    Select(digit, outcome);
    outcome.activated = SelectedCode();
    return outcome;
  }
  if (digit == 8) {
    outcome.handled = true;
    // '9' picks the ninth item only in a list of nine; otherwise it acts as the more tile.
    if (ExactlyNine()) {
      Select(8, outcome);
      outcome.activated = SelectedCode();
    } else {
      outcome.pageChanged = NextPage();
      outcome.moved = outcome.pageChanged;
    }
    return outcome;
  }
  return outcome;
}

Rect TabGridLayout::Tile(int tile) const {
  return Rect::FromSize(2 * scale + tileWidth * (tile % 3), 20 * scale + tileHeight * (tile / 3),
                        tileWidth, tileHeight);
}

Rect TabGridLayout::Title(int clientWidth) const {
  return Rect::FromSize(0, 0, clientWidth, 20 * scale);
}

TabGridLayout LayOutTabGrid(int clientWidth, int clientHeight, int scale) {
  TabGridLayout layout;
  layout.scale = scale;
  // There are two scale units of margin on each side. 240 by 320 at scale 1 gives tiles of 78 by
  // 93, and Tile(4) starts at (80, 113). Clients that are too small give 0.
  layout.tileWidth = std::max(0, (clientWidth - 4 * scale) / 3);
  layout.tileHeight = std::max(0, (clientHeight - 40 * scale) / 3);
  return layout;
}

bool IsSmallScreen(int width, int height) {
  return width <= 200 || height <= 300;
}

}  // namespace orvane
