// The chain table of the area database: the entries of every pair
// (M = longest number, n = prefix length), each chain in its order (the
// entry placed last comes first). A chain is indexed so that finding the
// entries that match a prefix takes a binary search instead of a walk.
//
// Placing entries changes the table; Sort then indexes the chains that
// changed. Find only reads, so any number of threads may find at once while
// nobody places or sorts.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "callerid/area_entry.h"
#include "callerid/area_file_format.h"

namespace orvane {

// The first and the last entry of a chain that match a prefix; both null
// when none does.
struct AreaChainMatch {
  const AreaEntry* first = nullptr;
  const AreaEntry* last = nullptr;
};

class AreaChainTable {
 public:
  // Puts the entry at the head of chain [M][n]. False (the entry is not
  // placed) when M or n lies outside 0 to 19.
  bool Place(const AreaEntry* entry);
  // Indexes every chain that changed since the last Sort.
  void Sort();
  void Clear();

  bool Empty(int maxLength, int prefixLength) const;
  // The matching entries of chain [M][n] for a prefix p of length n. A chain
  // placed into since the last Sort is walked, which gives the same result.
  AreaChainMatch Find(int maxLength, int prefixLength, std::u16string_view p) const;

 private:
  struct Placed {
    const AreaEntry* entry;
    uint32_t order;  // placing order: a higher order comes earlier in the chain
  };
  struct Chain {
    std::vector<Placed> exact;   // plain prefixes, by low, then by order descending
    std::vector<Placed> ranges;  // ranges that hold something, by low
    bool sorted = true;
    bool disjoint = true;  // no two ranges overlap
    void Sort();
    AreaChainMatch Walk(std::u16string_view p) const;
  };

  std::array<Chain, kAreaChainSize * kAreaChainSize> chains_;
  uint32_t nextOrder_ = 0;
};

}  // namespace orvane
