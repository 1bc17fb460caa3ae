// RuleStore: the whole firewall configuration. It is the Unknown rule (for
// callers who are no contacts), the Contact rule (for contacts in no group),
// the blacklist, the group rules and the number rules, plus the ring tones
// of single contacts. It is kept in one UTF-16 firewall data file
// ("ringlyn.ini" or a profile), and attached to the contacts of the contact
// directory: each contact may point at its group rule and its ring tone.
//
// The store is read by the call road on the telephony and radio threads
// while the UI thread may reload or edit it: ClassifyNumber takes the
// store's lock for reading, and every change takes it for writing through
// Lock() (the editors hold it while they change rules). Where both locks are
// needed the directory's lock is taken first.
//
// Classification looks callers up in an index of the number rules and the
// blacklist (CallerIndex), which the first classification after a change
// rebuilds. Changes are noticed through an EditLock, the store's own
// operations and the non-const accessors of the number rules and the
// blacklist: a change through a reference kept from before classifying is
// made under an EditLock.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "callerid/contact_directory.h"
#include "firewall/call_match.h"
#include "firewall/caller_index.h"
#include "firewall/rules.h"
#include "platform/file_system.h"

namespace orvane {

class Utf16TextReader;
class Utf16TextWriter;

inline constexpr char16_t kMainDataFileName[] = u"ringlyn.ini";

// LoadRules results.
inline constexpr int kRulesRead = 0;
inline constexpr int kRulesFileMissing = 1;  // no such file: defaults applied
inline constexpr int kRulesOutOfMemory = 2;  // a rule could not be created: reading stopped
// The file is there but is no firewall data file the store can take (no
// UTF-16 byte-order mark, too large, too many rules, not a regular file,
// access denied, a failed read): the defaults apply, as for a missing
// file, and the store never writes over that file (loadProblem() says why).
inline constexpr int kRulesUnreadable = 3;

// What a firewall data file may hold at most: rules (group and number rules
// together) and entries (members, listed numbers and ring lines together).
// The program's editors stay far below; a file beyond is no rule file.
inline constexpr uint64_t kMaxRuleFileBytes = 8ull << 20;
inline constexpr size_t kMaxRules = 10000;
inline constexpr size_t kMaxRuleEntries = 100000;

// SaveRules: keep the stored icon index.
inline constexpr int kKeepIconIndex = -1;

// String resources that name the fixed rules and an unknown caller.
inline constexpr uint32_t kStrUnknownCaller = 40012;
inline constexpr uint32_t kStrUnknownRule = 40383;
inline constexpr uint32_t kStrContactRule = 40384;
inline constexpr uint32_t kStrBlacklist = 40398;
// Why the program acted on a call, as the history shows it.
inline constexpr uint32_t kStrNoRule = 42290;
inline constexpr uint32_t kStrNumberRuleReason = 42291;  // %d position, %s name
inline constexpr uint32_t kStrUnknownRuleReason = 42292;
inline constexpr uint32_t kStrContactRuleReason = 42293;
inline constexpr uint32_t kStrBlacklistReason = 42294;  // %s name
inline constexpr uint32_t kStrGroupRuleReason = 42295;  // %s name

class RuleStore : public ContactLinker {
 public:
  using RingMap = std::map<int32_t, std::unique_ptr<RingAssignment>>;

  // The default state: every rule enabled, the blacklist hangs up, nothing
  // else set. The directory may come later (SetDirectory).
  explicit RuleStore(FileSystem& files, ContactDirectory* directory = nullptr);
  ~RuleStore() override;
  RuleStore(const RuleStore&) = delete;
  RuleStore& operator=(const RuleStore&) = delete;

  void SetDirectory(ContactDirectory* directory) { directory_ = directory; }
  ContactDirectory* directory() const { return directory_; }

  // Reads a firewall data file in place of the current contents; returns
  // kRulesRead, kRulesFileMissing or kRulesUnreadable (the defaults stay,
  // with the random skin for unknown callers and contacts) or
  // kRulesOutOfMemory. The path is remembered either way. Contact links are
  // dropped; run LinkContacts.
  int LoadRules(std::u16string_view path);
  // Why the last load gave kRulesUnreadable; empty otherwise.
  const std::string& loadProblem() const { return loadProblem_; }
  // Writes the whole store, replacing the file atomically: to path (then
  // remembered), or with an empty path to the remembered one; with an icon
  // index other than kKeepIconIndex that index goes into the file (the
  // stored one is not changed). 1 when written, 0 when not (the old file
  // is left as it was): a file the last load found unreadable is never
  // written over.
  int SaveRules(std::u16string_view path = {}, int iconIndex = kKeepIconIndex);

  NumberRule& unknownRule() { return unknownRule_; }
  const NumberRule& unknownRule() const { return unknownRule_; }
  GroupRule& contactRule() { return contactRule_; }
  const GroupRule& contactRule() const { return contactRule_; }
  GroupRule& blacklist() {
    RulesMayChange();
    return blacklist_;
  }
  const GroupRule& blacklist() const { return blacklist_; }
  const std::vector<std::unique_ptr<GroupRule>>& groupRules() const { return groupRules_; }
  const std::vector<std::unique_ptr<NumberRule>>& numberRules() const { return numberRules_; }
  // Its rules may be changed through it.
  const std::vector<std::unique_ptr<NumberRule>>& numberRules() {
    RulesMayChange();
    return numberRules_;
  }
  const RingMap& ringMap() const { return ringMap_; }
  const std::u16string& path() const { return path_; }
  void SetPath(std::u16string_view path) { path_ = path; }
  uint16_t iconIndex() const { return iconIndex_; }
  void SetIconIndex(uint16_t index) { iconIndex_ = index; }

