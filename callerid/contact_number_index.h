// Every number of the cached contacts by its contact key (the last eight
// characters of the cleaned number), so that a caller is found in one to
// three lookups. Of the contacts holding one key (numbers that end alike),
// the one whose number agrees with more of the caller's answers (the whole
// number first); among equals, the one that entered the cache first
// (Contact::loadOrder), however often either is indexed again.
#pragma once

#include <string_view>
#include <unordered_map>
#include <vector>

#include "callerid/contact.h"

namespace orvane {

class ContactNumberIndex {
 public:
  void Clear() { numbers_.clear(); }
  // Indexes every number of the contact.
  void Add(Contact& contact);
  void AddNumber(Contact& contact, std::u16string_view number);
  // Takes every number of the contact out of the index.
  void Remove(const Contact& contact);
  // Takes the contact off the key of a number it no longer has, unless
  // another of its numbers has the same key.
  void DropNumber(const Contact& contact, std::u16string_view number);
  // The contact of a cleaned caller number (see ContactDirectory), or null.
  Contact* Find(std::u16string_view cleaned, int length) const;

 private:
  // The contacts holding one key, in load order; nearly always one, kept
  // without a list of its own.
  class Holders {
   public:
    bool empty() const { return first_ == nullptr; }
    Contact* front() const { return first_; }
    // The holder whose number ends with the most of the caller's number.
    Contact* Best(std::u16string_view caller) const;
    // Adds the contact at its place in load order, unless it is there.
    void Add(Contact* contact);
    void Remove(const Contact* contact);

   private:
    Contact* first_ = nullptr;
    std::vector<Contact*> others_;
  };
  void RemoveFromKey(int32_t key, const Contact& contact);

  std::unordered_map<int32_t, Holders> numbers_;
};

}  // namespace orvane
