// What classification found for one call.
#pragma once

#include <string>

#include "callerid/contact.h"
#include "firewall/rules.h"

namespace orvane {

// CallMatch::kind values.
inline constexpr int kMatchNumberRule = 1;  // a number rule matched
inline constexpr int kMatchGroup = 2;       // the blacklist or a contact group matched
inline constexpr int kMatchDefault = 3;     // the Unknown rule or the Contact rule applied

struct CallMatch {
  std::u16string rawNumber;  // the number as received
  std::u16string number;     // the cleaned number
  // The slots of the rule that applies, or none; they belong to the store.
  const ActionSlots* actions = nullptr;
  // The rule those slots belong to.
  const Rule* rule = nullptr;
  // The contact's name, or the text for an unknown caller.
  std::u16string name;
  Contact* contact = nullptr;
  int kind = 0;
};

}  // namespace orvane
