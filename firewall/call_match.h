// What classification found for one call. A match is a copy: it stays
// valid after the rule store is reloaded, a profile is switched or the
// contact cache changes, so the call road can keep it for the whole call
// (and the last-call view after it).
#pragma once

#include <optional>
#include <string>

#include "firewall/action_slots.h"

namespace orvane {

// CallMatch::kind values.
inline constexpr int kMatchNumberRule = 1;  // a number rule matched
inline constexpr int kMatchGroup = 2;       // the blacklist or a contact group matched
inline constexpr int kMatchDefault = 3;     // the Unknown rule or the Contact rule applied

// Which rule of the store decided.
enum class RuleKind { None, NumberRule, UnknownRule, ContactRule, Blacklist, GroupRule };

struct DecidingRule {
  RuleKind kind = RuleKind::None;
  // Position of a number or group rule in its list; -1 otherwise.
  int index = -1;
  std::u16string name;

  friend bool operator==(const DecidingRule&, const DecidingRule&) = default;
};

// The facts about the caller's contact that the call road uses.
struct MatchedContact {
  int32_t id = 0;
  std::u16string name;
  std::u16string company;
  std::u16string department;
  std::u16string jobTitle;
  int32_t pictureId = 0;
  uint32_t flags = 0;
  // The contact's own ring tone; empty when it has none.
  std::u16string ringSound;
  // The group rule the contact belongs to, when it is linked to one.
  std::optional<DecidingRule> group;
};

struct CallMatch {
  std::u16string rawNumber;  // the number as received
  std::u16string number;     // the cleaned number
  // The slots of the rule that applies, or none.
  std::optional<ActionSlots> actions;
  DecidingRule rule;
  // The contact's name, or the text for an unknown caller.
  std::u16string name;
  std::optional<MatchedContact> contact;
  int kind = 0;
};

// "blacklist \"Name\"", "number rule 2 \"Name\"", "Unknown rule", ... in
// English, for logs and the command-line listings.
std::string DescribeDecidingRule(const DecidingRule& rule);
// The same in the user's language (the string table), for the history's
// reason that the user reads.
std::u16string DecidingRuleText(const DecidingRule& rule);

}  // namespace orvane
