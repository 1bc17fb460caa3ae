#include "callerid/number_rules.h"

#include <gtest/gtest.h>

#include <random>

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

// The key of a raw number is the key of its cleaned copy, whatever it holds.
TEST(ContactNumberKey, TheKeyOfARawNumberIsTheKeyOfItsCleanedCopy) {
  std::mt19937 random(2026);
  static const char16_t kUnits[] = u"0123456789+ ()-,*#a";
  for (int round = 0; round < 2000; ++round) {
    std::u16string number;
    for (int i = static_cast<int>(random() % 24); i > 0; --i) {
      number.push_back(kUnits[random() % (std::size(kUnits) - 1)]);
    }
    const int n = 1 + static_cast<int>(random() % 16);
    std::u16string cleaned = number;
    const int length = CleanNumber(&cleaned);
    const std::optional<int32_t> expected =
        length > 0 ? std::optional(ContactNumberKey(cleaned, n)) : std::nullopt;
    EXPECT_EQ(CleanedNumberKey(number, n), expected) << ToUtf8(number) << " n=" << n;
  }
  EXPECT_EQ(CleanedNumberKey(u"123", 0), std::nullopt);
  EXPECT_EQ(CleanedNumberKey(u"123", 17), std::nullopt);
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
      {u"1234567890123456789012345", u"67890123456789012345", 20},  // 12... is an IP prefix
      {u"9234567890123456789012345", u"92345678901234567890", 25},
      {u"", u"", 0},
      {u"110", u"110", 3},
      {u"+86", u"+86", 3},      // short numbers are never stripped
      {u"+8613", u"+8613", 5},  //
      {u"+86571", u"0571", 4},  // a fixed-line remainder gets its trunk 0 back
      {u"015812345678", u"15812345678", 11},
      // After a trunk 0, 1 and 3 to 9 is a mobile number of any length.
      {u"014812345678", u"14812345678", 11},
      {u"0138123456789", u"138123456789", 12},
      {u"0147000", u"147000", 6},
      {u"01012345678", u"01012345678", 11},  // 010 is Beijing's area code
      // The mobile ranges 170 to 178 are not IP-dial prefixes; 179xx are.
      {u"17012345678", u"17012345678", 11},
      {u"17812345678", u"17812345678", 11},
      {u"17951123456", u"123456", 6},
      {u"1770123456", u"1770123456", 10},  // a 177 number being typed
      {u"1795117712345678", u"17712345678", 11},
      {u"1259313912345678", u"13912345678", 11},
      // The IP prefix, then the country code or a trunk 0.
      {u"17951+8614700001234", u"14700001234", 11},
      {u"17951014700001234", u"14700001234", 11},
      // "86" without the plus only before a whole mobile number.
      {u"8613800138000", u"13800138000", 11},
      {u"8619912345678", u"19912345678", 11},
      {u"861380013800", u"861380013800", 12},
      {u"86138001380001", u"86138001380001", 14},
      // "+86 (0)571 ...": the trunk 0 is there already.
      {u"+8605718888123", u"05718888123", 11},
      {u"+86013800138000", u"13800138000", 11},
      // China Unicom's IP-dial prefix 10193, where nothing else could be meant.
      {u"1019313800138000", u"13800138000", 11},
      {u"10193057188881234", u"057188881234", 12},
      {u"1019301012345678", u"01012345678", 11},
      {u"10193+8613800138000", u"13800138000", 11},
      {u"101930086057188881234", u"057188881234", 12},
      {u"10193", u"10193", 5},             // the service number itself
      {u"101931", u"101931", 6},           // not yet a number behind it
      {u"1019310086", u"1019310086", 10},  // a service number behind it: not an IP prefix
      {u"1019300", u"1019300", 7},
      // "86" and a whole fixed-line number: an area code (10, 2x, three
      // digits from 3 on) and seven or eight digits, or the trunk 0 first.
      {u"8657188881234", u"057188881234", 12},
      {u"865718888123", u"05718888123", 11},
      {u"862012345678", u"02012345678", 11},
      {u"861065529988", u"01065529988", 11},
      {u"86057188881234", u"057188881234", 12},
      {u"8695512345678", u"095512345678", 12},
      // Too short, too long, or no fixed line after "86".
      {u"86571888812", u"86571888812", 11},
      {u"86101234567", u"86101234567", 11},
      {u"861012345678", u"861012345678", 12},  // a Beijing number begins with 2 to 9
      {u"865718888123456", u"865718888123456", 15},
      {u"864008123123", u"864008123123", 12},
      {u"86106900000", u"86106900000", 11},
      {u"861212345678", u"861212345678", 12},
      {u"86571888812x", u"86571888812x", 12},
      // Another country keeps its code; nothing in the database matches it.
      {u"+14155550123", u"+14155550123", 12},
      {u"0014155550123", u"0014155550123", 13},
  };
  for (const auto& c : cases) {
    const AreaKeyResult r = AreaKey(c.number);
    EXPECT_EQ(r.key, c.key) << ToUtf8(c.number);
    EXPECT_EQ(r.length, c.length) << ToUtf8(c.number);
  }
}

