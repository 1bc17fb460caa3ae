// Attaching the store's groups and ring tones to the contacts of the
// directory, and what the file then holds.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "base/text.h"
#include "firewall/rule_store.h"
#include "tests/support/test_device.h"
#include "tests/support/test_directory.h"
#include "tests/support/utf16_file.h"
#include "tests/support/wait.h"

namespace orvane {
namespace {

constexpr char16_t kFile[] = u"\\rules.ini";

class LinkContactsTest : public ::testing::Test {
 protected:
  void Load(const std::vector<std::string>& lines) {
    test::WriteUtf16File(phone_.files(), kFile, lines);
    ASSERT_EQ(store_.LoadRules(kFile), kRulesRead);
  }
  std::vector<std::string> Saved() {
    EXPECT_EQ(store_.SaveRules(), 1);
    return test::ReadUtf16File(phone_.files(), kFile);
  }
  static bool Holds(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  const GroupRule& Group(size_t i) { return *store_.groupRules()[i]; }

  test::TestDevice phone_;
  test::TestDirectory directory_;
  RuleStore store_{phone_.files(), &directory_};
};

TEST_F(LinkContactsTest, MembersFindTheirContactsByIdBlacklistFirst) {
  Contact& boris = directory_.Add(2, u"Boris");
  Contact& dmitri = directory_.Add(4, u"Dmitri");
  Contact& sim = directory_.Add(-3, u"Anna SIM");
  Contact& other = directory_.Add(9, u"Nobody's");
  Load({"B", "H1BlackList", "R4|Dmitri", "E", "C", "H1Family", "R2|Boris", "R4|Dmitri",
        "R-3|Anna SIM", "E"});
  store_.LinkContacts(true);
  EXPECT_EQ(dmitri.group, &store_.blacklist());
  EXPECT_EQ(boris.group, &Group(0));
  EXPECT_EQ(sim.group, &Group(0));
  EXPECT_EQ(other.group, nullptr);
  EXPECT_EQ(Group(0).members.size(), 3u);  // Dmitri stays a member of Family
}

TEST_F(LinkContactsTest, ARecreatedContactIsFoundByNameAndKeepsItsGroupAndRingTone) {
  directory_.Add(2, u"Boris");
  Contact& gleb = directory_.Add(70, u"Gleb");  // was 7 before it was re-created
  Load({"C", "H1Family", "R2|Boris", "R7|Gleb", "E", "R", "R7|Gleb|\\Windows\\gleb.wav", "E"});
  store_.LinkContacts(true);
  EXPECT_EQ(gleb.group, &Group(0));
  ASSERT_NE(gleb.ring, nullptr);
  EXPECT_EQ(ToUtf8(gleb.ring->sound), "\\Windows\\gleb.wav");
  EXPECT_EQ(Group(0).members[1].id, 70);
  ASSERT_EQ(store_.ringMap().count(70), 1u);
  EXPECT_EQ(store_.ringMap().count(7), 0u);
  EXPECT_EQ(store_.ringMap().at(70).get(), gleb.ring);

  const auto lines = Saved();
  EXPECT_TRUE(Holds(lines, "R70|Gleb"));
  EXPECT_TRUE(Holds(lines, "R70|Gleb|\\Windows\\gleb.wav"));
  EXPECT_FALSE(Holds(lines, "R7|Gleb"));
}

TEST_F(LinkContactsTest, AMemberWithoutAContactIsRemoved) {
  directory_.Add(2, u"Boris");
  Load({"C", "H1Family", "R2|Boris", "R8|Gone", "R9|", "E"});
  store_.LinkContacts(true);
  ASSERT_EQ(Group(0).members.size(), 1u);
  EXPECT_EQ(Group(0).members[0].id, 2);
}

TEST_F(LinkContactsTest, AContactHasOneGroupTheFirstThatFindsIt) {
  Contact& boris = directory_.Add(22, u"Boris");  // re-created: found by name only
  Load({"C", "H1Family", "R2|Boris", "E", "C", "H1Friends", "R2|Boris", "E"});
  store_.LinkContacts(true);
  EXPECT_EQ(boris.group, &Group(0));
  EXPECT_EQ(Group(0).members[0].id, 22);
  // Friends has no contact left for it: its member is dropped.
  EXPECT_TRUE(Group(1).members.empty());
}

TEST_F(LinkContactsTest, RingTonesOfContactsInNoGroup) {
  const struct {
    const char* why;
    bool full;
    int32_t fileId;
    const char* fileName;
    int32_t contactId;
    const char* contactName;
    bool attached;
  } cases[] = {
      {"same id and name", true, 5, "Eve", 5, "Eve", true},
      {"same name, new id (full)", true, 5, "Eve", 50, "Eve", true},
      {"same id, another name (full)", true, 5, "Eve", 5, "Ivan", false},
      {"same id, another name (not full)", false, 5, "Eve", 5, "Ivan", true},
      {"same name, new id (not full)", false, 5, "Eve", 50, "Eve", false},
  };
  for (const auto& c : cases) {
    test::TestDirectory directory;
    Contact& contact = directory.Add(c.contactId, ToU16(c.contactName));
    RuleStore store(phone_.files(), &directory);
    test::WriteUtf16File(
        phone_.files(), kFile,
        {"R", "R" + std::to_string(c.fileId) + "|" + c.fileName + "|\\w.wav", "E"});
    ASSERT_EQ(store.LoadRules(kFile), kRulesRead);
    store.LinkContacts(c.full);
    EXPECT_EQ(contact.ring != nullptr, c.attached) << c.why;
    // What is not attached is gone; what is, is filed under the contact's id.
    EXPECT_EQ(store.ringMap().size(), c.attached ? 1u : 0u) << c.why;
    if (c.attached) {
      EXPECT_EQ(store.ringMap().at(c.contactId).get(), contact.ring) << c.why;
    }
  }
}

TEST_F(LinkContactsTest, APartialLinkKeepsTheLinksContactsStillHave) {
  Contact& sim = directory_.Add(-2, u"SIM Lena");
  Load({"C", "H1Family", "R-2|SIM Lena", "E", "R", "R-2|SIM Lena|\\Windows\\lena.wav", "E"});
  store_.LinkContacts(true);
  ASSERT_NE(sim.ring, nullptr);
  const RingAssignment* ring = sim.ring;
  // The directory reloads its other contacts and links again, not from scratch.
  Contact& eve = directory_.Add(5, u"Eve");
  store_.LinkContacts(false);
  EXPECT_EQ(sim.group, &Group(0));
  EXPECT_EQ(sim.ring, ring);
  ASSERT_EQ(store_.ringMap().count(-2), 1u);
  EXPECT_EQ(store_.ringMap().at(-2).get(), ring);  // still owned by the store
  EXPECT_EQ(eve.ring, nullptr);
  EXPECT_TRUE(Holds(Saved(), "R-2|SIM Lena|\\Windows\\lena.wav"));
}

TEST_F(LinkContactsTest, RingLinesComeFromTheContactsOnceLinkedAndFromTheMapBefore) {
  directory_.Add(9, u"Zoe");
  Contact& anna = directory_.Add(12, u"Anna");
  Load({"R", "R12|Anna|\\Windows\\a.wav", "R9|Zoe|\\Windows\\z.wav", "R30|Absent|\\w.wav", "E"});
  // Not linked yet: every entry of the file is kept.
  auto lines = Saved();
  EXPECT_TRUE(Holds(lines, "R30|Absent|\\w.wav"));
  store_.LinkContacts(true);
  anna.name = u"Anna Petrova";  // renamed on the phone
  lines = Saved();
  const auto first = std::find(lines.begin(), lines.end(), "R9|Zoe|\\Windows\\z.wav");
  const auto second = std::find(lines.begin(), lines.end(), "R12|Anna Petrova|\\Windows\\a.wav");
  ASSERT_NE(first, lines.end());
  ASSERT_NE(second, lines.end());
  EXPECT_LT(first, second);  // in the directory's order
  EXPECT_FALSE(Holds(lines, "R30|Absent|\\w.wav"));
}

TEST_F(LinkContactsTest, LoadingDropsTheLinksIntoTheOldContents) {
  Contact& boris = directory_.Add(2, u"Boris");
  Load({"C", "H1Family", "R2|Boris", "E", "R", "R2|Boris|\\b.wav", "E"});
  store_.LinkContacts(true);
  ASSERT_NE(boris.group, nullptr);
  ASSERT_EQ(store_.LoadRules(u"\\missing.ini"), kRulesFileMissing);
  EXPECT_EQ(boris.group, nullptr);
  EXPECT_EQ(boris.ring, nullptr);
}

TEST_F(LinkContactsTest, EditingGroupsAndRingTonesKeepsTheContactsConsistent) {
  Contact& boris = directory_.Add(2, u"Boris");
  Contact& eve = directory_.Add(5, u"Eve");
  Load({"C", "H1Family", "R2|Boris", "E", "C", "H1Work", "E"});
  store_.LinkContacts(true);
  ASSERT_EQ(boris.group, &Group(0));
  ASSERT_TRUE(store_.MoveGroupRule(0, false));
  EXPECT_EQ(boris.group, &Group(1));  // the rule moved, the link with it
  ASSERT_TRUE(store_.RemoveGroupRule(1));
  EXPECT_EQ(boris.group, nullptr);

  store_.SetContactRing(eve, u"\\Windows\\eve.wav");
  const RingAssignment* ring = eve.ring;
  ASSERT_NE(ring, nullptr);
  store_.SetContactRing(eve, u"\\Windows\\eve2.wav");
  EXPECT_EQ(eve.ring, ring);  // changed in place
  EXPECT_EQ(ToUtf8(store_.ringMap().at(5)->sound), "\\Windows\\eve2.wav");
  EXPECT_TRUE(store_.RemoveContactRing(eve));
  EXPECT_EQ(eve.ring, nullptr);
  EXPECT_TRUE(store_.ringMap().empty());
  EXPECT_FALSE(store_.RemoveContactRing(eve));
}

TEST_F(LinkContactsTest, LinkingWaitsForTheDirectorysLock) {
  Contact& boris = directory_.Add(2, u"Boris");
  Load({"C", "H1Family", "R2|Boris", "E"});
  std::atomic<bool> linked{false};
  std::unique_lock lock(directory_.Lock());
  std::thread linker([&] {
    store_.LinkContacts(true);
    linked = true;
  });
  // The linker asks for the lock this thread holds: it cannot go on.
  ASSERT_TRUE(test::WaitUntil([&] { return directory_.lockRequests() > 0; }));
  EXPECT_FALSE(linked);
  lock.unlock();
  linker.join();
  EXPECT_TRUE(linked);
  EXPECT_EQ(boris.group, &Group(0));
}

}  // namespace
}  // namespace orvane
