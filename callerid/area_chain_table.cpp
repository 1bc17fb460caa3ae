#include "callerid/area_chain_table.h"

#include <algorithm>

namespace orvane {
namespace {

bool InTable(int64_t value) {
  return value >= 0 && value < kAreaChainSize;
}

std::u16string_view Low(const AreaEntry* e) {
  return e->low;
}
std::u16string_view High(const AreaEntry* e) {
  return e->high;
}

}  // namespace

bool AreaChainTable::Place(const AreaEntry* entry) {
  if (!InTable(entry->M) || !InTable(entry->n)) return false;
  Chain& chain = chains_[entry->M * kAreaChainSize + entry->n];
  const Placed placed{entry, nextOrder_++};
  if (!entry->hasHigh) {
    chain.exact.push_back(placed);
  } else if (Low(entry) <= High(entry)) {
    chain.ranges.push_back(placed);
  } else {
    return true;  // a range that holds nothing: in its chain, never a match
  }
  chain.sorted = false;
  return true;
}

void AreaChainTable::Sort() {
  for (Chain& chain : chains_) {
    if (!chain.sorted) chain.Sort();
  }
}

void AreaChainTable::Clear() {
  for (Chain& chain : chains_) chain = Chain();
  nextOrder_ = 0;
}

bool AreaChainTable::Empty(int maxLength, int prefixLength) const {
  const Chain& chain = chains_[maxLength * kAreaChainSize + prefixLength];
  return chain.exact.empty() && chain.ranges.empty();
}

void AreaChainTable::Chain::Sort() {
  std::sort(exact.begin(), exact.end(), [](const Placed& a, const Placed& b) {
    const int c = Low(a.entry).compare(Low(b.entry));
    return c != 0 ? c < 0 : a.order > b.order;
  });
  std::sort(ranges.begin(), ranges.end(),
            [](const Placed& a, const Placed& b) { return Low(a.entry) < Low(b.entry); });
  disjoint = true;
  for (size_t i = 1; i < ranges.size() && disjoint; ++i) {
    disjoint = High(ranges[i - 1].entry) < Low(ranges[i].entry);
  }
  sorted = true;
}

AreaChainMatch AreaChainTable::Chain::Walk(std::u16string_view p) const {
  const Placed* first = nullptr;
  const Placed* last = nullptr;
  for (const std::vector<Placed>* list : {&exact, &ranges}) {
    for (const Placed& c : *list) {
      if (!c.entry->Matches(p)) continue;
      if (!first || c.order > first->order) first = &c;
      if (!last || c.order < last->order) last = &c;
    }
  }
  return {first ? first->entry : nullptr, last ? last->entry : nullptr};
}

AreaChainMatch AreaChainTable::Find(int maxLength, int prefixLength, std::u16string_view p) const {
  const Chain& chain = chains_[maxLength * kAreaChainSize + prefixLength];
  if (!chain.sorted) return chain.Walk(p);
  const Placed* first = nullptr;
  const Placed* last = nullptr;
  const auto consider = [&](const Placed& c) {
    if (!first || c.order > first->order) first = &c;
    if (!last || c.order < last->order) last = &c;
  };

  struct ByLow {
    bool operator()(const Placed& a, std::u16string_view b) const { return Low(a.entry) < b; }
    bool operator()(std::u16string_view a, const Placed& b) const { return a < Low(b.entry); }
  };
  const auto [from, to] = std::equal_range(chain.exact.begin(), chain.exact.end(), p, ByLow());
  if (from != to) {
    consider(*from);      // the highest order of the equal prefixes
    consider(*(to - 1));  // the lowest
  }

  if (chain.disjoint) {
    // At most one range can hold p: the last one starting at or before it.
    const auto it = std::upper_bound(chain.ranges.begin(), chain.ranges.end(), p, ByLow());
    if (it != chain.ranges.begin() && p <= High((it - 1)->entry)) consider(*(it - 1));
  } else {
    for (const Placed& r : chain.ranges) {
      if (r.entry->Matches(p)) consider(r);
    }
  }
  return {first ? first->entry : nullptr, last ? last->entry : nullptr};
}

}  // namespace orvane
