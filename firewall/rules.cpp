#include "firewall/rules.h"

#include "callerid/number_rules.h"
#include "firewall/rule_text.h"

namespace orvane {

std::u16string FieldText(std::u16string_view text) {
  return CutToUnits(CutAtAny(text, u"|\r\n"), kMaxLineUnits);
}

void Rule::SetName(std::u16string_view name) {
  name_ = CutToUnits(CutAtAny(name, u"\r\n"), kMaxRuleNameUnits);
}

RuleCondition RuleCondition::Of(ConditionType type, std::u16string_view pattern) {
  return RuleCondition{static_cast<int32_t>(type),
                       CutToUnits(CutAtAny(pattern, u"\r\n"), kMaxSlotTextUnits)};
}

void NumberRule::SetCondition(ConditionType type, std::u16string_view pattern) {
  condition = std::make_unique<RuleCondition>(RuleCondition::Of(type, pattern));
}

bool GroupRule::AddMember(int32_t id, std::u16string_view name) {
  if (id == 0) return false;
  members.push_back(GroupMember{id, FieldText(name)});
  return true;
}

std::u16string GroupRule::ListedForm(std::u16string_view number) {
  std::u16string cleaned = FieldText(number);
  CleanNumber(&cleaned);
  // A listed number blocks the callers whose numbers end with it: one given
  // with the country code is listed by its national digits (without the
  // trunk 0), which end every written form of it.
  if (std::optional<std::u16string> domestic = DomesticForm(cleaned)) {
    cleaned = std::move(*domestic);
    if (cleaned.size() > 1 && cleaned.front() == u'0') cleaned.erase(0, 1);
  }
  return cleaned;
}

void GroupRule::AddNumber(std::u16string_view name, std::u16string_view number) {
  numbers.push_back(ListedNumber{FieldText(name), ListedForm(number)});
}

bool GroupRule::RemoveMember(size_t index) {
  return RemoveAt(members, index);
}
bool GroupRule::RemoveNumber(size_t index) {
  return RemoveAt(numbers, index);
}

bool GroupRule::MoveMember(size_t index, bool up) {
  return MoveOnePlace(members, index, up);
}
bool GroupRule::MoveNumber(size_t index, bool up) {
  return MoveOnePlace(numbers, index, up);
}

}  // namespace orvane
