#include "callerid/contact_number_index.h"

#include <algorithm>
#include <optional>

#include "callerid/number_rules.h"

namespace orvane {
namespace {

std::optional<int32_t> KeyOf(std::u16string_view number) {
  return CleanedNumberKey(number, 8);  // nullopt: nothing a caller ID could match
}

}  // namespace

void ContactNumberIndex::Add(Contact& contact) {
  for (const ContactNumber& n : contact.numbers) AddNumber(contact, n.number);
}

void ContactNumberIndex::AddNumber(Contact& contact, std::u16string_view number) {
  if (const auto key = KeyOf(number)) numbers_[*key].Add(&contact);
}

void ContactNumberIndex::Remove(const Contact& contact) {
  for (const ContactNumber& n : contact.numbers) {
    if (const auto key = KeyOf(n.number)) RemoveFromKey(*key, contact);
  }
}

void ContactNumberIndex::DropNumber(const Contact& contact, std::u16string_view number) {
  const auto key = KeyOf(number);
  if (!key) return;
  const bool stillHeld =
      std::any_of(contact.numbers.begin(), contact.numbers.end(),
                  [&](const ContactNumber& n) { return KeyOf(n.number) == key; });
  if (!stillHeld) RemoveFromKey(*key, contact);
}

void ContactNumberIndex::RemoveFromKey(int32_t key, const Contact& contact) {
  const auto it = numbers_.find(key);
  if (it == numbers_.end()) return;
  it->second.Remove(&contact);
  if (it->second.empty()) numbers_.erase(it);
}

Contact* ContactNumberIndex::Find(std::u16string_view cleaned, int length) const {
  length = std::min(length, static_cast<int>(cleaned.size()));
  if (length <= 0) return nullptr;  // no caller ID is nobody's number
  for (int n : ContactLookupCounts(length)) {
    const auto it = numbers_.find(ContactNumberKey(cleaned.data(), length, n));
    if (it != numbers_.end() && !it->second.empty()) return it->second.front();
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
    others_.insert(std::upper_bound(others_.begin(), others_.end(), contact->loadOrder, later),
                   contact);
  }
}

void ContactNumberIndex::Holders::Remove(const Contact* contact) {
  if (first_ != contact) {
    std::erase(others_, contact);
    return;
  }
  if (others_.empty()) {
    first_ = nullptr;
  } else {
    first_ = others_.front();
    others_.erase(others_.begin());
  }
}

}  // namespace orvane