// Every mobile range 130 to 199 in every written form, whole or as typed so far.
TEST(AreaKey, FindsMobileNumbersOfEveryRangeInEveryForm) {
  for (int range = 130; range <= 199; ++range) {
    const std::u16string whole = ToU16(std::to_string(range) + "00001234");
    for (std::u16string_view form : {u"", u"+86", u"0086", u"86", u"0", u"17951", u"12593",
                                     u"10193", u"17951+86", u"179510086", u"10193+86"}) {
      const std::u16string number = std::u16string(form) + whole;
      if (form.empty() && range == 179) continue;  // written plain, 179xx is an IP-dial prefix
      const AreaKeyResult r = AreaKey(number);
      EXPECT_EQ(r.key, whole) << ToUtf8(number);
      EXPECT_EQ(r.length, 11) << ToUtf8(number);
    }
    // Partly typed: the country code or a trunk 0 and the first digits.
    for (size_t typed = 3; typed <= 10; ++typed) {
      const std::u16string start = whole.substr(0, typed);
      for (std::u16string_view form : {u"+86", u"0086", u"0"}) {
        const std::u16string number = std::u16string(form) + start;
        if (number.size() <= 5) continue;  // short numbers stay as they are
        EXPECT_EQ(AreaKey(number).key, start) << ToUtf8(number);
      }
    }
  }
}

// Service numbers after the country code keep no trunk 0, so that no area
// code gives them a place; fixed lines that begin with the same digits do.
TEST(AreaKey, ServiceNumbersAfterTheCountryCodeGetNoTrunkZero) {
  struct Case {
    std::u16string number, key;
  } cases[] = {
      {u"+8610086", u"10086"},
      {u"008610010", u"10010"},
      {u"+86101", u"101"},
      {u"+86110", u"110"},
      {u"+86119", u"119"},
      {u"+8612306", u"12306"},
      {u"+8695555", u"95555"},
      {u"+8696888", u"96888"},
      {u"+8695105888", u"95105888"},
      {u"+864008123123", u"4008123123"},
      {u"+868008101234", u"8008101234"},
      {u"+86106575000001", u"106575000001"},
      {u"+8610690000000", u"10690000000"},
      {u"+86106900000001", u"106900000001"},
      // 106 SMS numbers of five to nine digits are too short for Beijing numbers.
      {u"10690", u"10690"},
      {u"+8610690", u"10690"},
      {u"+8610690000", u"10690000"},
      {u"008610690000", u"10690000"},
      {u"+86106900001", u"106900001"},
      {u"+86106", u"106"},
      // Fixed lines: Beijing numbers begin with 2 to 9, also with 6; Yinchuan
      // (0951) and Zhongwei (0955) numbers are longer than service numbers.
      {u"+861065529988", u"01065529988"},
      {u"+861021234567", u"01021234567"},
      {u"+861012345678", u"01012345678"},
      {u"+861069000000", u"01069000000"},
      {u"+8610", u"+8610"},
      {u"+86102", u"0102"},
      {u"+869511234567", u"09511234567"},
      {u"+8695512345678", u"095512345678"},
      {u"+86401234567", u"0401234567"},
  };
  for (const auto& c : cases) EXPECT_EQ(AreaKey(c.number).key, c.key) << ToUtf8(c.number);
}

