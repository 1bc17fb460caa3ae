// The number rules and the blacklist arranged so that a caller is checked
// against them in a few lookups instead of one rule and one listed number
// after another, with exactly the result of checking them in order.
//
// A cleaned number holds '+' and digits only, so a piece of it of up to 18
// code units is one integer in base 11 (its code). Rules and listed numbers
// are filed by kind:
// - number rules that apply to every number: the first of them bounds the
//   search;
// - "Equal" without "?": by pattern length, the pattern's code -> the first
//   rule with it, looked up with the code of the number's end;
// - "Include": likewise, looked up with the code of every piece of the number;
// - "Equal" with an empty pattern: the first one, for numbers of two units
//   or fewer;
// - every other rule is tried in order, but only before the best rule the
//   lookups found;
// - listed numbers of the blacklist: sets of codes by length.
// Patterns and listed numbers the codes cannot hold (longer ones, other
// characters) are tried as they are. Disabled rules are left out.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "firewall/rules.h"

namespace orvane {

class CallerIndex {
 public:
  // Files the enabled number rules (by their position) and the blacklist's
  // numbers.
  void Build(const std::vector<std::unique_ptr<NumberRule>>& rules, const GroupRule& blacklist);

  // The position of the first enabled number rule that applies to the
  // number, or -1; the rules must be those it was built from.
  int FirstNumberRule(std::u16string_view number,
                      const std::vector<std::unique_ptr<NumberRule>>& rules) const;
  // Whether one of the blacklist's numbers ends the number (a listed number
  // no longer than it; an empty one ends every number).
  bool Listed(std::u16string_view number) const;

 private:
  // Code -> the smallest value filed under it: open addressing in a table
  // of a power-of-two size, at most half full.
  class CodeTable {
   public:
    void Insert(uint64_t code, uint32_t value);
    // The value, or UINT32_MAX when the code is not filed.
    uint32_t Find(uint64_t code) const;

   private:
    static constexpr uint64_t kEmpty = UINT64_MAX;  // no code is that large
    struct Slot {
      uint64_t code = kEmpty;
      uint32_t value = 0;
    };
    size_t SlotOf(uint64_t code) const;
    void Grow();
    std::vector<Slot> slots_;
    size_t count_ = 0;
    int shift_ = 64;
  };
  struct ByLength {
    size_t length;
    CodeTable codes;
  };
  static CodeTable& TableFor(std::vector<ByLength>& tables, size_t length);

  int firstForAll_ = INT_MAX;
  int firstForShort_ = INT_MAX;
  std::vector<ByLength> ends_;      // "Equal" without "?", by length ascending
  std::vector<ByLength> included_;  // "Include", by length ascending
  std::vector<int> others_;         // tried in order
  std::vector<ByLength> listed_;    // the blacklist, by length ascending
  std::vector<std::u16string> otherListed_;
  bool listedEmpty_ = false;
};

}  // namespace orvane
