#include "callerid/number_rules.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "tests/support/test_device.h"

namespace orvane {
namespace {

TEST(CleanNumber, KeepsDigitsAndPlusAndStopsAtOtherCharacters) {
  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"(0571) 8888-1234", u"057188881234"},
      {u"13912345678,p123", u"13912345678"},
      {u"+86-571-8888 1234", u"+8657188881234"},
      {u"138 1234 5678 ext 9", u"13812345678"},
      {u"+7 (912) 345-67", u"+791234567"},
      {u"*100#", u""},
      {u"12#34", u"12"},
      {u"", u""},
      {u"  --  ", u""},
      {u"1+2", u"1+2"},
  };
  for (const auto& c : cases) {
    std::u16string number = c.in;
    EXPECT_EQ(CleanNumber(&number), static_cast<int>(c.out.size())) << ToUtf8(c.in);
    EXPECT_EQ(number, c.out) << ToUtf8(c.in);
  }
  EXPECT_EQ(CleanNumber(nullptr), -1);
}

TEST(ContactNumberKey, UsesTheLastDigitsAndKeepsLengthsApart) {
  struct Case {
    std::u16string number;
    int n;
    int32_t key;
  } cases[] = {
      {u"0123", 8, 400000123},
      {u"123", 8, 300000123},
      {u"+8613912345678", 8, 812345678},
      {u"13912345678", 8, 812345678},
      {u"13912345678", 7, 702345678},
      {u"13912345678", 6, 600345678},
      {u"110", 3, 300000110},
      {u"+123", 8, 400000123},  // a leading plus reads as a sign
      {u"", 8, 0},
      {u"99999999", 8, 899999999},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ContactNumberKey(c.number, c.n), c.key) << ToUtf8(c.number) << " n=" << c.n;
  }
  EXPECT_EQ(ContactNumberKey(nullptr, 5, 8), 0);
}

TEST(ContactNumberKey, CallerIdAndStoredNumberWithFormattingMatch) {
  std::u16string caller = u"+8613912345678";
  std::u16string stored = u"139-1234-5678";
  const int a = CleanNumber(&caller);
  const int b = CleanNumber(&stored);
  EXPECT_EQ(ContactNumberKey(caller.c_str(), a, 8), ContactNumberKey(stored.c_str(), b, 8));
  EXPECT_EQ(ContactNumberKey(caller.c_str(), a, 8), 812345678);
}

TEST(ContactLookupCounts, ShortNumbersOnlyMatchThemselves) {
  EXPECT_EQ(ContactLookupCounts(11), (std::vector<int>{8, 7, 6}));
  EXPECT_EQ(ContactLookupCounts(7), (std::vector<int>{8, 7, 6}));
  EXPECT_EQ(ContactLookupCounts(6), (std::vector<int>{6}));
  EXPECT_EQ(ContactLookupCounts(3), (std::vector<int>{3}));
  // An incoming 110 never matches a stored 120110.
  EXPECT_NE(ContactNumberKey(u"110", 3), ContactNumberKey(u"120110", 8));
}

TEST(AreaKey, ReducesNumbersToTheDomesticForm) {
  struct Case {
    std::u16string number, key;
    int length;
  } cases[] = {
      {u"+8657188881234", u"057188881234", 12},
      {u"008613912345678", u"13912345678", 11},
      {u"013912345678", u"13912345678", 11},
      {u"1795113912345678", u"13912345678", 11},
      {u"+861012345678", u"01012345678", 11},
      {u"12345", u"12345", 5},
      {u"123456", u"6", 1},
      {u"+8613912345678", u"13912345678", 11},
      {u"+8620123456", u"020123456", 9},
      {u"013812345678", u"13812345678", 11},
      {u"0138123456789", u"0138123456789", 13},
      {u"1234567890123456789012345", u"67890123456789012345", 20},  // 12... is an IP prefix
      {u"9234567890123456789012345", u"92345678901234567890", 25},
      {u"", u"", 0},
      {u"110", u"110", 3},
      {u"+86", u"+86", 3},      // short numbers are never stripped
      {u"+86571", u"0571", 4},  // a fixed-line remainder gets its trunk 0 back
      {u"015812345678", u"15812345678", 11},
      {u"014812345678", u"014812345678", 12},
      // The mobile ranges 170 to 178 are not IP-dial prefixes; 179xx are.
      {u"17012345678", u"17012345678", 11},
      {u"17812345678", u"17812345678", 11},
      {u"17951123456", u"123456", 6},
      {u"1770123456", u"23456", 5},
      {u"177123456789", u"3456789", 7},
      {u"1795117712345678", u"17712345678", 11},
      {u"1771234567x", u"34567x", 6},
  };
  for (const auto& c : cases) {
    const AreaKeyResult r = AreaKey(c.number);
    EXPECT_EQ(r.key, c.key) << ToUtf8(c.number);
    EXPECT_EQ(r.length, c.length) << ToUtf8(c.number);
  }
}