TEST(NumberClasses, MobileAndServiceNumbers) {
  struct Case {
    std::u16string number;
    bool mobile, service;
  } cases[] = {
      {u"13800138000", true, false},
      {u"14700001234", true, false},
      {u"19912345678", true, false},
      {u"16612345678", true, false},
      {u"1", false, false},
      {u"10086", false, true},
      {u"110", false, true},
      {u"120", false, true},
      {u"12306", false, true},
      {u"1065502000", false, true},
      {u"95555", false, true},
      {u"96888", false, true},
      {u"95105888", false, true},
      {u"951123456", false, false},
      {u"4008123123", false, true},
      {u"8008101234", false, true},
      {u"057188881234", false, false},
      {u"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsMobileNumber(c.number), c.mobile) << ToUtf8(c.number);
    EXPECT_EQ(IsNationalServiceNumber(c.number), c.service) << ToUtf8(c.number);
  }
}

TEST(DomesticForm, RemovesTheCountryCode) {
  struct Case {
    std::u16string number;
    std::optional<std::u16string> domestic;
  } cases[] = {
      {u"+8613912345678", u"13912345678"},
      {u"008613912345678", u"13912345678"},
      {u"8613912345678", u"13912345678"},
      {u"+8657188881234", u"057188881234"},
      {u"+8610086", u"10086"},
      {u"+86", std::nullopt},
      {u"13912345678", std::nullopt},
      {u"8657188881234", u"057188881234"},
      {u"86571888812", std::nullopt},
      {u"+14155550123", std::nullopt},
      {u"86139123456x8", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(DomesticForm(c.number), c.domestic) << ToUtf8(c.number);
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

TEST(IpDialledNumber, NeverMakesANumberThatCannotBeDialled) {
  struct Case {
    std::u16string number, prefix, dialled;
  } cases[] = {
      {u"13912345678", u"17951", u"1795113912345678"},
      {u"1795113912345678", u"17951", u"1795113912345678"},
      {u"057188881234", u"17951", u"17951057188881234"},
      {u"13912345678", u"", u"13912345678"},
      {u"+8613912345678", u"", u"+8613912345678"},
      // The country code becomes the domestic form before the prefix.
      {u"+8613912345678", u"17951", u"1795113912345678"},
      {u"008613912345678", u"17951", u"1795113912345678"},
      {u"8613912345678", u"17951", u"1795113912345678"},
      {u"+8657188881234", u"17951", u"17951057188881234"},
      {u"+86 571 8888 1234", u"17951", u"17951057188881234"},
      {u"86 571 8888 1234", u"17951", u"17951057188881234"},
      {u"138 0013 8000", u"10193", u"1019313800138000"},
      // Another country: "+" is written "00".
      {u"+14155550123", u"17951", u"179510014155550123"},
      // Emergency, short and service numbers are dialled as they are.
      {u"110", u"17951", u"110"},
      {u"119", u"17951", u"119"},
      {u"120", u"17951", u"120"},
      {u"999", u"17951", u"999"},
      {u"10086", u"17951", u"10086"},
      {u"95555", u"17951", u"95555"},
      {u"12306", u"17951", u"12306"},
      {u"4008123123", u"17951", u"4008123123"},
      {u"8008101234", u"17951", u"8008101234"},
      {u"1065502000000", u"17951", u"1065502000000"},
      {u"+86110", u"17951", u"110"},
      {u"+8610086", u"17951", u"10086"},
      // Formatting goes, a pause or an extension stays behind the digits.
      {u"139 1234-5678", u"17951", u"1795113912345678"},
      {u"13912345678,p123", u"17951", u"1795113912345678,p123"},
      {u"*31#13912345678", u"17951", u"*31#13912345678"},
      {u"1+2345678", u"17951", u"1+2345678"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IpDialledNumber(c.number, c.prefix), c.dialled)
        << ToUtf8(c.number) << " with " << ToUtf8(c.prefix);
  }
}

TEST(DialWithIpPrefix, AsksThePhoneToDialWithThePrefixOnce) {
  test::TestDevice phone;
  CallRequester* calls = phone.platform().calls;
  EXPECT_TRUE(DialWithIpPrefix(u"13912345678", u"17951", calls));
  EXPECT_TRUE(DialWithIpPrefix(u"1795113912345678", u"17951", calls));
  EXPECT_TRUE(DialWithIpPrefix(u"110", u"", calls));
  EXPECT_TRUE(DialWithIpPrefix(u"+8613912345678", u"17951", calls));
  EXPECT_TRUE(DialWithIpPrefix(u"110", u"17951", calls));
  EXPECT_FALSE(DialWithIpPrefix(u"", u"17951", calls));
  EXPECT_FALSE(DialWithIpPrefix(u"110", u"17951", nullptr));
  std::vector<std::u16string> dialled;
  for (const auto& r : phone.device().store().CallRequests()) dialled.push_back(r.number);
  EXPECT_EQ(dialled, (std::vector<std::u16string>{u"1795113912345678", u"1795113912345678", u"110",
                                                  u"1795113912345678", u"110"}));
}

}  // namespace
}  // namespace orvane