  // The editors' operations, made under an EditLock. Added rules go to the
  // end of their list; the order of the number rules is the order in which
  // they are tried.
  NumberRule& AddNumberRule();
  bool RemoveNumberRule(size_t index);
  bool MoveNumberRule(size_t index, bool up);
  GroupRule& AddGroupRule();
  // Also drops the links of contacts to the rule.
  bool RemoveGroupRule(size_t index);
  bool MoveGroupRule(size_t index, bool up);

  // Gives a contact its own ring tone, replacing an earlier one.
  void SetContactRing(Contact& contact, std::u16string_view sound);
  bool RemoveContactRing(Contact& contact);
  // Files a ring tone by contact id, as a data file's ring line does; an
  // id already present keeps its entry. False for id 0 or no sound.
  bool AddRing(int32_t id, std::u16string_view name, std::u16string_view sound);

  // True when an enabled number or group rule, the Unknown rule or the
  // Contact rule speaks the caller's number (slot 1 starting with "?").
  // Takes the store's lock for reading: not under an EditLock.
  bool NeedsNumberSpeech() const;
  // Mirrors the option that removes blacklisted calls from the phone's call
  // log into the blacklist's slot 7; true when that changed the slot.
  bool SetBlacklistLogRemoval(bool on);

  // Attaches the contacts of the directory to their group rules and ring
  // tones (full: from scratch). Members and ring tones that find no contact
  // are dropped, unless the directory could not read where that contact
  // comes from (the contact store, the SIM): then they are kept unlinked and
  // saved as they were read, until a load that reads it. Takes the
  // directory's lock.
  void LinkContacts(bool full) override;
  // True once LinkContacts has run on the current contents.
  bool linked() const { return linked_; }

  // Decides which rule applies to a caller's number; the number is cleaned
  // in place. Returns the kind (kMatchNumberRule, kMatchGroup, kMatchDefault).
  int ClassifyNumber(std::u16string* number, CallMatch* match) const;

  // Held by whoever changes the store's rules while calls may be
  // classified: the directory's lock, then the store's lock for writing.
  // LoadRules, LinkContacts and SaveRules take them themselves.
  class EditLock {
   public:
    explicit EditLock(const RuleStore& store);
    EditLock(const EditLock&) = delete;
    EditLock& operator=(const EditLock&) = delete;

   private:
    std::unique_lock<std::recursive_mutex> contacts_;
    std::unique_lock<std::shared_mutex> rules_;
  };

 private:
  // Marks the index out of date.
  void RulesMayChange() const { rulesVersion_.fetch_add(1, std::memory_order_acq_rel); }
  // The index of the current rules, rebuilt when they may have changed;
  // with the store's lock held for reading.
  const CallerIndex& CurrentIndex() const;
  std::optional<DecidingRule> DescribeGroup(const GroupRule* group) const;
  MatchedContact CopyContact(const Contact& contact) const;
  void ResetToDefaults();
  // The defaults a file that cannot be read leaves: the random skin for
  // unknown callers and contacts.
  void ApplyMissingFileDefaults();
  // Gives up a file that is no firewall data file: defaults, kRulesUnreadable.
  int Refuse(std::string problem);
  // Counts a rule or an entry read; false past the limits.
  bool CountRule();
  bool CountEntry();
  void DropContactLinks();
  void ReadNumberRuleBody(Utf16TextReader& reader, NumberRule& rule);
  void ReadGroupRuleBody(Utf16TextReader& reader, GroupRule& rule);
  void ReadRingLines(Utf16TextReader& reader);
  void WriteRingLines(Utf16TextWriter& out);

  FileSystem& files_;
  ContactDirectory* directory_ = nullptr;
  NumberRule unknownRule_;
  GroupRule contactRule_;
  GroupRule blacklist_;
  std::vector<std::unique_ptr<GroupRule>> groupRules_;
  std::vector<std::unique_ptr<NumberRule>> numberRules_;
  RingMap ringMap_;
  std::u16string path_;
  uint16_t iconIndex_ = 0;
  bool linked_ = false;
  // path_ names a file that is there but could not be read.
  bool unreadFile_ = false;
  std::string loadProblem_;
  // Rules and entries of the file being read; refused past the limits.
  size_t rulesRead_ = 0;
  size_t entriesRead_ = 0;
  bool overLimit_ = false;
  mutable std::shared_mutex mutex_;
  // Bumped by every possible change of the number rules or the blacklist;
  // the index is of version indexVersion_.
  mutable std::atomic<uint64_t> rulesVersion_{1};
  mutable std::atomic<uint64_t> indexVersion_{0};
  mutable std::mutex indexMutex_;  // one rebuild at a time
  mutable CallerIndex index_;
};

}  // namespace orvane
