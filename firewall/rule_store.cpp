/*
 * Holds the firewall rules and the contacts' ring tones in memory, and keeps the contacts'
 * pointers into them valid. Removing a group rule or a ring tone, and dropping all links, first
 * clears every contact that points at the object, under the directory's lock, before the object is
 * freed. EditLock takes the directory's lock and then the store's lock, and marks the caller index
 * stale. NeedsNumberSpeech reads under the store's shared lock.
 */
#include "firewall/rule_store.h"

#include "base/text.h"
#include "firewall/rule_text.h"
#include "resources/string_table.h"

namespace orvane {

RuleStore::RuleStore(FileSystem& files, ContactDirectory* directory)
    : files_(files), directory_(directory) {
  ResetToDefaults();
}

RuleStore::~RuleStore() = default;

void RuleStore::ResetToDefaults() {
  // Bumps the version so that the next classification rebuilds the caller index from the reset
  // rules.
  RulesMayChange();
  unknownRule_.slots.Clear();
  unknownRule_.enabled = 1;
  unknownRule_.allNumbers = 0;
  unknownRule_.condition.reset();
  unknownRule_.SetName(LoadString(kStrUnknownRule));
  for (GroupRule* rule : {&contactRule_, &blacklist_}) {
    rule->slots.Clear();
    rule->enabled = 1;
    rule->members.clear();
    rule->numbers.clear();
  }
  contactRule_.SetName(LoadString(kStrContactRule));
  blacklist_.SetName(LoadString(kStrBlacklist));
  // The blacklist is the only default rule that has an action: hang up.
  blacklist_.slots.SetCode(kSlotPhoneAction, static_cast<char16_t>(PhoneAction::HangUp));
  groupRules_.clear();
  numberRules_.clear();
  ringMap_.clear();
  iconIndex_ = 0;
  // LinkContacts must run again before contacts point at the new rules.
  linked_ = false;
}

RuleStore::EditLock::EditLock(const RuleStore& store) {
  // Takes the directory's lock before the store's, the same order as everywhere else; the other
  // order could deadlock against a thread that holds one lock and waits for the other.
  if (store.directory_ != nullptr) contacts_ = std::unique_lock(store.directory_->Lock());
  rules_ = std::unique_lock(store.mutex_);
  store.RulesMayChange();
}

void RuleStore::DropContactLinks() {
  if (!directory_) return;
  std::lock_guard lock(directory_->Lock());
  directory_->ForEachContact([](Contact& c) {
    // LoadRules and Refuse call this before ResetToDefaults frees the rules and rings, so no
    // contact is left pointing at a freed object.
    c.group = nullptr;
    c.ring = nullptr;
  });
}

NumberRule& RuleStore::AddNumberRule() {
  RulesMayChange();
  numberRules_.push_back(std::make_unique<NumberRule>());
  return *numberRules_.back();
}

bool RuleStore::RemoveNumberRule(size_t index) {
  RulesMayChange();
  return RemoveAt(numberRules_, index);
}

bool RuleStore::MoveNumberRule(size_t index, bool up) {
  RulesMayChange();
  return MoveOnePlace(numberRules_, index, up);
}

GroupRule& RuleStore::AddGroupRule() {
  groupRules_.push_back(std::make_unique<GroupRule>());
  return *groupRules_.back();
}

bool RuleStore::RemoveGroupRule(size_t index) {
  if (index >= groupRules_.size()) return false;
  // The contacts' pointers to this rule are cleared before RemoveAt destroys it.
  const GroupRule* rule = groupRules_[index].get();
  if (directory_) {
    std::lock_guard lock(directory_->Lock());
    directory_->ForEachContact([rule](Contact& c) {
      if (c.group == rule) c.group = nullptr;
    });
  }
  return RemoveAt(groupRules_, index);
}

bool RuleStore::MoveGroupRule(size_t index, bool up) {
  return MoveOnePlace(groupRules_, index, up);
}

void RuleStore::SetContactRing(Contact& contact, std::u16string_view sound) {
  const std::u16string file = FieldText(sound);
  if (file.empty()) {
    RemoveContactRing(contact);
    return;
  }
  std::unique_lock<std::recursive_mutex> lock;
  if (directory_) lock = std::unique_lock(directory_->Lock());
  // operator[] adds an empty entry for a new id. An existing entry is reused, so other contacts
  // that already point at it stay valid.
  std::unique_ptr<RingAssignment>& entry = ringMap_[contact.id];
  // An entry of this id may be attached already: change it in place.
  if (!entry) entry = std::make_unique<RingAssignment>();
  entry->name = FieldText(contact.name);
  entry->sound = file;
  contact.ring = entry.get();
}

bool RuleStore::RemoveContactRing(Contact& contact) {
  std::unique_lock<std::recursive_mutex> lock;
  if (directory_) lock = std::unique_lock(directory_->Lock());
  // The contact loses its ring even when the map has no entry; the result is then false.
  contact.ring = nullptr;
  auto it = ringMap_.find(contact.id);
  if (it == ringMap_.end()) return false;
  const RingAssignment* entry = it->second.get();
  if (directory_) {
    // Clears every contact pointing at the entry, not only this one, before erase frees it.
    directory_->ForEachContact([entry](Contact& c) {
      if (c.ring == entry) c.ring = nullptr;
    });
  }
  ringMap_.erase(it);
  return true;
}

bool RuleStore::AddRing(int32_t id, std::u16string_view name, std::u16string_view sound) {
  const std::u16string file = FieldText(sound);
  if (id == 0 || file.empty()) return false;
  // try_emplace keeps an existing entry, so for duplicate ids the first ring line read wins and
  // later ones return false.
  return ringMap_
      .try_emplace(id, std::make_unique<RingAssignment>(RingAssignment{FieldText(name), file}))
      .second;
}

bool RuleStore::NeedsNumberSpeech() const {
  // Readers on any thread see the rules whole, as classification does.
  std::shared_lock lock(mutex_);
  const auto speaks = [](const Rule& rule) {
    const std::u16string* sound = rule.slots.Text(kSlotRingSound);
    return sound != nullptr && StartsWith(*sound, kSpeakNumber);
  };
  // The Unknown and Contact rules count whether enabled or not. The blacklist is not checked.
  if (speaks(unknownRule_) || speaks(contactRule_)) return true;
  for (const auto& rule : numberRules_) {
    if (rule->enabled && speaks(*rule)) return true;
  }
  for (const auto& rule : groupRules_) {
    if (rule->enabled && speaks(*rule)) return true;
  }
  return false;
}

bool RuleStore::SetBlacklistLogRemoval(bool on) {
  // Returns false when the slot already matches, so the caller can tell whether anything changed.
  if (on == blacklist_.slots.Has(kSlotDeleteFromLog)) return false;
  if (on) {
    blacklist_.slots.SetPresent(kSlotDeleteFromLog);
  } else {
    blacklist_.slots.Remove(kSlotDeleteFromLog);
  }
  return true;
}

}  // namespace orvane
