/*
 * Files a contact under each trimmed, non-empty name of a comma-separated list, appending unseen
 * names and giving the contact each index at most once.
 */
#include "callerid/contact_categories.h"

#include <algorithm>

#include "base/text.h"

namespace orvane {
namespace {

std::u16string_view TrimSpaces(std::u16string_view text) {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  return text;
}

}  // namespace

void ContactCategories::Assign(Contact& contact, std::u16string_view list) {
  for (const std::u16string& field : SplitFields(list, u",")) {
    const std::u16string_view name = TrimSpaces(field);
    if (name.empty()) continue;
    auto it = std::find(names_.begin(), names_.end(), name);
    if (it == names_.end()) it = names_.insert(names_.end(), std::u16string(name));
    const int index = static_cast<int>(it - names_.begin());
    // On an empty list, "A, B, A" yields names A and B and gives the contact indexes 0 and 1.
    if (std::find(contact.categories.begin(), contact.categories.end(), index) ==
        contact.categories.end()) {
      contact.categories.push_back(index);
    }
  }
}

}  // namespace orvane
