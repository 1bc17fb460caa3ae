// Which rule applies to a caller: the number rules in order, then the
// Unknown rule for unusable numbers, the blacklist by number ending, and the
// caller's contact group, the Contact rule or the Unknown rule.
#include "callerid/number_rules.h"
#include "firewall/rule_condition.h"
#include "firewall/rule_store.h"
#include "resources/string_table.h"

namespace orvane {
namespace {

void Apply(CallMatch* match, const Rule& rule, int kind) {
  match->actions = &rule.slots;
  match->rule = &rule;
  match->kind = kind;
}

}  // namespace

int RuleStore::ClassifyNumber(std::u16string* number, CallMatch* match) const {
  const int length = CleanNumber(number);
  // Nothing of an earlier call may survive into this one.
  match->actions = nullptr;
  match->rule = nullptr;
  match->name.clear();
  match->contact = nullptr;
  match->kind = 0;

  for (const auto& rule : numberRules_) {
    if (rule->enabled != 0 && NumberRuleMatches(*rule, *number)) {
      Apply(match, *rule, kMatchNumberRule);
      break;
    }
  }
  if (match->actions == nullptr) {
    if (length <= 2) {  // withheld or otherwise unusable
      match->name = LoadString(kStrUnknownCaller);
      Apply(match, unknownRule_, kMatchDefault);
      return match->kind;
    }
    if (blacklist_.enabled != 0) {
      for (const ListedNumber& listed : blacklist_.numbers) {
        if (listed.length() <= length && number->ends_with(listed.number)) {
          Apply(match, blacklist_, kMatchGroup);
          break;
        }
      }
    }
  }
  // A phone action runs at once: the caller is not looked up.
  if (match->actions != nullptr && match->actions->Has(kSlotPhoneAction)) return match->kind;

  Contact* contact =
      directory_ != nullptr ? directory_->FindContactByNumber(*number, length) : nullptr;
  if (contact == nullptr) {
    match->name = LoadString(kStrUnknownCaller);
    if (match->actions == nullptr) Apply(match, unknownRule_, kMatchDefault);
    return match->kind;
  }
  match->name = contact->name;
  match->contact = contact;
  if (match->actions != nullptr) return match->kind;
  if (contact->group != nullptr && contact->group->enabled != 0) {
    Apply(match, *contact->group, kMatchGroup);
  } else {
    Apply(match, contactRule_, kMatchDefault);
  }
  return match->kind;
}

}  // namespace orvane
