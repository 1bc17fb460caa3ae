// Attaching the store to the contacts of the directory: each contact gets at
// most one group rule (the first rule, blacklist first, that lists it) and
// at most one ring tone. Members and ring tones whose contact has a new id
// are found again by name.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "firewall/rule_store.h"

namespace orvane {
namespace {

// The contacts of the directory, indexed by id and by name in its order.
class ContactIndex {
 public:
  explicit ContactIndex(ContactDirectory& directory) {
    directory.ForEachContact([this](Contact& c) {
      all_.push_back(&c);
      byId_[c.id].push_back(&c);
      byName_[c.name].push_back(&c);
    });
  }
  const std::vector<Contact*>& all() const { return all_; }

  Contact* UngroupedWithId(int32_t id) const { return First(byId_, id, false); }
  Contact* GroupedWithId(int32_t id) const { return First(byId_, id, true); }
  Contact* UngroupedNamed(const std::u16string& name) const { return First(byName_, name, false); }

 private:
  template <typename Map, typename Key>
  static Contact* First(const Map& map, const Key& key, bool grouped) {
    const auto it = map.find(key);
    if (it == map.end()) return nullptr;
    for (Contact* c : it->second) {
      if ((c->group != nullptr) == grouped) return c;
    }
    return nullptr;
  }

  std::vector<Contact*> all_;
  std::unordered_map<int32_t, std::vector<Contact*>> byId_;
  std::unordered_map<std::u16string, std::vector<Contact*>> byName_;
};

}  // namespace

void RuleStore::LinkContacts(bool full) {
  if (directory_ == nullptr) return;
  const EditLock lock(*this);
  const ContactIndex contacts(*directory_);
  if (full) {
    for (Contact* c : contacts.all()) {
      c->group = nullptr;
      c->ring = nullptr;
    }
  }

  // Ring tones still attached to a contact that keeps its links stay where
  // they are; all others wait in a temporary map to be attached again.
  std::unordered_set<const RingAssignment*> attached;
  for (const Contact* c : contacts.all()) {
    if (c->ring != nullptr) attached.insert(c->ring);
  }
  RingMap waiting;
  for (auto it = ringMap_.begin(); it != ringMap_.end();) {
    if (attached.contains(it->second.get())) {
      ++it;
    } else {
      waiting.insert(ringMap_.extract(it++));
    }
  }
  const auto attach = [&](RingMap::iterator entry, Contact* contact) {
    std::unique_ptr<RingAssignment> ring = std::move(entry->second);
    waiting.erase(entry);
    ring->name = contact->name;
    const auto filed = ringMap_.try_emplace(contact->id, std::move(ring)).first;
    contact->ring = filed->second.get();
  };

  bool byName = false;
  const auto link = [&](GroupRule& rule) {
    bool missing = false;
    for (size_t i = rule.members.size(); i-- > 0;) {
      GroupMember& member = rule.members[i];
      Contact* contact = contacts.UngroupedWithId(member.id);
      if (contact == nullptr) {
        missing = true;
        continue;
      }
      contact->group = &rule;
      member.name = contact->name;
      if (auto entry = waiting.find(member.id); entry != waiting.end()) attach(entry, contact);
    }
    // Once a member was missed, this rule and every later one look by name.
    byName = byName || missing;
    if (!byName) return;
    for (size_t i = rule.members.size(); i-- > 0;) {
      GroupMember& member = rule.members[i];
      if (contacts.GroupedWithId(member.id) != nullptr) continue;
      Contact* contact = contacts.UngroupedNamed(member.name);
      if (contact == nullptr) {
        rule.members.erase(rule.members.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      contact->group = &rule;
      if (auto entry = waiting.find(member.id);
          entry != waiting.end() && entry->second->name == member.name) {
        attach(entry, contact);
      }
      member.id = contact->id;
    }
  };
  link(blacklist_);
  for (auto& rule : groupRules_) link(*rule);

  // Contacts without a ring tone yet: by id (full: only when the name agrees
  // too, else the first waiting entry of the contact's name).
  for (Contact* c : contacts.all()) {
    if (c->ring != nullptr) continue;
    auto entry = waiting.find(c->id);
    if (full && entry != waiting.end() && entry->second->name != c->name) entry = waiting.end();
    if (full && entry == waiting.end()) {
      entry = std::find_if(waiting.begin(), waiting.end(),
                           [c](const auto& w) { return w.second->name == c->name; });
    }
    if (entry != waiting.end()) attach(entry, c);
  }
  linked_ = true;
}

}  // namespace orvane
