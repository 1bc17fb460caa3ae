/*
 * Turns a RuleStore into English text for orvanectl. PrintRules walks the store in a fixed order:
 * symbol, unknown rule, contact rule, blacklist, group rules, number rules in the order they are
 * tried, then ring tones. It uses PrintGroupBody for rules with members and numbers, and
 * PrintActions for action slots. PrintActions describes each present slot through DescribeSlot.
 * Names of choices always come from the string table in English, whatever language is set.
 */
#include "ctl/rule_listing.h"

#include "base/text.h"
#include "firewall/slot_choices.h"
#include "resources/string_table.h"

namespace orvane::ctl {
namespace {

std::string Text(uint32_t id) {
  return ToUtf8(LoadString(id, Language::English));
}

// An id of 0 means the code has no name; the code is printed as its number instead, so u'A' gives
// "code 65 (does nothing)".
std::string Choice(uint32_t id, char16_t code) {
  return id != 0 ? Text(id) : "code " + std::to_string(code) + " (does nothing)";
}

// Line breaks of a reply shown as "\n", so that it stays on one line.
std::string OneLine(const std::u16string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A "\r\n" pair counts as one break, and a lone '\r' or '\n' counts as one each: "a\r\nb\nc"
    // becomes a\nb\nc, written with a backslash and an n.
    if (text[i] == u'\r' || text[i] == u'\n') {
      out += "\\n";
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      out += ToUtf8(text.substr(i, 1));
    }
  }
  return out;
}

std::string Quoted(const std::u16string& name) {
  return "\"" + ToUtf8(name) + "\"";
}

std::string Enabled(int32_t enabled) {
  return enabled != 0 ? "enabled" : "disabled";
}

std::string Condition(const NumberRule& rule) {
  // The checks run in order: all numbers, then no condition, then the special Equal case with an
  // empty pattern, then the type's text.
  if (rule.allNumbers != 0) return "all numbers";
  if (!rule.condition) return "no condition (every number)";
  const RuleCondition& c = *rule.condition;
  if (c.type == static_cast<int32_t>(ConditionType::Equal) && c.pattern.empty()) {
    return "numbers of two characters or fewer";
  }
  const uint32_t id = ConditionTypeText(c.type);
  // A condition type with no text is shown by its number.
  if (id == 0) return "condition type " + std::to_string(c.type) + " (every number)";
  return Text(id) + " " + ToUtf8(c.pattern);
}

void PrintGroupBody(std::ostream& out, const GroupRule& rule, const std::string& indent) {
  for (const GroupMember& m : rule.members) {
    out << indent << "member " << m.id << ' ' << ToUtf8(m.name) << '\n';
  }
  for (const ListedNumber& n : rule.numbers) {
    // An empty listed number is shown as matching every number.
    out << indent << "number " << (n.number.empty() ? "(empty: every number)" : ToUtf8(n.number));
    if (!n.name.empty()) out << " (" << ToUtf8(n.name) << ')';
    out << '\n';
  }
  PrintActions(out, rule.slots, indent);
}

}  // namespace

std::string DescribeSlot(int index, const std::u16string& text) {
  // Most slots are decided by the first character of their text, with 0 for an empty text.
  const char16_t code = text.empty() ? 0 : text[0];
  switch (index) {
    case kSlotPhoneAction:
      return "phone action: " + Choice(PhoneActionText(code), code);
    case kSlotRingSound:
      // A random ring must match kRandomRing exactly, while a spoken number only needs to start
      // with kSpeakNumber.
      if (text == kRandomRing) return "ring sound: a random file of the RandomRing folder";
      if (StartsWith(text, kSpeakNumber)) return "ring sound: the caller's number, spoken";
      return "ring sound: " + (text.empty() ? std::string("(none)") : ToUtf8(text));
    case kSlotCallerWindow: {
      const uint32_t id = CallerWindowText(text);
      return "caller window: " + (id != 0 ? Text(id) : "skin " + ToUtf8(text));
    }
    case kSlotRingType:
      // A zero code shows string-table entry 40415 rather than a choice name.
      return "ring type: " + (code == 0 ? Text(40415) : Choice(RingTypeText(code), code));
    case kSlotSmsReply:
      return "SMS reply: \"" + OneLine(text) + "\"";
    case kSlotPhoto:
      return "photo: " + ToUtf8(text);
    case kSlotDeleteFromLog:
      return "delete the call from the phone's call log";
    case kSlotReportMissed:
      return "report a missed call";
    case kSlotRingVolume:
      return "ring volume: " + (code == 0 ? Text(40458) : Choice(RingVolumeText(code), code));
    default:
      // A slot index with no description of its own is shown by its number, with its text on one
      // line.
      return "slot " + std::to_string(index) + ": " + OneLine(text);
  }
}

void PrintActions(std::ostream& out, const ActionSlots& slots, const std::string& indent) {
  // Empty slots print a single "no actions" line instead of nothing.
  if (slots.Empty()) {
    out << indent << "no actions\n";
    return;
  }
  // Each index from 0 to kSlotCount - 1 is tried; Text gives null for a slot that is absent, which
  // is skipped.
  for (int i = 0; i < kSlotCount; ++i) {
    if (const std::u16string* text = slots.Text(i)) out << indent << DescribeSlot(i, *text) << '\n';
  }
}

void PrintRules(std::ostream& out, const RuleStore& store) {
  out << "symbol: " << store.iconIndex() << "\n\n";
  out << "Unknown rule (callers who are no contacts):\n";
  PrintActions(out, store.unknownRule().slots, "  ");
  out << "Contact rule (contacts in no group):\n";
  PrintGroupBody(out, store.contactRule(), "  ");
  out << "blacklist " << Quoted(store.blacklist().name()) << ", "
      << Enabled(store.blacklist().enabled) << ":\n";
  PrintGroupBody(out, store.blacklist(), "  ");

  out << "group rules:" << (store.groupRules().empty() ? " none" : "") << '\n';
  for (size_t i = 0; i < store.groupRules().size(); ++i) {
    const GroupRule& rule = *store.groupRules()[i];
    // Rules are numbered from 1 in store order.
    out << "  " << i + 1 << ". " << Quoted(rule.name()) << ", " << Enabled(rule.enabled) << '\n';
    PrintGroupBody(out, rule, "     ");
  }
  out << "number rules, in the order they are tried:"
      << (store.numberRules().empty() ? " none" : "") << '\n';
  for (size_t i = 0; i < store.numberRules().size(); ++i) {
    const NumberRule& rule = *store.numberRules()[i];
    out << "  " << i + 1 << ". " << Quoted(rule.name()) << ", " << Enabled(rule.enabled) << ", "
        << Condition(rule) << '\n';
    PrintActions(out, rule.slots, "     ");
  }
  out << "ring tones:" << (store.ringMap().empty() ? " none" : "") << '\n';
  for (const auto& [id, ring] : store.ringMap()) {
    out << "  " << id << ' ' << ToUtf8(ring->name) << ": " << ToUtf8(ring->sound) << '\n';
  }
}

}  // namespace orvane::ctl
