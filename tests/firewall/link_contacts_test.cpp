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

// The rules file every test here writes and loads; Saved reads this same path back after
// SaveRules(), which takes no path, so the store saves to the file it last loaded.
constexpr char16_t kRulesFile[] = u"\\rules.ini";

// One fake device, one contact directory and a RuleStore over the device's files and that
// directory. The store is declared last, so it is constructed after both objects it is handed.
class LinkContactsTest : public ::testing::Test {
 protected:
  // An ASSERT inside a void helper returns only from the helper, so a failed load does not by
  // itself stop the calling test.
  void Load(const std::vector<std::string>& lines) {
    test::WriteUtf16File(phone_.files(), kRulesFile, lines);
    ASSERT_EQ(store_.LoadRules(kRulesFile), kRulesRead);
  }
  // The save is expected to report 1, and the file is read back whatever the save returned.
  std::vector<std::string> Saved() {
    EXPECT_EQ(store_.SaveRules(), 1);
    return test::ReadUtf16File(phone_.files(), kRulesFile);
  }
  // Whole-line match only: "R7|Gleb" does not match "R7|Gleb|\\x.wav", which is how group lines
  // and ring lines are told apart.
  static bool Holds(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // Group rules keep their load order: the first "C" block is Group(0), the second is Group(1).
  // The index must exist.
  const GroupRule& Group(size_t i) { return *store_.groupRules()[i]; }

  test::TestDevice phone_;
  test::TestDirectory directory_;
  RuleStore store_{phone_.files(), &directory_};
};

// Dmitri is listed in both the blacklist and Family. A contact gets one group and the blacklist is
// matched first, so Dmitri points at the blacklist. Boris and the negative-id SIM entry point at
// Family. The contact listed nowhere keeps a null group.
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

// The file knows Gleb as 7 but the directory holds him as 70. With no contact under 7, the name
// "Gleb" is matched instead. The member's id and the ring map key are rewritten to 70, so the save
// writes 70 in both the group and the ring lines.
TEST_F(LinkContactsTest, ARecreatedContactIsFoundByNameAndKeepsItsGroupAndRingTone) {
  directory_.Add(2, u"Boris");
  Contact& gleb = directory_.Add(70, u"Gleb");  // was 7 before it was re-created
  Load({"C", "H1Family", "R2|Boris", "R7|Gleb", "E", "R", "R7|Gleb|\\Windows\\gleb.wav", "E"});
  store_.LinkContacts(true);
  EXPECT_EQ(gleb.group, &Group(0));
  ASSERT_NE(gleb.ring, nullptr);
  EXPECT_EQ(ToUtf8(gleb.ring->sound), "\\Windows\\gleb.wav");
  // Index 1 because Gleb is Family's second member, after Boris.
  EXPECT_EQ(Group(0).members[1].id, 70);
  ASSERT_EQ(store_.ringMap().count(70), 1u);
  // The entry is moved to the new key, not copied: nothing stays under 7.
  EXPECT_EQ(store_.ringMap().count(7), 0u);
  // The contact points at the very object the map owns.
  EXPECT_EQ(store_.ringMap().at(70).get(), gleb.ring);

  const auto lines = Saved();
  EXPECT_TRUE(Holds(lines, "R70|Gleb"));
  EXPECT_TRUE(Holds(lines, "R70|Gleb|\\Windows\\gleb.wav"));
  EXPECT_FALSE(Holds(lines, "R7|Gleb"));
}

// No contact has id 8 or the name "Gone", and "R9|" carries no name to match. With the directory's
// default read state, a full link drops both, and Boris alone remains.
TEST_F(LinkContactsTest, AMemberWithoutAContactIsRemoved) {
  directory_.Add(2, u"Boris");
  Load({"C", "H1Family", "R2|Boris", "R8|Gone", "R9|", "E"});
  store_.LinkContacts(true);
  ASSERT_EQ(Group(0).members.size(), 1u);
  EXPECT_EQ(Group(0).members[0].id, 2);
}

// A member or ring tone without a contact is dropped only when the
// directory read where that contact comes from: after a start that could
// not read the contact store or the SIM, a save keeps them as they were.
TEST_F(LinkContactsTest, WhatFindsNoContactIsKeptWhileItsSourceWasNotRead) {
  // Boris is the only contact. Ids 8 and 9 depend on the contact store being read, while -5 and -6
  // depend on the SIM, as the cases below show.
  const std::vector<std::string> rules = {"B",
                                          "H1BlackList",
                                          "R2|Boris",
                                          "R8|Gone",
                                          "R-5|SIM Gone",
                                          "A0",
                                          "E",
                                          "C",
                                          "H1Family",
                                          "R9|Also gone",
                                          "R-6|SIM Also gone",
                                          "E",
                                          "R",
                                          "R2|Boris|\\b.wav",
                                          "R8|Gone|\\g.wav",
                                          "R-5|SIM Gone|\\s.wav",
                                          "E"};
  // A member with no contact survives only while its source is unread. For example, "SIM not read"
  // keeps -5 in the blacklist and -6 in Family but drops 8 and 9, whose store was read.
  const struct {
    const char* why;
    bool storeRead;
    bool simRead;
    std::vector<int32_t> blacklist;
    std::vector<int32_t> family;
  } cases[] = {
      {"both read", true, true, {2}, {}},
      {"contact store not read", false, true, {2, 8}, {9}},
      {"SIM not read", true, false, {2, -5}, {-6}},
      {"neither read", false, false, {2, 8, -5}, {9, -6}},
  };
  // Ids in stored order, so the comparison also checks that kept members keep their places around
  // Boris.
  const auto ids = [](const GroupRule& rule) {
    std::vector<int32_t> out;
    for (const GroupMember& m : rule.members) out.push_back(m.id);
    return out;
  };
  for (const auto& c : cases) {
    // A fresh directory and store for each case, so links and read state do not carry over. The
    // device and its rules file are shared and rewritten each time.
    test::TestDirectory directory;
    Contact& boris = directory.Add(2, u"Boris");
    directory.SetSourcesRead(c.storeRead, c.simRead);
    RuleStore store(phone_.files(), &directory);
    test::WriteUtf16File(phone_.files(), kRulesFile, rules);
    ASSERT_EQ(store.LoadRules(kRulesFile), kRulesRead);
    for (bool full : {true, false}) {  // a later partial link keeps them too
      // Running a full link and then a partial one shows the partial link neither drops what the
      // full link kept nor unlinks Boris.
      store.LinkContacts(full);
      EXPECT_EQ(ids(store.blacklist()), c.blacklist) << c.why;
      EXPECT_EQ(ids(*store.groupRules()[0]), c.family) << c.why;
      EXPECT_EQ(boris.group, &store.blacklist()) << c.why;
      ASSERT_NE(boris.ring, nullptr) << c.why;

      // Kept entries survive the save in both group and ring lines. Each line whose contact is
      // missing appears exactly when its source was not read.
      ASSERT_EQ(store.SaveRules(), 1) << c.why;
      const auto lines = test::ReadUtf16File(phone_.files(), kRulesFile);
      // Boris's ring line is written in every case because his contact was found.
      EXPECT_TRUE(Holds(lines, "R2|Boris|\\b.wav")) << c.why;
      EXPECT_EQ(Holds(lines, "R8|Gone"), !c.storeRead) << c.why;
      EXPECT_EQ(Holds(lines, "R9|Also gone"), !c.storeRead) << c.why;
      EXPECT_EQ(Holds(lines, "R8|Gone|\\g.wav"), !c.storeRead) << c.why;
      EXPECT_EQ(Holds(lines, "R-5|SIM Gone"), !c.simRead) << c.why;
      EXPECT_EQ(Holds(lines, "R-6|SIM Also gone"), !c.simRead) << c.why;
      EXPECT_EQ(Holds(lines, "R-5|SIM Gone|\\s.wav"), !c.simRead) << c.why;
    }
  }
}

// While the SIM is unread its entries may still be there under their ids: a
// contact of the store with the same name does not take their place.
TEST_F(LinkContactsTest, AnUnreadContactIsNotTakenForAnotherOfItsName) {
  // Anna exists only as store contact 17. The file's -3 is a SIM id, and the SIM is marked unread.
  Contact& anna = directory_.Add(17, u"Anna");
  directory_.SetSourcesRead(true, false);
  Load({"B", "H1BlackList", "R-3|Anna", "E", "R", "R-3|Anna|\\anna.wav", "E"});
  store_.LinkContacts(true);
  // With -3's source unread, no name match is tried. Anna gets neither group nor ring, and the
  // member keeps id -3.
  EXPECT_EQ(anna.group, nullptr);
  EXPECT_EQ(anna.ring, nullptr);
  ASSERT_EQ(store_.blacklist().members.size(), 1u);
  EXPECT_EQ(store_.blacklist().members[0].id, -3);
  const auto lines = Saved();
  EXPECT_TRUE(Holds(lines, "R-3|Anna"));
  EXPECT_TRUE(Holds(lines, "R-3|Anna|\\anna.wav"));
  EXPECT_FALSE(Holds(lines, "R17|Anna"));

  // Read, and not on the SIM: the store's Anna is found by name, as a
  // re-created contact would be.
  directory_.SetSourcesRead(true, true);
  // Both sources now count as read and no contact has id -3, so the name fallback applies and the
  // member becomes 17.
  store_.LinkContacts(true);
  EXPECT_EQ(anna.group, &store_.blacklist());
  ASSERT_NE(anna.ring, nullptr);
  EXPECT_EQ(store_.blacklist().members[0].id, 17);
}

TEST_F(LinkContactsTest, KeptMembersAndRingTonesFindTheirContactsOnceTheyAreRead) {
  // The SIM is unread at load, so both SIM members and Lena's ring tone survive the first link
  // unattached.
  directory_.SetSourcesRead(true, false);
  Load({"B", "H1BlackList", "R-5|SIM Lena", "E", "C", "H1Family", "R-6|SIM Oleg", "E", "R",
        "R-5|SIM Lena|\\lena.wav", "E"});
  store_.LinkContacts(true);
  ASSERT_EQ(store_.blacklist().members.size(), 1u);

  // The SIM is read: Lena is there, Oleg is not.
  Contact& lena = directory_.Add(-5, u"SIM Lena");
  directory_.SetSourcesRead(true, true);
  store_.LinkContacts(true);
  EXPECT_EQ(lena.group, &store_.blacklist());
  ASSERT_NE(lena.ring, nullptr);
  EXPECT_EQ(ToUtf8(lena.ring->sound), "\\lena.wav");
  EXPECT_EQ(store_.ringMap().at(-5).get(), lena.ring);
  EXPECT_TRUE(Group(0).members.empty());
  const auto lines = Saved();
  EXPECT_TRUE(Holds(lines, "R-5|SIM Lena"));
  EXPECT_TRUE(Holds(lines, "R-5|SIM Lena|\\lena.wav"));
  EXPECT_FALSE(Holds(lines, "R-6|SIM Oleg"));
}

// Both groups list Boris under his old id 2. Family is linked first and claims him by name,
// rewriting its member to 22. Friends' member then finds no contact and is dropped, even though
// the name matches.
TEST_F(LinkContactsTest, AContactHasOneGroupTheFirstThatFindsIt) {
  Contact& boris = directory_.Add(22, u"Boris");  // re-created: found by name only
  Load({"C", "H1Family", "R2|Boris", "E", "C", "H1Friends", "R2|Boris", "E"});
  store_.LinkContacts(true);
  EXPECT_EQ(boris.group, &Group(0));
  EXPECT_EQ(Group(0).members[0].id, 22);
  // Friends has no contact left for it: its member is dropped.
  EXPECT_TRUE(Group(1).members.empty());
}

// A ring tone with no group: in a full link the name decides, so a new id with the same name
// attaches and the same id with another name does not. A partial link matches by id alone and
// never by name.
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
        phone_.files(), kRulesFile,
        {"R", "R" + std::to_string(c.fileId) + "|" + c.fileName + "|\\w.wav", "E"});
    ASSERT_EQ(store.LoadRules(kRulesFile), kRulesRead);
    store.LinkContacts(c.full);
    EXPECT_EQ(contact.ring != nullptr, c.attached) << c.why;
    // What is not attached is gone; what is, is filed under the contact's id.
    EXPECT_EQ(store.ringMap().size(), c.attached ? 1u : 0u) << c.why;
    if (c.attached) {
      // The map is keyed by the contact's id, which is 50 in the same-name, new-id case, not the
      // file's 5.
      EXPECT_EQ(store.ringMap().at(c.contactId).get(), contact.ring) << c.why;
    }
  }
}

