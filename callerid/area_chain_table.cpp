/*
 * Keeps the area database's entries in a grid of chains, one for each pair of longest number M and
 * prefix length n, and answers which entries of a chain match a prefix. Place gives each entry a
 * rising order number, puts it in its chain's plain or range list and marks the chain unsorted.
 * Sort orders each changed chain and packs its low prefixes into word keys. Find binary-searches
 * those keys in sorted chains and walks unsorted ones; both ways return the matching entries with
 * the highest and the lowest order.
 */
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
  // Chains are stored row by row: M picks the row and n the position in it.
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
  // Only entries actually put in a list set bit M of filled_[n], so an empty range never makes
  // FilledLengths report its chain.
  filled_[entry->n] |= uint32_t{1} << entry->M;
  return true;
}

void AreaChainTable::Sort() {
  for (size_t i = 0; i < chains_.size(); ++i) {
    // The index modulo the row size is n, the prefix length, which becomes the key width of the
    // chain.
    if (!chains_[i].sorted) chains_[i].Sort(i % kAreaChainSize);
  }
}

void AreaChainTable::Clear() {
  for (Chain& chain : chains_) chain = Chain();
  filled_.fill(0);
  nextOrder_ = 0;
}

AreaChainTable::Lows::Key AreaChainTable::Lows::Pack(std::u16string_view prefix) {
  Key key{};
  for (size_t i = 0; i < prefix.size() && i < 4 * kMostWords; ++i) {
    // Unit i goes to word i/4, shifted so the first unit takes the top 16 bits; for example, unit
    // 5 lands in word 1 at shift 32. Units beyond the key's capacity are dropped, and unused words
    // stay zero.
    key[i / 4] |= static_cast<uint64_t>(prefix[i]) << (16 * (3 - i % 4));
  }
  return key;
}

void AreaChainTable::Lows::Assign(const std::vector<Placed>& list, size_t width) {
  // Rounds the width up to whole words, so n = 6 keeps 2 words per key; only those words are
  // stored and compared.
  wordsPerKey_ = (width + 3) / 4;
  count_ = list.size();
  words_.clear();
  words_.reserve(count_ * wordsPerKey_);
  for (const Placed& placed : list) {
    const Key key = Pack(Low(placed.entry));
    words_.insert(words_.end(), key.begin(), key.begin() + static_cast<ptrdiff_t>(wordsPerKey_));
  }
}

int AreaChainTable::Lows::Compare(size_t i, const Key& p) const {
  const uint64_t* key = words_.data() + i * wordsPerKey_;
  for (size_t w = 0; w < wordsPerKey_; ++w) {
    if (key[w] != p[w]) return key[w] < p[w] ? -1 : 1;
  }
  return 0;
}

size_t AreaChainTable::Lows::LowerBound(const Key& p) const {
  size_t from = 0, count = count_;
  while (count > 0) {
    const size_t half = count / 2;
    if (Compare(from + half, p) < 0) {
      from += half + 1;
      count -= half + 1;
    } else {
      count = half;
    }
  }
  return from;
}

size_t AreaChainTable::Lows::UpperBound(const Key& p) const {
  size_t from = 0, count = count_;
  while (count > 0) {
    const size_t half = count / 2;
    if (Compare(from + half, p) <= 0) {
      from += half + 1;
      count -= half + 1;
    } else {
      count = half;
    }
  }
  return from;
}

void AreaChainTable::Chain::Sort(size_t width) {
  std::sort(exact.begin(), exact.end(), [](const Placed& a, const Placed& b) {
    const int c = Low(a.entry).compare(Low(b.entry));
    // Equal prefixes are ordered by descending order, so the first of an equal run is the latest
    // placed and the last is the earliest, which Find relies on.
    return c != 0 ? c < 0 : a.order > b.order;
  });
  std::sort(ranges.begin(), ranges.end(),
            [](const Placed& a, const Placed& b) { return Low(a.entry) < Low(b.entry); });
  disjoint = true;
  for (size_t i = 1; i < ranges.size() && disjoint; ++i) {
    // A shared endpoint or any overlap clears disjoint, which sends Find to a full scan of the
    // ranges.
    disjoint = High(ranges[i - 1].entry) < Low(ranges[i].entry);
  }
  exactLows.Assign(exact, width);
  rangeLows.Assign(ranges, width);
  sorted = true;
}

AreaChainMatch AreaChainTable::Chain::Walk(std::u16string_view p) const {
  const Placed* first = nullptr;
  const Placed* last = nullptr;
  for (const std::vector<Placed>* list : {&exact, &ranges}) {
    for (const Placed& c : *list) {
      if (!c.entry->Matches(p)) continue;
      // first keeps the highest order, the entry placed last and at the chain's head; last keeps
      // the lowest.
      if (!first || c.order > first->order) first = &c;
      if (!last || c.order < last->order) last = &c;
    }
  }
  return {first ? first->entry : nullptr, last ? last->entry : nullptr};
}

AreaChainMatch AreaChainTable::Find(int maxLength, int prefixLength, std::u16string_view p) const {
  const Chain& chain = chains_[maxLength * kAreaChainSize + prefixLength];
  // A chain placed into since the last Sort has stale keys, so it is walked instead.
  if (!chain.sorted) return chain.Walk(p);
  const Placed* first = nullptr;
  const Placed* last = nullptr;
  const auto consider = [&](const Placed& c) {
    if (!first || c.order > first->order) first = &c;
    if (!last || c.order < last->order) last = &c;
  };

  const Lows::Key key = Lows::Pack(p);
  const size_t from = chain.exactLows.LowerBound(key);
  // LowerBound gives the first key not below p; the run exists only if that entry's low equals p.
  if (from < chain.exact.size() && Low(chain.exact[from].entry) == p) {
    const size_t to = chain.exactLows.UpperBound(key);
    consider(chain.exact[from]);    // the highest order of the equal prefixes
    consider(chain.exact[to - 1]);  // the lowest
  }

  if (chain.disjoint) {
    // At most one range can hold p: the last one starting at or before it.
    const size_t after = chain.rangeLows.UpperBound(key);
    // The range found must also reach up to p; otherwise p falls in the gap before the next range.
    if (after != 0 && p <= High(chain.ranges[after - 1].entry)) consider(chain.ranges[after - 1]);
  } else {
    for (const Placed& r : chain.ranges) {
      if (r.entry->Matches(p)) consider(r);
    }
  }
  return {first ? first->entry : nullptr, last ? last->entry : nullptr};
}

}  // namespace orvane
