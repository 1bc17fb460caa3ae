// The rules of the call firewall. Every rule owns its action slots, an
// enabled flag and a name; number rules add a condition on the caller's
// number, group rules a list of member contacts and a list of numbers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "firewall/action_slots.h"

namespace orvane {

// Names of rules are kept to 39 code units.
inline constexpr size_t kMaxRuleNameUnits = 39;

struct Rule {
  ActionSlots slots;
  int32_t enabled = 1;

  const std::u16string& name() const { return name_; }
  // Cut at the first line break and to 39 code units, as the file keeps it.
  void SetName(std::u16string_view name);

 protected:
  Rule() = default;
  ~Rule() = default;

 private:
  std::u16string name_;
};

enum class ConditionType : int32_t { Equal = 0, NotEqual = 1, Include = 2, Exclude = 3 };
// What a condition line without a type digit gives.
inline constexpr int32_t kConditionTypeOutOfRange = -1;

struct RuleCondition {
  // One of ConditionType, or another value read from a file (which makes the
  // rule match every number).
  int32_t type = 0;
  std::u16string pattern;

  static RuleCondition Of(ConditionType type, std::u16string_view pattern);
};

struct NumberRule : Rule {
  // 1: the rule applies to every call.
  int32_t allNumbers = 0;
  // The editor's "numbers without a usable number" box is type Equal with an
  // empty pattern.
  std::unique_ptr<RuleCondition> condition;

  void SetCondition(ConditionType type, std::u16string_view pattern);
};

// A contact of a group: its identifier (negative for SIM entries) and its
// name, by which the member is found again when the identifier changed.
struct GroupMember {
  int32_t id = 0;
  std::u16string name;
};

// A number kept in a group's list, cleaned when it enters the list.
struct ListedNumber {
  std::u16string name;
  std::u16string number;
  int length() const { return static_cast<int>(number.size()); }
};

struct GroupRule : Rule {
  std::vector<GroupMember> members;
  std::vector<ListedNumber> numbers;

  // Appends a member; ids of 0 are refused (no contact has it). The name is
  // cut at "|" and line breaks, which the file cannot hold.
  bool AddMember(int32_t id, std::u16string_view name);
  // Appends a number in its listed form; its name is cut like a member's.
  void AddNumber(std::u16string_view name, std::u16string_view number);
  // A number as the list keeps it: cut like a name, then cleaned, and one
  // with the country code by its national digits; empty when nothing of it
  // is left.
  static std::u16string ListedForm(std::u16string_view number);
  bool RemoveMember(size_t index);
  bool RemoveNumber(size_t index);
  // Moves an entry one place up (towards the front) or down.
  bool MoveMember(size_t index, bool up);
  bool MoveNumber(size_t index, bool up);
};

// The ring tone of one contact.
struct RingAssignment {
  std::u16string name;   // the contact's name when it was assigned
  std::u16string sound;  // the sound file
};

// A name or number field of a data file line: cut at "|" and line breaks.
std::u16string FieldText(std::u16string_view text);

// Erases element index; false when there is none.
template <typename T>
bool RemoveAt(std::vector<T>& list, size_t index) {
  if (index >= list.size()) return false;
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

// Moves element index one place up or down; false when it cannot move.
template <typename T>
bool MoveOnePlace(std::vector<T>& list, size_t index, bool up) {
  if (index >= list.size()) return false;
  if (up ? index == 0 : index + 1 >= list.size()) return false;
  std::swap(list[index], list[up ? index - 1 : index + 1]);
  return true;
}

}  // namespace orvane
