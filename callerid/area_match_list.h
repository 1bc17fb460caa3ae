// The match list of a collecting area lookup: one text per maximum length
// M, sorted by M. It belongs to whoever collects (the area lookup window)
// and keeps its items between lookups until it is cleared.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace orvane {

struct AreaMatch {
  int M = 0;
  std::u16string text;
};

class AreaMatchList {
 public:
  const std::vector<AreaMatch>& items() const { return items_; }
  void Clear() { items_.clear(); }

  // Drops the items that a number of this length can no longer reach.
  void DropBelow(int length) {
    std::erase_if(items_, [length](const AreaMatch& m) { return m.M < length; });
  }
  // Adds the text for M unless an item for M is there already, which stays.
  // The text is made only when it is added.
  template <typename MakeText>
  void Offer(int M, MakeText makeText) {
    const auto at = std::lower_bound(items_.begin(), items_.end(), M,
                                     [](const AreaMatch& m, int value) { return m.M < value; });
    if (at != items_.end() && at->M == M) return;
    items_.insert(at, AreaMatch{M, makeText()});
  }

 private:
  std::vector<AreaMatch> items_;
};

}  // namespace orvane
