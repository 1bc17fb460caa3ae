// Which rule applies to a caller: conditions, the order of the checks and
// what the match tells about the caller.
#include <gtest/gtest.h>

#include <functional>

#include "base/text.h"
#include "firewall/rule_condition.h"
#include "firewall/rule_store.h"
#include "resources/string_table.h"
#include "tests/support/test_device.h"
#include "tests/support/test_directory.h"

namespace orvane {
namespace {

TEST(ConditionHolds, EveryTypeOnTheNumbersThatDecideIt) {
  const struct {
    int type;
    const char* pattern;
    const char* number;
    bool holds;
  } cases[] = {
      // Equal: the end of the number, "?" for any character.
      {0, "13?????????", "13912345678", true},
      {0, "13?????????", "12313912345678", true},  // 14 digits, last 11 start with 13
      {0, "13?????????", "14912345678", false},
      {0, "13?????????", "1391234567", false},  // shorter than the pattern
      {0, "1?3", "9123", true},
      {0, "1?3", "124", false},
      {0, "555", "+7555", true},
      // Equal with an empty pattern: numbers of two characters or fewer.
      {0, "", "", true},
      {0, "", "1", true},
      {0, "", "12", true},
      {0, "", "123", false},
      // Not equal.
      {1, "123456", "12345", true},  // shorter than the pattern
      {1, "123456", "123456", false},
      {1, "123456", "0123456", false},
      {1, "123456", "123457", true},
      {1, "1?", "15", false},
      {1, "", "", false},
      {1, "", "12345", false},
      // Include and exclude: a plain substring.
      {2, "555", "021555", true},
      {2, "555", "0215505", false},
      {2, "5?5", "515", false},  // no wildcard here
      {2, "", "1", true},
      {3, "10", "1234", true},
      {3, "10", "01010", false},
      {3, "", "1", false},
      // A type from a file that is none of the four matches every number.
      {7, "xyz", "1", true},
      {kConditionTypeOutOfRange, "", "", true},
  };
  for (const auto& c : cases) {
    // The condition is built from a raw int rather than through SetCondition, so that types
    // outside the four, such as 7, can be checked as a file might hold them.
    const RuleCondition condition{c.type, ToU16(c.pattern)};
    EXPECT_EQ(ConditionHolds(condition, ToU16(c.number)), c.holds)
        << "type " << c.type << " pattern '" << c.pattern << "' number '" << c.number << "'";
  }
}

// A default rule has no condition and matches any number; once a condition fails, setting
// allNumbers makes the rule match again.
TEST(NumberRuleMatches, AllNumbersOrNoConditionMatchEverything) {
  NumberRule rule;
  EXPECT_TRUE(NumberRuleMatches(rule, u"1"));
  rule.SetCondition(ConditionType::Equal, u"999");
  EXPECT_FALSE(NumberRuleMatches(rule, u"1"));
  rule.allNumbers = 1;
  EXPECT_TRUE(NumberRuleMatches(rule, u"1"));
}

// A store and a directory that give every outcome of classification.
class ClassifyTest : public ::testing::Test {
 protected:
  // Each rule and entry here exists to produce one outcome in the table below. Off is a disabled
  // all-numbers hang-up rule that matters only when a case enables it; Mobile and Service are
  // number rules at indexes 1 and 2.
  ClassifyTest() {
    NumberRule& off = store_.AddNumberRule();
    off.SetName(u"Off");
    off.enabled = 0;
    off.allNumbers = 1;
    off.slots.SetCode(kSlotPhoneAction, static_cast<char16_t>(PhoneAction::HangUp));
    NumberRule& mobile = store_.AddNumberRule();
    mobile.SetName(u"Mobile");
    mobile.SetCondition(ConditionType::Equal, u"13?????????");
    mobile.slots.Set(kSlotCallerWindow, kRandomSkin);
    NumberRule& service = store_.AddNumberRule();
    service.SetName(u"Service");
    service.SetCondition(ConditionType::Include, u"106");
    service.slots.SetCode(kSlotPhoneAction, static_cast<char16_t>(PhoneAction::Answer));
    // The listed "555-1234" is expected to match the cleaned caller "5551234", and "555123" is one
    // character too short to end with it.
    store_.blacklist().AddNumber(u"Spam", u"555-1234");
    store_.blacklist().AddMember(4, u"Dmitri");
    GroupRule& family = store_.AddGroupRule();
    family.SetName(u"Family");
    family.AddMember(2, u"Boris");
    // Dmitri is both blacklisted and in Family; the expected outcome is BlackList, so the
    // blacklist is checked before the groups.
    family.AddMember(4, u"Dmitri");  // the blacklist comes first
    GroupRule& work = store_.AddGroupRule();
    work.SetName(u"Work");
    // Work is disabled, so Clara, its only member, falls through to the contact rule.
    work.enabled = 0;
    work.AddMember(3, u"Clara");
    store_.contactRule().slots.Set(kSlotCallerWindow, u"");

    directory_.Add(1, u"Anna", {u"13912345678"});
    directory_.Add(2, u"Boris", {u"0571-8888 1234"});
    directory_.Add(3, u"Clara", {u"021 8765 4321"});
    directory_.Add(4, u"Dmitri", {u"0755 1111 2222"});
    directory_.Add(5, u"Eve", {u"10658888"});
    directory_.Add(6, u"Fedor", {u"5551234"});
    directory_.Add(7, u"Galina", {u"+7 916 000 00 07"});
    // Links the directory's contacts to this store's groups and blacklist; the cases rely on this
    // for Boris, Dmitri and Fedor.
    store_.LinkContacts(true);
  }