// A partial link must leave existing links in place. The SIM contact keeps its group and the very
// same ring object, and the newly added Eve, absent from the file, gets no ring.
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

// Before any link, saving writes what was loaded, so an entry with no contact survives. After a
// full link, ring lines come from the contacts: current names, directory order, and unlinked
// entries left out.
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
  // The line carries the contact's new name, not the one in the file.
  const auto second = std::find(lines.begin(), lines.end(), "R12|Anna Petrova|\\Windows\\a.wav");
  ASSERT_NE(first, lines.end());
  ASSERT_NE(second, lines.end());
  // Zoe was added to the directory first, so her line comes first, though the file listed Anna
  // first.
  EXPECT_LT(first, second);  // in the directory's order
  EXPECT_FALSE(Holds(lines, "R30|Absent|\\w.wav"));
}

// Loading again clears the group and ring pointers contacts held into the rules being replaced,
// even when the new file is missing.
TEST_F(LinkContactsTest, LoadingDropsTheLinksIntoTheOldContents) {
  Contact& boris = directory_.Add(2, u"Boris");
  Load({"C", "H1Family", "R2|Boris", "E", "R", "R2|Boris|\\b.wav", "E"});
  store_.LinkContacts(true);
  ASSERT_NE(boris.group, nullptr);
  // A missing file still unlinks Boris, though the load reports kRulesFileMissing.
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
  // MoveGroupRule(0, false) takes Family from index 0 to 1, past Work, and Boris's group still
  // points at Family.
  ASSERT_TRUE(store_.MoveGroupRule(0, false));
  EXPECT_EQ(boris.group, &Group(1));  // the rule moved, the link with it
  // Removing a rule clears the group of each contact that pointed at it.
  ASSERT_TRUE(store_.RemoveGroupRule(1));
  EXPECT_EQ(boris.group, nullptr);

  // The first call creates an assignment filed under the contact's id 5. The second changes that
  // assignment's sound without replacing it.
  store_.SetContactRing(eve, u"\\Windows\\eve.wav");
  const RingAssignment* ring = eve.ring;
  ASSERT_NE(ring, nullptr);
  store_.SetContactRing(eve, u"\\Windows\\eve2.wav");
  EXPECT_EQ(eve.ring, ring);  // changed in place
  EXPECT_EQ(ToUtf8(store_.ringMap().at(5)->sound), "\\Windows\\eve2.wav");
  EXPECT_TRUE(store_.RemoveContactRing(eve));
  EXPECT_EQ(eve.ring, nullptr);
  EXPECT_TRUE(store_.ringMap().empty());
  // False because there is no assignment left to remove.
  EXPECT_FALSE(store_.RemoveContactRing(eve));
}

// This thread holds the directory's lock while another thread links. The test waits until the
// directory has seen a lock request, so "not linked" is checked while the linker is blocked, and
// only then releases and joins.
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
  // linked is atomic because the linker thread writes it while this thread reads it.
  EXPECT_FALSE(linked);
  lock.unlock();
  linker.join();
  EXPECT_TRUE(linked);
  // After the join, the link made on the other thread is visible here.
  EXPECT_EQ(boris.group, &Group(0));
}

}  // namespace
}  // namespace orvane
