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

  // The M of every chain for the prefix length that holds an entry that
  // can match (bit M set), so that a lookup visits only those.
  uint32_t FilledLengths(int prefixLength) const { return filled_[prefixLength]; }
  // The matching entries of chain [M][n] for a prefix p of length n. A chain
  // placed into since the last Sort is walked, which gives the same result.
  AreaChainMatch Find(int maxLength, int prefixLength, std::u16string_view p) const;

 private:
  struct Placed {
    const AreaEntry* entry;
    uint32_t order;  // placing order: a higher order comes earlier in the chain
  };
  // The prefixes of a sorted list as packed keys side by side: four code
  // units to a word, the first in the highest bits, so that comparing words
  // compares prefixes (every prefix of a chain is n units long), and a binary
  // search reads one block of memory.
  class Lows {
   public:
    static constexpr size_t kMostWords = (kAreaChainSize + 3) / 4;
    using Key = std::array<uint64_t, kMostWords>;
    static Key Pack(std::u16string_view prefix);

    void Assign(const std::vector<Placed>& list, size_t width);
    // The first index whose prefix is not below p / is above p (p packed).
    size_t LowerBound(const Key& p) const;
    size_t UpperBound(const Key& p) const;

   private:
    // Negative, 0 or positive as key i is below, equal to or above p.
    int Compare(size_t i, const Key& p) const;
    std::vector<uint64_t> words_;
    size_t wordsPerKey_ = 0;
    size_t count_ = 0;
  };
  struct Chain {
    std::vector<Placed> exact;   // plain prefixes, by low, then by order descending
    std::vector<Placed> ranges;  // ranges that hold something, by low
    Lows exactLows, rangeLows;   // their prefixes, once sorted
    bool sorted = true;
    bool disjoint = true;  // no two ranges overlap
    void Sort(size_t width);
    AreaChainMatch Walk(std::u16string_view p) const;
  };

  std::array<Chain, kAreaChainSize * kAreaChainSize> chains_;
  std::array<uint32_t, kAreaChainSize> filled_{};  // by n: bit M for each chain not empty
  static_assert(kAreaChainSize <= 32, "a chain row must fit the bits of filled_");
  uint32_t nextOrder_ = 0;
};

}  // namespace orvane
