/*
 * Tests a rule's condition against a cleaned number by its type: Equal and NotEqual compare the
 * end of the number with the pattern, and Include and Exclude search for the pattern anywhere in
 * the number.
 */
#include "firewall/rule_condition.h"

namespace orvane {
namespace {

// The last pattern.size() characters against the pattern, "?" matching any.
bool EndMatches(std::u16string_view number, std::u16string_view pattern) {
  // Precondition: the pattern is no longer than the number, as both callers check first. For
  // example, "0301234" with "2?4" compares "234" and matches.
  const std::u16string_view end = number.substr(number.size() - pattern.size());
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != u'?' && pattern[i] != end[i]) return false;
  }
  return true;
}

}  // namespace

bool ConditionHolds(const RuleCondition& condition, std::u16string_view number) {
  const std::u16string_view pattern = condition.pattern;
  switch (condition.type) {
    case static_cast<int32_t>(ConditionType::Equal):
      if (pattern.size() > number.size()) return false;
      // Without this case an empty pattern would match every number.
      if (pattern.empty()) return number.size() <= 2;
      return EndMatches(number, pattern);
    case static_cast<int32_t>(ConditionType::NotEqual):
      if (pattern.size() > number.size()) return true;
      return !EndMatches(number, pattern);
    case static_cast<int32_t>(ConditionType::Include):
      return number.find(pattern) != std::u16string_view::npos;
    case static_cast<int32_t>(ConditionType::Exclude):
      return number.find(pattern) == std::u16string_view::npos;
    default:
      return true;  // a type read from a file that is none of the four
  }
}

bool NumberRuleMatches(const NumberRule& rule, std::u16string_view number) {
  // The enabled flag is not checked here. Either of the first two tests decides without looking at
  // the number.
  return rule.allNumbers != 0 || rule.condition == nullptr ||
         ConditionHolds(*rule.condition, number);
}

}  // namespace orvane
