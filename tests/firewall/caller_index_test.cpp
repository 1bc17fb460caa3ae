// Classification through the store's index against checking the number
// rules and the blacklist one after another, on random rules and callers,
// and the index following every kind of change of the rules.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "base/text.h"
#include "firewall/rule_condition.h"
#include "firewall/rule_store.h"
#include "tests/support/test_device.h"

namespace orvane {
namespace {

// What checking the rules in order finds: the first enabled number rule that
// applies (or -1), and whether a listed number ends the cleaned number.
struct InOrder {
  int rule = -1;
  bool listed = false;
};

InOrder CheckInOrder(const RuleStore& store, std::u16string_view cleaned) {
  InOrder found;
  for (size_t i = 0; i < store.numberRules().size(); ++i) {
    const NumberRule& rule = *store.numberRules()[i];
    if (rule.enabled != 0 && NumberRuleMatches(rule, cleaned)) {
      found.rule = static_cast<int>(i);
      break;
    }
  }
  for (const ListedNumber& listed : store.blacklist().numbers) {
    if (listed.length() <= static_cast<int>(cleaned.size()) && cleaned.ends_with(listed.number)) {
      found.listed = true;
    }
  }
  return found;
}

// Classifies the number and checks the outcome against checking in order;
// the store has no directory, so the number rules, the blacklist (which
// hangs up) and the Unknown rule are all there is.
void ExpectAsInOrder(const RuleStore& store, std::u16string number, const std::string& what) {
  CallMatch match;
  store.ClassifyNumber(&number, &match);
  const InOrder expected = CheckInOrder(store, number);
  if (expected.rule >= 0) {
    EXPECT_EQ(match.rule.kind, RuleKind::NumberRule) << what;
    EXPECT_EQ(match.rule.index, expected.rule) << what;
    return;
  }
  const bool listed = number.size() > 2 && store.blacklist().enabled != 0 && expected.listed;
  EXPECT_EQ(match.rule.kind, listed ? RuleKind::Blacklist : RuleKind::UnknownRule) << what;
}

// Pieces of patterns and numbers drawn from few symbols, so that they meet.
std::u16string RandomPiece(std::mt19937& random, size_t most, bool wild) {
  static const char16_t kUnits[] = u"0011223+9?x";
  const size_t symbols = wild ? std::size(kUnits) - 1 : 8;
  std::u16string piece;
  for (size_t i = random() % (most + 1); i > 0; --i) piece.push_back(kUnits[random() % symbols]);
  return piece;
}

TEST(CallerIndex, ClassifiesRandomCallersAsCheckingTheRulesInOrder) {
  test::TestDevice phone;
  std::mt19937 random(2041);
  for (int round = 0; round < 60; ++round) {
    RuleStore store(phone.files());
    const int rules = static_cast<int>(random() % 40);
    for (int i = 0; i < rules; ++i) {
      NumberRule& rule = store.AddNumberRule();
      rule.enabled = random() % 5 != 0;
      switch (random() % 40) {
        case 0:
          rule.allNumbers = 1;
          break;
        case 1:
          break;  // no condition
        case 2:
          rule.condition = std::make_unique<RuleCondition>(
              RuleCondition{static_cast<int32_t>(4 + random() % 3), RandomPiece(random, 3, true)});
          break;
        case 3:
        case 4:  // longer than a code holds
          rule.SetCondition(static_cast<ConditionType>(random() % 4),
                            RandomPiece(random, 2, false) + std::u16string(19, u'1'));
          break;
        default:
          rule.SetCondition(static_cast<ConditionType>(random() % 4),
                            RandomPiece(random, 5, random() % 3 == 0));
          break;
      }
    }
    store.blacklist().enabled = random() % 4 != 0;
    for (int i = static_cast<int>(random() % 30); i > 0; --i) {
      // As a file may hold them: short, empty, long, with other characters.
      std::u16string listed = RandomPiece(random, 6, random() % 8 == 0);
      if (random() % 10 == 0) listed += std::u16string(18, u'2');
      store.blacklist().numbers.push_back({u"n", listed});
    }
    for (int call = 0; call < 100; ++call) {
      std::u16string number = RandomPiece(random, random() % 3 == 0 ? 3 : 9, false);
      if (random() % 10 == 0) number = std::u16string(20, u'2') + number;
      if (random() % 10 == 0) number.insert(random() % (number.size() + 1), u" ");
      ExpectAsInOrder(store, number,
                      "round " + std::to_string(round) + " number '" + ToUtf8(number) + "'");
    }
  }
}

TEST(CallerIndex, FollowsEveryChangeOfTheRules) {
  test::TestDevice phone;
  RuleStore store(phone.files());
  const auto ruleFor = [&](std::u16string number) {
    CallMatch match;
    store.ClassifyNumber(&number, &match);
    return match.rule.kind == RuleKind::NumberRule ? match.rule.index : -1;
  };
  const auto listed = [&](std::u16string number) {
    CallMatch match;
    store.ClassifyNumber(&number, &match);
    return match.rule.kind == RuleKind::Blacklist;
  };
  NumberRule& first = store.AddNumberRule();
  first.SetCondition(ConditionType::Equal, u"1234");
  EXPECT_EQ(ruleFor(u"991234"), 0);
  NumberRule& second = store.AddNumberRule();
  second.SetCondition(ConditionType::Include, u"99");
  EXPECT_EQ(ruleFor(u"99"), 1);
  ASSERT_TRUE(store.MoveNumberRule(1, true));
  EXPECT_EQ(ruleFor(u"991234"), 0) << "the include rule comes first now";
  {
    // A rule changed through a reference kept from before: under an EditLock.
    const RuleStore::EditLock lock(store);
    second.enabled = 0;
  }
  EXPECT_EQ(ruleFor(u"991234"), 1);
  {
    const RuleStore::EditLock lock(store);
    first.SetCondition(ConditionType::NotEqual, u"1234");
  }
  EXPECT_EQ(ruleFor(u"991234"), -1);
  EXPECT_EQ(ruleFor(u"5"), 1);
  store.numberRules()[1]->enabled = 0;
  EXPECT_EQ(ruleFor(u"5"), -1);
  ASSERT_TRUE(store.RemoveNumberRule(0));
  EXPECT_EQ(store.numberRules().size(), 1u);

  EXPECT_FALSE(listed(u"0571888"));
  store.blacklist().AddNumber(u"Spam", u"888");
  EXPECT_TRUE(listed(u"0571888"));
  ASSERT_TRUE(store.blacklist().RemoveNumber(0));
  EXPECT_FALSE(listed(u"0571888"));

  // A file read in place of the rules.
  store.blacklist().AddNumber(u"Spam", u"777");
  ASSERT_EQ(store.SaveRules(u"\\rules.ini"), 1);
  store.blacklist().numbers.clear();
  EXPECT_FALSE(listed(u"0571777"));
  ASSERT_EQ(store.LoadRules(u"\\rules.ini"), kRulesRead);
  EXPECT_TRUE(listed(u"0571777"));
}

// Calls classified on two threads while a third reads the rules again and
// again (as the UI thread does on a profile switch), for the thread and
// address sanitizers to watch the index being rebuilt.
TEST(CallerIndex, CallsClassifiedWhileTheRulesAreReadAgain) {
  test::TestDevice phone;
  for (const char16_t* listed : {u"111", u"222"}) {
    RuleStore writer(phone.files());
    writer.blacklist().AddNumber(u"Spam", listed);
    writer.AddNumberRule().SetCondition(ConditionType::Equal, u"5555");
    ASSERT_EQ(writer.SaveRules(std::u16string(u"\\") + listed + u".ini"), 1);
  }
  RuleStore store(phone.files());
  ASSERT_EQ(store.LoadRules(u"\\111.ini"), kRulesRead);
  std::atomic<bool> done{false};
  std::vector<std::thread> callers;
  for (int t = 0; t < 2; ++t) {
    callers.emplace_back([&] {
      while (!done) {
        std::u16string a = u"0571111", b = u"0571222", rule = u"0105555";
        CallMatch ma, mb, mr;
        store.ClassifyNumber(&a, &ma);
        store.ClassifyNumber(&b, &mb);
        store.ClassifyNumber(&rule, &mr);
        EXPECT_EQ(mr.rule.kind, RuleKind::NumberRule);
        // A listed caller is blacklisted or unknown, as the list in force says.
        for (const CallMatch* m : {&ma, &mb}) {
          EXPECT_TRUE(m->rule.kind == RuleKind::Blacklist || m->rule.kind == RuleKind::UnknownRule);
        }
      }
    });
  }
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(store.LoadRules(i % 2 ? u"\\111.ini" : u"\\222.ini"), kRulesRead);
  }
  done = true;
  for (std::thread& caller : callers) caller.join();
}

}  // namespace
}  // namespace orvane
