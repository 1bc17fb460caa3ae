// The rule store linked to the real contact cache of a phone: groups and
// ring tones follow contacts whose identifiers change.
#include <gtest/gtest.h>

#include "base/text.h"
#include "base/text_file.h"
#include "callerid/contact_cache.h"
#include "firewall/rule_store.h"
#include "platform/contact_store.h"
#include "tests/support/test_device.h"
#include "tests/support/utf16_file.h"

namespace orvane {
namespace {

constexpr char16_t kFolder[] = u"\\Program Files\\Orvane\\";
constexpr char16_t kRules[] = u"\\Program Files\\Orvane\\ringlyn.ini";

class ContactCacheLinksTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateDirectories(phone_.files(), kFolder)); }

  int32_t SaveAnna() {
    ContactItem anna;
    anna.fileAs = u"Anna";
    anna.number(ContactNumberField::Mobile) = u"139 1234 5678";
    auto session = phone_.device().contacts().Logon();
    EXPECT_TRUE(session && session->Save(anna));
    return anna.oid;
  }
  void DeleteContact(int32_t oid) {
    auto session = phone_.device().contacts().Logon();
    ASSERT_TRUE(session && session->Delete(oid));
  }
  std::u16string SavedText() {
    const auto bytes = ReadWholeFile(phone_.files(), kRules);
    return bytes ? FromUtf16LeBytes(bytes->data(), bytes->size()) : u"";
  }

  test::TestDevice phone_;
};

TEST_F(ContactCacheLinksTest, GroupAndRingFollowARecreatedContact) {
  const int32_t first = SaveAnna();
  test::WriteUtf16File(phone_.files(), kRules,
                       {"I0", "C", "H1Friends", "R9999|Anna", "A3\x07", "E", "R",
                        "R9999|Anna|\\Windows\\Alarm.wav", "E", "End"});
  RuleStore store(phone_.files());
  ASSERT_EQ(store.LoadRules(kRules), 0);
  ContactCache cache(phone_.platform(), kFolder, &store);
  store.SetDirectory(&cache);
  cache.LoadContacts(true, true);

  std::u16string number = u"+8613912345678";
  CallMatch match;
  EXPECT_EQ(store.ClassifyNumber(&number, &match), 2);
  ASSERT_TRUE(match.contact);
  EXPECT_EQ(match.contact->id, first);
  EXPECT_EQ(match.rule, (DecidingRule{RuleKind::GroupRule, 0, u"Friends"}));
  EXPECT_EQ(match.contact->ringSound, u"\\Windows\\Alarm.wav");

  ASSERT_EQ(store.SaveRules(), 1);
  std::u16string text = SavedText();
  const std::u16string firstId = std::u16string(u"R") + ToU16(std::to_string(first));
  EXPECT_NE(text.find(firstId + u"|Anna\r\n"), std::u16string::npos) << ToUtf8(text);
  EXPECT_NE(text.find(firstId + u"|Anna|\\Windows\\Alarm.wav\r\n"), std::u16string::npos);
  EXPECT_EQ(text.find(u"9999"), std::u16string::npos);

  // Deleted and made again: a new identifier, the same name.
  DeleteContact(first);
  const int32_t second = SaveAnna();
  ASSERT_NE(second, first);
  cache.LoadContacts(true, true);
  ASSERT_EQ(store.SaveRules(), 1);
  text = SavedText();
  const std::u16string secondId = std::u16string(u"R") + ToU16(std::to_string(second));
  EXPECT_NE(text.find(secondId + u"|Anna\r\n"), std::u16string::npos) << ToUtf8(text);
  EXPECT_NE(text.find(secondId + u"|Anna|\\Windows\\Alarm.wav\r\n"), std::u16string::npos);
  EXPECT_EQ(text.find(firstId + u"|"), std::u16string::npos);
}

}  // namespace
}  // namespace orvane
