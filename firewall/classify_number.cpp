// Which rule applies to a caller: the number rules in order, then the
// Unknown rule for unusable numbers, the blacklist by number ending, and the
// caller's contact group, the Contact rule or the Unknown rule.
#include "base/text.h"
#include "callerid/number_rules.h"
#include "firewall/rule_store.h"
#include "resources/string_table.h"

namespace orvane {
namespace {

// Later calls overwrite what an earlier Apply set, which is how the default rules fill in a match
// that no rule has decided yet.
void Apply(CallMatch* match, const Rule& rule, RuleKind which, int index, int kind) {
  match->actions = rule.slots;
  match->rule = DecidingRule{which, index, rule.name()};
  match->kind = kind;
}

}  // namespace

std::optional<DecidingRule> RuleStore::DescribeGroup(const GroupRule* group) const {
  if (group == nullptr) return std::nullopt;
  // The contact's group pointer is recognised by its address. A pointer that is neither the
  // blacklist nor in groupRules_ gives nullopt, so ClassifyNumber treats that contact as ungrouped
  // and applies the Contact rule.
  if (group == &blacklist_) return DecidingRule{RuleKind::Blacklist, -1, group->name()};
  for (size_t i = 0; i < groupRules_.size(); ++i) {
    if (groupRules_[i].get() == group) {
      return DecidingRule{RuleKind::GroupRule, static_cast<int>(i), group->name()};
    }
  }
  return std::nullopt;
}

const CallerIndex& RuleStore::CurrentIndex() const {
  // The index is rebuilt lazily whenever the rules' version has moved past the index's version.
  const uint64_t version = rulesVersion_.load(std::memory_order_acquire);
  if (indexVersion_.load(std::memory_order_acquire) != version) {
    std::lock_guard lock(indexMutex_);
    // This second check runs under the mutex, so when several callers race only one of them
    // rebuilds. The version is stored with release semantics only after Build, so a reader that
    // sees the new version also sees the index that was built.
    if (indexVersion_.load(std::memory_order_acquire) != version) {
      index_.Build(numberRules_, blacklist_);
      indexVersion_.store(version, std::memory_order_release);
    }
  }
  return index_;
}

MatchedContact RuleStore::CopyContact(const Contact& contact) const {
  MatchedContact copy;
  copy.id = contact.id;
  copy.name = contact.name;
  copy.company = contact.company;
  copy.department = contact.department;
  copy.jobTitle = contact.jobTitle;
  copy.pictureId = contact.pictureId;
  copy.flags = contact.flags;
  if (contact.ring != nullptr) copy.ringSound = contact.ring->sound;
  copy.group = DescribeGroup(contact.group);
  return copy;
}

// The number is cleaned in place. Every return path has set actions, so the result is always
// kMatchNumberRule, kMatchGroup or kMatchDefault.
int RuleStore::ClassifyNumber(std::u16string* number, CallMatch* match) const {
  // The directory's lock first, then the store's: the order linking takes.
  std::unique_lock<std::recursive_mutex> contactsLock;
  if (directory_ != nullptr) contactsLock = std::unique_lock(directory_->Lock());
  std::shared_lock lock(mutex_);
  // The cleaned length drives both the short-number test and the contact lookup.
  const int length = CleanNumber(number);
  // Nothing of an earlier call may survive into this one.
  match->actions.reset();
  match->rule = {};
  match->name.clear();
  match->contact.reset();
  match->kind = 0;

  const CallerIndex& index = CurrentIndex();
  // The first enabled number rule that applies.
  if (const int first = index.FirstNumberRule(*number, numberRules_); first >= 0) {
    Apply(match, *numberRules_[static_cast<size_t>(first)], RuleKind::NumberRule, first,
          kMatchNumberRule);
  }
  if (!match->actions) {
    // Numbers this short skip both the blacklist and the contact lookup.
    if (length <= 2) {  // withheld or otherwise unusable
      match->name = LoadString(kStrUnknownCaller);
      Apply(match, unknownRule_, RuleKind::UnknownRule, -1, kMatchDefault);
      return match->kind;
    }
    // A listed number that ends the caller's.
    if (blacklist_.enabled != 0 && index.Listed(*number)) {
      Apply(match, blacklist_, RuleKind::Blacklist, -1, kMatchGroup);
    }
  }
  // A phone action runs at once: the caller is not looked up.
  if (match->actions && match->actions->Has(kSlotPhoneAction)) return match->kind;

  Contact* contact =
      directory_ != nullptr ? directory_->FindContactByNumber(*number, length) : nullptr;
  if (contact == nullptr) {
    match->name = LoadString(kStrUnknownCaller);
    // The unknown-caller text is set as the name even when a number rule or the blacklist has
    // already decided.
    if (!match->actions) Apply(match, unknownRule_, RuleKind::UnknownRule, -1, kMatchDefault);
    return match->kind;
  }
  match->name = contact->name;
  match->contact = CopyContact(*contact);
  // A decision from a number rule or the blacklist stands, and the contact only supplies the name
  // and the contact fields.
  if (match->actions) return match->kind;
  const std::optional<DecidingRule> group = match->contact->group;
  // A contact linked to the blacklist is caught here by membership even when no listed number ends
  // the caller's. A disabled group falls through to the Contact rule with kMatchDefault.
  if (group && contact->group->enabled != 0) {
    Apply(match, *contact->group, group->kind, group->index, kMatchGroup);
  } else {
    Apply(match, contactRule_, RuleKind::ContactRule, -1, kMatchDefault);
  }
  return match->kind;
}

std::string DescribeDecidingRule(const DecidingRule& rule) {
  const std::string name = "\"" + ToUtf8(rule.name) + "\"";
  switch (rule.kind) {
    case RuleKind::None:
      return "none";
    case RuleKind::NumberRule:
      // The index is shown one-based: index 0 gives "number rule 1" followed by the quoted name.
      return "number rule " + std::to_string(rule.index + 1) + " " + name;
    case RuleKind::UnknownRule:
      return "Unknown rule";
    case RuleKind::ContactRule:
      return "Contact rule";
    case RuleKind::Blacklist:
      return "blacklist " + name;
    case RuleKind::GroupRule:
      return "group rule " + name;
  }
  // Covers values outside the enumerators.
  return "none";
}

std::u16string DecidingRuleText(const DecidingRule& rule) {
  switch (rule.kind) {
    case RuleKind::None:
      return std::u16string(LoadString(kStrNoRule));
    case RuleKind::NumberRule:
      return Format(LoadString(kStrNumberRuleReason), rule.index + 1, rule.name);
    case RuleKind::UnknownRule:
      return std::u16string(LoadString(kStrUnknownRuleReason));
    case RuleKind::ContactRule:
      return std::u16string(LoadString(kStrContactRuleReason));
    case RuleKind::Blacklist:
      return Format(LoadString(kStrBlacklistReason), rule.name);
    case RuleKind::GroupRule:
      return Format(LoadString(kStrGroupRuleReason), rule.name);
  }
  return std::u16string(LoadString(kStrNoRule));
}

}  // namespace orvane
