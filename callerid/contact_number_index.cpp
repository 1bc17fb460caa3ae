/*
 * Keeps, for each contact key, the contacts whose numbers produce that key, and answers a caller
 * number with one of them. Add and AddNumber file a contact under the key of each number, and
 * Remove and DropNumber take it off. A key whose holders run out is erased from numbers_. Find
 * tries the keys that ContactLookupCounts gives and lets the first key with holders pick the
 * contact whose number shares the longest ending with the caller. The index stores raw Contact
 * pointers, so a contact must be removed before it is destroyed.
 */
#include "callerid/contact_number_index.h"

#include <algorithm>
#include <optional>

#include "callerid/number_rules.h"

namespace orvane {
namespace {

// A number without a key is never indexed, removed or looked up.
std::optional<int32_t> KeyOf(std::u16string_view number) {
  return CleanedNumberKey(number, 8);  // nullopt: nothing a caller ID could match
}

// A cleaned number without its country code, so that "+8613912345678" and
// "13912345678" agree whole.
std::u16string Domestic(std::u16string cleaned) {
  if (auto domestic = DomesticForm(cleaned)) return std::move(*domestic);
  return cleaned;
}

// How many of the caller's last characters the contact's nearest number has.
size_t CommonEnding(const Contact& contact, std::u16string_view caller) {
  size_t best = 0;
  for (const ContactNumber& n : contact.numbers) {
    std::u16string cleaned = n.number;
    // Numbers that CleanNumber rates zero or less are skipped.
    if (CleanNumber(&cleaned) <= 0) continue;
    cleaned = Domestic(std::move(cleaned));
    // Walking both from the back counts the shared ending. Caller "13912345678" against
    // "02912345678" stops at the tenth character from the end, giving 9. Against "+8613912345678",
    // made domestic, it matches all 11.
    const auto [c, k] =
        std::mismatch(caller.rbegin(), caller.rend(), cleaned.rbegin(), cleaned.rend());
    best = std::max(best, static_cast<size_t>(c - caller.rbegin()));
  }
  return best;
}

}  // namespace

void ContactNumberIndex::Add(Contact& contact) {
  // Holders::Add ignores a contact it already holds, so two numbers with one key file the contact
  // once.
  for (const ContactNumber& n : contact.numbers) AddNumber(contact, n.number);
}

void ContactNumberIndex::AddNumber(Contact& contact, std::u16string_view number) {
  if (const auto key = KeyOf(number)) numbers_[*key].Add(&contact);
}

void ContactNumberIndex::Remove(const Contact& contact) {
  // Remove goes by the contact's current numbers. It must run before those numbers change, or the
  // old numbers' keys keep pointing at the contact.
  for (const ContactNumber& n : contact.numbers) {
    if (const auto key = KeyOf(n.number)) RemoveFromKey(*key, contact);
  }
}

void ContactNumberIndex::DropNumber(const Contact& contact, std::u16string_view number) {
  const auto key = KeyOf(number);
  if (!key) return;
  // Another number with the same key keeps the contact filed. A keyless number never compares
  // equal, because key is engaged here.
  const bool stillHeld =
      std::any_of(contact.numbers.begin(), contact.numbers.end(),
                  [&](const ContactNumber& n) { return KeyOf(n.number) == key; });
  if (!stillHeld) RemoveFromKey(*key, contact);
}

void ContactNumberIndex::RemoveFromKey(int32_t key, const Contact& contact) {
  const auto it = numbers_.find(key);
  if (it == numbers_.end()) return;
  it->second.Remove(&contact);
  // Erasing an emptied entry keeps numbers_ holding only keys with at least one holder.
  if (it->second.empty()) numbers_.erase(it);
}

Contact* ContactNumberIndex::Find(std::u16string_view cleaned, int length) const {
  // A length beyond the text is clamped: 20 for an 11-character number becomes 11.
  length = std::min(length, static_cast<int>(cleaned.size()));
  if (length <= 0) return nullptr;  // no caller ID is nobody's number
  // The first key in ContactLookupCounts order that has holders decides, and later keys are not
  // tried.
  for (int n : ContactLookupCounts(length)) {
    const auto it = numbers_.find(ContactNumberKey(cleaned.data(), length, n));
    if (it != numbers_.end() && !it->second.empty()) {
      return it->second.Best(cleaned.substr(0, static_cast<size_t>(length)));
    }
  }
  return nullptr;
}

void ContactNumberIndex::Holders::Add(Contact* contact) {
  if (first_ == contact || std::find(others_.begin(), others_.end(), contact) != others_.end()) {
    return;
  }
  // In load order, so that re-indexing a refreshed contact keeps who answers.
  const auto later = [](uint64_t order, const Contact* c) { return order < c->loadOrder; };
  if (!first_) {
    first_ = contact;
  } else if (later(contact->loadOrder, first_)) {
    others_.insert(others_.begin(), first_);
    first_ = contact;
  } else {
    // upper_bound places the contact after every holder of equal or smaller loadOrder, so ties
    // keep the order they were added in.
    others_.insert(std::upper_bound(others_.begin(), others_.end(), contact->loadOrder, later),
                   contact);
  }
}

Contact* ContactNumberIndex::Holders::Best(std::u16string_view caller) const {
  if (others_.empty()) return first_;  // nearly always: no other to weigh
  const std::u16string domestic = Domestic(std::u16string(caller));
  Contact* best = first_;
  size_t bestEnding = CommonEnding(*first_, domestic);
  for (Contact* other : others_) {
    // Only a strictly longer ending replaces best, so among equals the holder earliest in load
    // order wins, first_ included.
    if (const size_t ending = CommonEnding(*other, domestic); ending > bestEnding) {
      best = other;
      bestEnding = ending;
    }
  }
  return best;
}

void ContactNumberIndex::Holders::Remove(const Contact* contact) {
  if (first_ != contact) {
    // A contact that is absent leaves others_ unchanged.
    std::erase(others_, contact);
    return;
  }
  if (others_.empty()) {
    first_ = nullptr;
  } else {
    // Removing first_ promotes the next holder in load order.
    first_ = others_.front();
    others_.erase(others_.begin());
  }
}

}  // namespace orvane
