// The category names met in the contacts, in order of first appearance; a
// contact keeps the indexes of its categories into this list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "callerid/contact.h"

namespace orvane {

class ContactCategories {
 public:
  // Gives the contact the categories of a comma-separated list (blanks
  // around each name dropped), adding the names not met before.
  void Assign(Contact& contact, std::u16string_view list);
  void Clear() { names_.clear(); }
  const std::vector<std::u16string>& names() const { return names_; }

 private:
  std::vector<std::u16string> names_;
};

}  // namespace orvane
