// The conditions of number rules, on a cleaned number.
#pragma once

#include <string_view>

#include "firewall/rules.h"

namespace orvane {

// Whether a condition of type 0 to 3 holds for the cleaned number:
// - Equal: the number ends with the pattern, "?" matching any character; an
//   empty pattern matches numbers of two characters or fewer only.
// - NotEqual: the pattern is longer than the number, or the number's end
//   differs from it somewhere (an empty pattern never matches).
// - Include / Exclude: the pattern occurs / does not occur in the number.
// Any other type holds for every number.
bool ConditionHolds(const RuleCondition& condition, std::u16string_view number);

// Whether an enabled number rule applies: it applies to all numbers, has no
// condition, or its condition holds.
bool NumberRuleMatches(const NumberRule& rule, std::u16string_view number);

}  // namespace orvane
