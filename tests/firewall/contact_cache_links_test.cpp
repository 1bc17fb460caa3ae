// The rule store linked to the real contact cache of a phone: groups and
// ring tones follow contacts whose identifiers change.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include "base/text.h"
#include "base/text_file.h"
#include "callerid/contact_cache.h"
#include "firewall/rule_store.h"
#include "platform/contact_store.h"
#include "tests/support/program_folder.h"
#include "tests/support/test_device.h"
#include "tests/support/utf16_file.h"

namespace orvane {
namespace {

constexpr char16_t kRules[] = u"\\Program Files\\Orvane\\ringlyn.ini";

class ContactCacheLinksTest : public ::testing::Test {
 protected:
  explicit ContactCacheLinksTest(device::DeviceOptions options = {}) : phone_(options) {}
  void SetUp() override { ASSERT_TRUE(CreateDirectories(phone_.files(), test::kProgramFolder)); }

  int32_t SaveAnna() {
    ContactItem anna;
    anna.fileAs = u"Anna";
    anna.number(ContactNumberField::Mobile) = u"139 1234 5678";
    auto session = phone_.device().contacts().Logon();
    EXPECT_TRUE(session && session->Save(anna));
    return anna.oid;
  }
  int32_t SaveContact(std::u16string name) {
    ContactItem item;
    item.fileAs = std::move(name);
    auto session = phone_.device().contacts().Logon();
    EXPECT_TRUE(session && session->Save(item));
    return item.oid;
  }
  // SIM entry of index i: contact id -(i + 2).
  void PutSimEntry(int index, std::u16string name, std::u16string number) {
    auto sim = phone_.device().sim().Open();
    ASSERT_TRUE(sim);
    ASSERT_TRUE(
        sim->Write(kSimPhoneBookStorage, index, SimEntry{std::move(number), std::move(name)}));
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
  ContactCache cache(phone_.platform(), test::kProgramFolder, &store);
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

// What a start that could not read the SIM or the contact store must keep:
// the rules that name its contacts, written back as they were.
std::vector<std::string> SimAndStoreRules(int32_t boris) {
  const std::string b = std::to_string(boris);
  return {"I0",
          "B",
          "H1BlackList",
          "R-3|SIM Lena",
          "R" + b + "|Boris",
          "A0",
          "E",
          "C",
          "H1Friends",
          "R-4|SIM Oleg",
          "E",
          "R",
          "R-3|SIM Lena|\\Windows\\lena.wav",
          "R" + b + "|Boris|\\Windows\\boris.wav",
          "E",
          "End"};
}

bool HoldsLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(ContactCacheLinksTest, AStartWithoutTheSimKeepsItsMembersAndRingTonesUntilItIsRead) {
  const int32_t boris = SaveContact(u"Boris");
  PutSimEntry(1, u"SIM Lena", u"13800138000");  // id -3
  PutSimEntry(2, u"SIM Oleg", u"13900139000");  // id -4
  test::WriteUtf16File(phone_.files(), kRules, SimAndStoreRules(boris));
  RuleStore store(phone_.files());
  ASSERT_EQ(store.LoadRules(kRules), kRulesRead);
  ContactCache cache(phone_.platform(), test::kProgramFolder, &store);
  store.SetDirectory(&cache);

  phone_.device().sim().SetUnavailable(true);
  cache.LoadContacts(true, true);
  ASSERT_EQ(cache.FindContactById(-3), nullptr);
  ASSERT_EQ(store.SaveRules(), 1);
  auto lines = test::ReadUtf16File(phone_.files(), kRules);
  EXPECT_TRUE(HoldsLine(lines, "R-3|SIM Lena")) << ToUtf8(SavedText());
  EXPECT_TRUE(HoldsLine(lines, "R-4|SIM Oleg"));
  EXPECT_TRUE(HoldsLine(lines, "R-3|SIM Lena|\\Windows\\lena.wav"));
  EXPECT_TRUE(HoldsLine(lines, "R" + std::to_string(boris) + "|Boris|\\Windows\\boris.wav"));

  // The SIM becomes readable: its entries find their rules and ring tone.
  phone_.device().sim().SetUnavailable(false);
  cache.RefreshSimEntries();
  Contact* lena = cache.FindContactById(-3);
  ASSERT_NE(lena, nullptr);
  EXPECT_EQ(lena->group, &store.blacklist());
  ASSERT_NE(lena->ring, nullptr);
  EXPECT_EQ(ToUtf8(lena->ring->sound), "\\Windows\\lena.wav");
  ASSERT_NE(cache.FindContactById(-4), nullptr);
  EXPECT_EQ(cache.FindContactById(-4)->group, store.groupRules()[0].get());

  // Once read, an entry the SIM no longer has is gone for good.
  ASSERT_TRUE(phone_.device().sim().Open()->Delete(kSimPhoneBookStorage, 2));
  cache.RefreshSimEntries();
  ASSERT_EQ(store.SaveRules(), 1);
  lines = test::ReadUtf16File(phone_.files(), kRules);
  EXPECT_TRUE(HoldsLine(lines, "R-3|SIM Lena"));
  EXPECT_TRUE(HoldsLine(lines, "R-3|SIM Lena|\\Windows\\lena.wav"));
  EXPECT_FALSE(HoldsLine(lines, "R-4|SIM Oleg"));
}

// A phone before 5.0 reads its contacts through the object model.
class OlderPlatformLinksTest : public ContactCacheLinksTest {
 protected:
  static device::DeviceOptions Older() {
    device::DeviceOptions options;
    options.os = OsVersion{4, 21};
    options.platformType = "SmartPhone";
    return options;
  }
  OlderPlatformLinksTest() : ContactCacheLinksTest(Older()) {}
};

TEST_F(OlderPlatformLinksTest, AStartWithoutTheContactStoreKeepsItsMembersAndRingTones) {
  const int32_t boris = SaveContact(u"Boris");
  PutSimEntry(1, u"SIM Lena", u"13800138000");
  test::WriteUtf16File(phone_.files(), kRules, SimAndStoreRules(boris));
  RuleStore store(phone_.files());
  ASSERT_EQ(store.LoadRules(kRules), kRulesRead);
  ContactCache cache(phone_.platform(), test::kProgramFolder, &store);
  store.SetDirectory(&cache);

  phone_.device().contacts().SetUnavailable(true);
  cache.LoadContacts(true, true);
  ASSERT_FALSE(cache.storeProblem().empty());
  ASSERT_EQ(store.SaveRules(), 1);
  const auto lines = test::ReadUtf16File(phone_.files(), kRules);
  const std::string b = std::to_string(boris);
  EXPECT_TRUE(HoldsLine(lines, "R" + b + "|Boris")) << ToUtf8(SavedText());
  EXPECT_TRUE(HoldsLine(lines, "R" + b + "|Boris|\\Windows\\boris.wav"));
  EXPECT_TRUE(HoldsLine(lines, "R-3|SIM Lena"));
  EXPECT_TRUE(HoldsLine(lines, "R-3|SIM Lena|\\Windows\\lena.wav"));
  // The SIM was read, and has no Oleg: his membership is gone.
  EXPECT_FALSE(HoldsLine(lines, "R-4|SIM Oleg"));

  // The store is read again: Boris is linked as before.
  phone_.device().contacts().SetUnavailable(false);
  cache.LoadContacts(true, true);
  Contact* found = cache.FindContactById(boris);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->group, &store.blacklist());
  ASSERT_NE(found->ring, nullptr);
  EXPECT_EQ(ToUtf8(found->ring->sound), "\\Windows\\boris.wav");
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

// Links the contacts only when the test lets it: a load that holds the
// cache's lock for as long as the test wants.
class HeldLinker : public ContactLinker {
 public:
  explicit HeldLinker(RuleStore& store) : store_(store) {}
  void LinkContacts(bool full) override {
    entered_.set_value();
    released_.get_future().wait();
    store_.LinkContacts(full);
  }
  std::future<void> Entered() { return entered_.get_future(); }
  void Release() {
    std::call_once(releasedOnce_, [&] { released_.set_value(); });
  }

 private:
  std::once_flag releasedOnce_;
  RuleStore& store_;
  std::promise<void> entered_;
  std::promise<void> released_;
};

// The result of classifying a number on another thread, if it comes
// within seconds (a classification that waits for the load never does: the
// load is let go then, so that the test ends).
std::optional<CallMatch> ClassifiedSoon(const RuleStore& store, std::u16string number,
                                        HeldLinker* held = nullptr) {
  auto classified = std::async(std::launch::async, [&store, number]() mutable {
    CallMatch match;
    store.ClassifyNumber(&number, &match);
    return match;
  });
  if (classified.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    if (held) held->Release();
    return {};
  }
  return classified.get();
}

TEST_F(ContactCacheLinksTest, ACallerIsClassifiedWithoutWaitingForTheContactsToLoad) {
  const int32_t anna = SaveAnna();
  RuleStore store(phone_.files());
  store.blacklist().AddMember(anna, u"Anna");
  store.blacklist().AddNumber(u"Pest", u"555");
  HeldLinker linker(store);
  ContactCache cache(phone_.platform(), test::kProgramFolder, &linker);
  store.SetDirectory(&cache);

  // Before the load has begun, Anna is nobody yet, but may be someone.
  auto before = ClassifiedSoon(store, u"13912345678");
  ASSERT_TRUE(before);
  EXPECT_EQ(before->rule.kind, RuleKind::UnknownRule);
  EXPECT_TRUE(before->contactsPending);

  std::future<void> entered = linker.Entered();
  // Joined at the end of the test whatever fails (the load is let go first).
  std::jthread load([&] { cache.LoadContacts(true, true); });
  entered.wait();  // the load holds the cache's lock
  const auto listed = ClassifiedSoon(store, u"021555", &linker);
  ASSERT_TRUE(listed) << "a listed number waited for the load";
  EXPECT_EQ(listed->rule.kind, RuleKind::Blacklist);
  const auto during = ClassifiedSoon(store, u"13912345678", &linker);
  ASSERT_TRUE(during) << "a caller waited for the load";
  EXPECT_EQ(during->rule.kind, RuleKind::UnknownRule);
  EXPECT_TRUE(during->contactsPending);
  linker.Release();
  load.join();

  const auto after = ClassifiedSoon(store, u"13912345678");
  ASSERT_TRUE(after);
  EXPECT_EQ(after->rule.kind, RuleKind::Blacklist);
  EXPECT_FALSE(after->contactsPending);
  ASSERT_TRUE(after->contact);
  EXPECT_EQ(after->contact->name, u"Anna");
}

}  // namespace
}  // namespace orvane
