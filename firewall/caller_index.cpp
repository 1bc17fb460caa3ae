/*
 * Lets a cleaned number be matched against the enabled number rules and the blacklist with a few
 * hash lookups, giving the same first rule as checking them in order. Build resets the index, then
 * files each rule by its position, either in a per-length CodeTable of pattern codes, or as a
 * bound for rules that hold for every number or for short numbers, or in a list tried as text.
 * FirstNumberRule starts from those bounds, looks up the codes of the number's ends and of each of
 * its pieces, then tries the listed rules only below the best position found. Listed does the same
 * end lookups against the blacklist's tables before comparing the numbers that could not be coded.
 */
#include "firewall/caller_index.h"

#include <algorithm>
#include <bit>
#include <optional>

#include "firewall/rule_condition.h"

namespace orvane {
namespace {

// The largest code, 11^18 - 1, is below the table's empty marker UINT64_MAX, so a code never
// collides with it.
constexpr size_t kMostCodedUnits = 18;  // 11^18 < 2^63
// Codes do not carry their length ("0" and "00" are both 0), which is why every table holds pieces
// of one length only.
constexpr uint64_t kBase = 11;

// 0 to 9 for a digit, 10 for '+', -1 for what a cleaned number never holds.
int Symbol(char16_t unit) {
  if (unit >= u'0' && unit <= u'9') return unit - u'0';
  return unit == u'+' ? 10 : -1;
}

// An empty piece codes to 0. Example: "+12" gives 10, then 10*11+1 = 111, then 111*11+2 = 1223.
std::optional<uint64_t> CodeOf(std::u16string_view piece) {
  if (piece.size() > kMostCodedUnits) return std::nullopt;
  uint64_t code = 0;
  for (char16_t unit : piece) {
    const int symbol = Symbol(unit);
    if (symbol < 0) return std::nullopt;
    code = code * kBase + static_cast<uint64_t>(symbol);
  }
  return code;
}

// Calls visit(length, code) for the number's ends of each length in the
// tables (ascending), as long as the end can be coded.
template <typename Visit>
void ForEachEnd(std::u16string_view number, size_t mostLength, Visit visit) {
  // The code is built from the last unit backwards, so at each length it equals CodeOf of that
  // end. Example for "512": length 1 gives 2, length 2 gives 1*11+2 = 13, length 3 gives 5*121+13
  // = 618, as CodeOf("512") does.
  uint64_t code = 0, weight = 1;
  for (size_t length = 1; length <= std::min(number.size(), mostLength); ++length) {
    const int symbol = Symbol(number[number.size() - length]);
    if (symbol < 0) return;  // no longer end can be coded either
    code += static_cast<uint64_t>(symbol) * weight;
    weight *= kBase;
    // A true return from visit stops the walk once the caller has nothing left to look up.
    if (visit(length, code)) return;
  }
}

}  // namespace

// Multiplies by a fixed odd constant and keeps the top log2(size) bits. This is called only once
// slots exist, since Insert grows first and Find returns early on an empty table.
size_t CallerIndex::CodeTable::SlotOf(uint64_t code) const {
  return static_cast<size_t>((code * 0x9E3779B97F4A7C15ull) >> shift_);
}

void CallerIndex::CodeTable::Grow() {
  std::vector<Slot> old = std::move(slots_);
  // The table starts at 16 slots and doubles, keeping the size a power of two so that the mask in
  // the probe loops works. Example: 16 slots give a shift of 60.
  const size_t size = old.empty() ? 16 : 2 * old.size();
  slots_.assign(size, Slot{});
  shift_ = 64 - std::countr_zero(size);
  // The count is reset because each re-insertion below counts its entry again.
  count_ = 0;
  for (const Slot& slot : old) {
    if (slot.code != kEmpty) Insert(slot.code, slot.value);
  }
}

void CallerIndex::CodeTable::Insert(uint64_t code, uint32_t value) {
  // Growth keeps the table at most half full, so the probe loops always reach an empty slot and
  // end. Example: with 16 slots, inserting the ninth code grows the table to 32.
  if (2 * (count_ + 1) > slots_.size()) Grow();
  for (size_t i = SlotOf(code);; i = (i + 1) & (slots_.size() - 1)) {
    Slot& slot = slots_[i];
    if (slot.code == code) {
      // On a duplicate code the smaller value stays, which is the earlier rule's position.
      slot.value = std::min(slot.value, value);
      return;
    }
    if (slot.code == kEmpty) {
      slot = Slot{code, value};
      ++count_;
      return;
    }
  }
}

uint32_t CallerIndex::CodeTable::Find(uint64_t code) const {
  if (slots_.empty()) return UINT32_MAX;
  for (size_t i = SlotOf(code);; i = (i + 1) & (slots_.size() - 1)) {
    const Slot& slot = slots_[i];
    if (slot.code == code) return slot.value;
    if (slot.code == kEmpty) return UINT32_MAX;
  }
}

CallerIndex::CodeTable& CallerIndex::TableFor(std::vector<ByLength>& tables, size_t length) {
  auto at = std::lower_bound(tables.begin(), tables.end(), length,
                             [](const ByLength& t, size_t l) { return t.length < l; });
  // The vector stays sorted by ascending length, which the walks in FirstNumberRule and Listed
  // rely on. The returned reference is used at once, because a later insertion can move the
  // tables.
  if (at == tables.end() || at->length != length) at = tables.insert(at, ByLength{length, {}});
  return at->codes;
}

void CallerIndex::Build(const std::vector<std::unique_ptr<NumberRule>>& rules,
                        const GroupRule& blacklist) {
  *this = CallerIndex();
  for (size_t i = 0; i < rules.size(); ++i) {
    const NumberRule& rule = *rules[i];
    if (rule.enabled == 0) continue;
    const int position = static_cast<int>(i);
    // Positions arrive in ascending order, so only the first rule of each bound is kept.
    const auto first = [position](int& slot) { slot = std::min(slot, position); };
    // Rules with a null condition end up here, so every position in others_ has a condition to
    // test.
    if (rule.allNumbers != 0 || rule.condition == nullptr) {
      first(firstForAll_);
      continue;
    }
    const std::u16string_view pattern = rule.condition->pattern;
    const std::optional<uint64_t> code = CodeOf(pattern);
    switch (rule.condition->type) {
      case static_cast<int32_t>(ConditionType::Equal):
        // An empty Equal pattern is kept as its own bound, which FirstNumberRule applies only to
        // numbers of two units or fewer.
        if (pattern.empty()) {
          first(firstForShort_);
        } else if (code) {
          TableFor(ends_, pattern.size()).Insert(*code, static_cast<uint32_t>(position));
        } else {
          others_.push_back(position);  // a "?", or what no code holds
        }
        continue;
      case static_cast<int32_t>(ConditionType::Include):
        if (pattern.empty()) {
          first(firstForAll_);  // found in every number
        } else if (code) {
          TableFor(included_, pattern.size()).Insert(*code, static_cast<uint32_t>(position));
        } else {
          others_.push_back(position);
        }
        continue;
      case static_cast<int32_t>(ConditionType::NotEqual):
      case static_cast<int32_t>(ConditionType::Exclude):
        others_.push_back(position);
        continue;
      default:
        first(firstForAll_);  // a type that is none of the four holds for every number
        continue;
    }
  }
  // Listed codes are stored with value 0, since only their presence is checked.
  for (const ListedNumber& listed : blacklist.numbers) {
    if (listed.number.empty()) {
      listedEmpty_ = true;
    } else if (const std::optional<uint64_t> code = CodeOf(listed.number)) {
      TableFor(listed_, listed.number.size()).Insert(*code, 0);
    } else {
      otherListed_.push_back(listed.number);
    }
  }
}

int CallerIndex::FirstNumberRule(std::u16string_view number,
                                 const std::vector<std::unique_ptr<NumberRule>>& rules) const {
  int best = firstForAll_;
  if (number.size() <= 2) best = std::min(best, firstForShort_);
  const auto better = [&best](uint32_t found) {
    if (found != UINT32_MAX) best = std::min(best, static_cast<int>(found));
  };
  // The tables and the ends both go by ascending length, so one iterator moves forward with the
  // walk. Example: with tables of lengths 3 and 7 and the number "0123456789", "789" and then
  // "3456789" are looked up, and the walk stops after length 7.
  if (!ends_.empty()) {
    auto table = ends_.begin();
    ForEachEnd(number, ends_.back().length, [&](size_t length, uint64_t code) {
      if (length == table->length) {
        better(table->codes.Find(code));
        ++table;
      }
      return table == ends_.end();
    });
  }
  for (const ByLength& table : included_) {
    if (table.length > number.size()) break;
    // Every piece of that length, its code rolled along the number.
    const uint64_t top = [&] {
      uint64_t w = 1;
      for (size_t k = 1; k < table.length; ++k) w *= kBase;
      return w;
    }();
    uint64_t code = 0;
    size_t coded = 0;  // units of the current run that can be coded
    for (size_t end = 0; end < number.size(); ++end) {
      const int symbol = Symbol(number[end]);
      // A unit that cannot be coded ends the run, because no piece that contains it can match.
      if (symbol < 0) {
        coded = 0;
        code = 0;
        continue;
      }
      if (coded == table.length) {
        // Drops the unit that leaves the window, which lies in the current run and so can be
        // coded. Example, length 3: "123" codes to 146; subtracting 1*121 and adding '4' gives
        // 25*11+4 = 279, the code of "234".
        code -= static_cast<uint64_t>(Symbol(number[end - table.length])) * top;
        --coded;
      }
      code = code * kBase + static_cast<uint64_t>(symbol);
      if (++coded == table.length) better(table.codes.Find(code));
    }
  }
  // others_ is in ascending order, so only the rules before best can change the result, and the
  // first of them that holds wins.
  for (int position : others_) {
    if (position >= best) break;
    if (ConditionHolds(*rules[static_cast<size_t>(position)]->condition, number)) {
      best = position;
      break;
    }
  }
  return best == INT_MAX ? -1 : best;
}

bool CallerIndex::Listed(std::u16string_view number) const {
  // An empty listed number ends every number.
  if (listedEmpty_) return true;
  bool found = false;
  if (!listed_.empty()) {
    auto table = listed_.begin();
    ForEachEnd(number, listed_.back().length, [&](size_t length, uint64_t code) {
      if (length == table->length) {
        found = table->codes.Find(code) != UINT32_MAX;
        ++table;
      }
      // The walk stops at the first listed end that is found.
      return found || table == listed_.end();
    });
  }
  // Listed numbers that could not be coded are compared as text ends.
  return found || std::any_of(otherListed_.begin(), otherListed_.end(),
                              [number](const std::u16string& listed) {
                                return listed.size() <= number.size() && number.ends_with(listed);
                              });
}

}  // namespace orvane
