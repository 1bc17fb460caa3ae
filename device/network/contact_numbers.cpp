/*
 * Matches phone numbers by their digits alone. It searches the contacts database for the first
 * record with a number field that matches, and returns that record's file-as name (or one composed
 * from first and last name) together with the label of the matching field.
 */
#include "device/network/contact_numbers.h"

#include <algorithm>
#include <array>
#include <vector>

namespace orvane::device {
namespace {

std::u16string DigitsOnly(std::u16string_view number) {
  std::u16string digits;
  for (const char16_t c : number) {
    if (c >= u'0' && c <= u'9') digits.push_back(c);
  }
  return digits;
}

}  // namespace

bool PhoneNumbersMatch(std::u16string_view a, std::u16string_view b) {
  const std::u16string da = DigitsOnly(a);
  const std::u16string db = DigitsOnly(b);
  if (da.empty() || db.empty()) return false;
  // Example: "555 1234" and "+1 555 1234" give 7 and 8 digits, neither below 7, so the tail rule
  // applies: n = min(8, 7, 8) = 7, and the last 7 digits agree.
  if (da.size() < kShortNumberDigits || db.size() < kShortNumberDigits) return da == db;
  const size_t n = std::min({kMatchedDigits, da.size(), db.size()});
  return da.compare(da.size() - n, n, db, db.size() - n, n) == 0;
}

std::u16string_view NumberFieldLabel(size_t field) {
  static constexpr std::array<std::u16string_view, kContactNumberCount> kLabels = {
      u"m", u"h", u"w", u"h2", u"w2", u"hf", u"wf", u"r", u"c", u"p", u"a"};
  // An index past the eleven labels gives an empty view instead of reading out of range.
  return field < kLabels.size() ? kLabels[field] : std::u16string_view();
}

std::optional<ContactMatch> FindContactByNumber(RecordStore& records, OsVersion os,
                                                std::u16string_view number) {
  // Input with no digits could never match, because PhoneNumbersMatch rejects an empty digit
  // string, so the database is not opened.
  if (DigitsOnly(number).empty()) return std::nullopt;
  const auto db = OpenContactsDatabase(records, os);
  if (!db) return std::nullopt;
  std::vector<PropertyId> which = {contactdb::kFileAs, contactdb::kFirstName, contactdb::kLastName};
  for (size_t i = 0; i < kContactNumberCount; ++i) which.push_back(contactdb::NumberProperty(i));
  for (RecordId id = db->SeekFirst(); id != 0; id = db->SeekNext()) {
    const auto props = db->Read(which);
    // A record whose properties cannot be read is skipped.
    if (!props) continue;
    for (size_t i = 0; i < kContactNumberCount; ++i) {
      const std::u16string stored = PropertyText(*props, contactdb::NumberProperty(i));
      if (stored.empty() || !PhoneNumbersMatch(stored, number)) continue;
      ContactMatch match;
      match.name = PropertyText(*props, contactdb::kFileAs);
      if (match.name.empty()) {
        match.name = ComposeFileAs(PropertyText(*props, contactdb::kFirstName),
                                   PropertyText(*props, contactdb::kLastName));
      }
      match.label = NumberFieldLabel(i);
      return match;
    }
  }
  return std::nullopt;
}

}  // namespace orvane::device
