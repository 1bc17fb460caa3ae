// Readable texts of the firewall's rules and actions for orvanectl
// (English, with the string table's English names of the choices).
#pragma once

#include <ostream>
#include <string>

#include "firewall/rule_store.h"

namespace orvane::ctl {

// One line for a present slot: "phone action: hang up", "ring type: vibrate".
std::string DescribeSlot(int index, const std::u16string& text);
// The whole store, section by section.
void PrintRules(std::ostream& out, const RuleStore& store);
// Each present slot on a line of its own, indented; "no actions" for none.
void PrintActions(std::ostream& out, const ActionSlots& slots, const std::string& indent);

}  // namespace orvane::ctl