TEST(AreaKey, KeyNeverExceedsTwentyUnits) {
  const AreaKeyResult r = AreaKey(u"+86" + std::u16string(30, u'2'));
  EXPECT_EQ(r.key.size(), kAreaKeyMaxUnits);
  EXPECT_EQ(r.key[0], u'0');
  EXPECT_EQ(r.length, 31);
}

TEST(StripLeadingPrefix, RemovesOnlyAWholeLeadingPrefix) {
  struct Case {
    std::u16string number;
    uint32_t command;
    std::u16string after;
    bool changed;
  } cases[] = {
      {u"+8613912345678", kCmdRemoveCountryCode, u"13912345678", true},
      {u"8613912345678", kCmdRemoveCountryCode, u"8613912345678", false},
      {u"10658000", kCmdRemoveSmsPrefix, u"58000", true},
      {u"1795113912345678", kCmdRemoveIpPrefix, u"13912345678", true},
      {u"1795", kCmdRemoveIpPrefix, u"1795", false},
      {u"+86", kCmdRemoveCountryCode, u"", true},
      {u"+8613912345678", 40561, u"+8613912345678", false},
  };
  for (const auto& c : cases) {
    NumberEntry entry{c.number, false};
    EXPECT_EQ(StripLeadingPrefix(entry, PrefixOfCommand(c.command)), c.changed) << ToUtf8(c.number);
    EXPECT_EQ(entry.number, c.after);
    EXPECT_EQ(entry.modified, c.changed);
  }
}

TEST(PrefixMenus, OfferTheCommandsThatApply) {
  using V = std::vector<uint32_t>;
  EXPECT_EQ(PrefixContextCommands(u"1795113912345678"), V{kCmdRemoveIpPrefix});
  EXPECT_EQ(PrefixContextCommands(u"10658000"), V{kCmdRemoveSmsPrefix});
  EXPECT_EQ(PrefixContextCommands(u"+8613912345678"), V{kCmdRemoveCountryCode});
  EXPECT_EQ(PrefixContextCommands(u"13912345678"), V{});

  const std::u16string ip = u"17951106", sms = u"106", cc = u"+86139", plain = u"139";
  struct Case {
    const std::u16string* number;
    bool ipOn, smsOn, ccOn;
  } cases[] = {
      {&ip, true, false, false},     {&sms, false, true, false},     {&cc, false, false, true},
      {&plain, false, false, false}, {nullptr, false, false, false},
  };
  for (const auto& c : cases) {
    const PrefixMenuState s = PrefixMenuStateFor(c.number);
    EXPECT_EQ(s.removeIpPrefix, c.ipOn);
    EXPECT_EQ(s.removeSmsPrefix, c.smsOn);
    EXPECT_EQ(s.removeCountryCode, c.ccOn);
  }
}

TEST(DialWithIpPrefix, AsksThePhoneToDialWithThePrefixOnce) {
  test::TestDevice phone;
  CallRequester* calls = phone.platform().calls;
  EXPECT_TRUE(DialWithIpPrefix(u"13912345678", u"17951", calls));
  EXPECT_TRUE(DialWithIpPrefix(u"1795113912345678", u"17951", calls));
  EXPECT_TRUE(DialWithIpPrefix(u"110", u"", calls));
  EXPECT_FALSE(DialWithIpPrefix(u"", u"17951", calls));
  EXPECT_FALSE(DialWithIpPrefix(u"110", u"17951", nullptr));
  std::vector<std::u16string> dialled;
  for (const auto& r : phone.device().store().CallRequests()) dialled.push_back(r.number);
  EXPECT_EQ(dialled,
            (std::vector<std::u16string>{u"1795113912345678", u"1795113912345678", u"110"}));
}

}  // namespace
}  // namespace orvane