  test::TestDevice phone_;
  test::TestDirectory directory_;
  // Declared after phone_ and directory_, so both are built before the store that uses them, since
  // members are constructed in declaration order.
  RuleStore store_{phone_.files(), &directory_};
};

// The store's rule that a match names.
const Rule& RuleOf(const RuleStore& store, const DecidingRule& rule) {
  // Maps a match's kind and index back to the store's rule. A None match also gives the Unknown
  // rule, and the return after the switch covers a kind value outside the enum.
  switch (rule.kind) {
    case RuleKind::NumberRule:
      return *store.numberRules().at(static_cast<size_t>(rule.index));
    case RuleKind::GroupRule:
      return *store.groupRules().at(static_cast<size_t>(rule.index));
    case RuleKind::Blacklist:
      return store.blacklist();
    case RuleKind::ContactRule:
      return store.contactRule();
    case RuleKind::UnknownRule:
    case RuleKind::None:
      return store.unknownRule();
  }
  return store.unknownRule();
}

std::string RuleName(const CallMatch& m) {
  return m.rule.kind != RuleKind::None ? ToUtf8(m.rule.name) : "<none>";
}

TEST_F(ClassifyTest, TheRuleKindNameAndContactOfEachCaller) {
  const std::string unknown = ToUtf8(LoadString(kStrUnknownCaller));
  const std::string unknownRule = ToUtf8(LoadString(kStrUnknownRule));
  const std::string contactRule = ToUtf8(LoadString(kStrContactRule));
  // kind is the integer ClassifyNumber returns: 1 for a number rule, 2 for the blacklist or a
  // group, and 3 for the contact or Unknown rule. cleaned is the number as ClassifyNumber leaves
  // it: spaces, dashes and brackets go, "+" stays, and a comma ends it, so "555-1234,99" becomes
  // "5551234".
  const struct {
    const char* why;
    const char* number;
    std::function<void(RuleStore&)> change;
    int kind;
    std::string rule;
    std::string name;
    const char* cleaned;
  } cases[] = {
      {"a number rule, then the contact is named",
       "139 1234 5678",
       {},
       1,
       "Mobile",
       "Anna",
       "13912345678"},
      {"a number rule on the last digits",
       "+86 139 1234 5678",
       {},
       1,
       "Mobile",
       "Anna",
       "+8613912345678"},
      {"a phone action: no name is looked up", "10658888", {}, 1, "Service", "", "10658888"},
      {"the blacklist by the number's end", "+7 555 1234", {}, 2, "BlackList", "", "+75551234"},
      {"a number shorter than the listed one", "555123", {}, 3, unknownRule, unknown, "555123"},
      {"the blacklist's phone action skips the lookup",
       "5551234",
       {},
       2,
       "BlackList",
       "",
       "5551234"},
      {"without a phone action the blacklisted contact is named", "5551234",
       [](RuleStore& s) { s.blacklist().slots.Remove(kSlotPhoneAction); }, 2, "BlackList", "Fedor",
       "5551234"},
      {"a disabled blacklist", "5551234", [](RuleStore& s) { s.blacklist().enabled = 0; }, 3,
       contactRule, "Fedor", "5551234"},
      {"a blacklisted contact", "07551111 2222", {}, 2, "BlackList", "Dmitri", "075511112222"},
      {"a contact in a group", "(0571) 8888-1234", {}, 2, "Family", "Boris", "057188881234"},
      {"a contact in a disabled group", "02187654321", {}, 3, contactRule, "Clara", "02187654321"},
      {"a contact in no group", "+79160000007", {}, 3, contactRule, "Galina", "+79160000007"},
      {"no contact", "0571 2222 3333", {}, 3, unknownRule, unknown, "057122223333"},
      {"a withheld number", "", {}, 3, unknownRule, unknown, ""},
      {"two characters: no blacklist", "12",
       [](RuleStore& s) { s.blacklist().AddNumber(u"All", u""); }, 3, unknownRule, unknown, "12"},
      {"two characters: an all-numbers rule first", "12",
       [](RuleStore& s) { s.numberRules()[0]->enabled = 1; }, 1, "Off", "", "12"},
      {"a listed number of length 0 matches every number", "8800",
       [](RuleStore& s) { s.blacklist().AddNumber(u"All", u""); }, 2, "BlackList", "", "8800"},
      {"the end of the number is cleaning's end", "555-1234,99", {}, 2, "BlackList", "", "5551234"},
  };
  for (const auto& c : cases) {
    // Each case uses a fresh store read from what store_ saved, so one case's change cannot reach
    // the next.
    RuleStore store(phone_.files(), &directory_);
    ASSERT_EQ(store_.SaveRules(u"\\case.ini"), 1);
    ASSERT_EQ(store.LoadRules(u"\\case.ini"), kRulesRead);
    // Links the contacts to this case's store. That is why store_ is linked again after the loop.
    store.LinkContacts(true);
    if (c.change) c.change(store);
    std::u16string number = ToU16(c.number);
    CallMatch match;
    const int kind = store.ClassifyNumber(&number, &match);
    EXPECT_EQ(kind, c.kind) << c.why;
    EXPECT_EQ(match.kind, c.kind) << c.why;
    EXPECT_EQ(RuleName(match), c.rule) << c.why;
    // The match's actions must equal the deciding rule's slots, so the actions come from the rule
    // that decided, including for the blacklist and the Unknown rule.
    ASSERT_TRUE(match.actions) << c.why;
    EXPECT_EQ(*match.actions, RuleOf(store, match.rule).slots) << c.why;
    EXPECT_EQ(ToUtf8(match.name), c.name) << c.why;
    // A contact is expected exactly when a real contact name is expected. An empty name or the
    // unknown-caller text means no contact.
    EXPECT_EQ(match.contact.has_value(), c.name != unknown && !c.name.empty()) << c.why;
    EXPECT_EQ(ToUtf8(number), c.cleaned) << c.why;
  }
  store_.LinkContacts(true);  // the cases' stores linked the contacts to themselves
}

// The same CallMatch is used twice: the group match fills a contact, and the service number must
// then leave contact and name empty, because Service has a phone action and no name lookup.
TEST_F(ClassifyTest, NothingOfTheLastCallSurvivesIntoTheNext) {
  CallMatch match;
  std::u16string boris = u"057188881234";
  ASSERT_EQ(store_.ClassifyNumber(&boris, &match), kMatchGroup);
  ASSERT_TRUE(match.contact);
  std::u16string service = u"10658888";
  ASSERT_EQ(store_.ClassifyNumber(&service, &match), kMatchNumberRule);
  EXPECT_FALSE(match.contact);
  EXPECT_TRUE(match.name.empty());
}

// With no directory, Boris's number reaches neither the Family group nor the contact rule and
// falls to the Unknown rule.
TEST_F(ClassifyTest, WithoutADirectoryNobodyIsAContact) {
  RuleStore alone(phone_.files());
  ASSERT_EQ(store_.SaveRules(u"\\alone.ini"), 1);
  ASSERT_EQ(alone.LoadRules(u"\\alone.ini"), kRulesRead);
  std::u16string number = u"057188881234";
  CallMatch match;
  EXPECT_EQ(alone.ClassifyNumber(&number, &match), kMatchDefault);
  EXPECT_EQ(match.rule.kind, RuleKind::UnknownRule);
  EXPECT_FALSE(match.contact);
}

// The history's reason is read by the user: in the program's language,
// with the rule's own name as it stands.
TEST(DecidingRuleText, InTheUsersLanguage) {
  // The number rule at index 1 prints as "2", so the index is shown counting from one. The
  // Unknown, Contact and None texts leave out the rule's name.
  const struct {
    DecidingRule rule;
    const char16_t* russian;
    const char16_t* english;
  } cases[] = {
      {{RuleKind::Blacklist, -1, u"BlackList"},
       u"чёрный список «BlackList»",
       u"blacklist \"BlackList\""},
      {{RuleKind::GroupRule, 0, u"Семья"}, u"правило группы «Семья»", u"group rule \"Семья\""},
      {{RuleKind::NumberRule, 1, u"Night"},
       u"правило номеров 2 «Night»",
       u"number rule 2 \"Night\""},
      {{RuleKind::UnknownRule, -1, u""}, u"правило «Неизвестные»", u"Unknown rule"},
      {{RuleKind::ContactRule, -1, u""}, u"правило «Контакты»", u"Contact rule"},
      {{RuleKind::None, -1, u""}, u"нет правила", u"no rule"},
  };
  // Both languages are checked on the same rule. The set language is global state, so each check
  // sets it first.
  for (const auto& c : cases) {
    SetLanguage(Language::Russian);
    EXPECT_EQ(DecidingRuleText(c.rule), c.russian) << ToUtf8(c.english);
    SetLanguage(Language::English);
    EXPECT_EQ(DecidingRuleText(c.rule), c.english);
  }
  // Leaves the language on Russian, the language the loop sets first in each round.
  SetLanguage(Language::Russian);
}

}  // namespace
}  // namespace orvane
