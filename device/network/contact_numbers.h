// Finding the contact a phone number belongs to, as the phone application
// does for its call log: numbers match on their last digits.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/contact_store.h"

namespace orvane::device {

// How many trailing digits decide a match between two long numbers.
inline constexpr size_t kMatchedDigits = 8;
// Numbers with fewer digits than this must match digit for digit.
inline constexpr size_t kShortNumberDigits = 7;

// True when the two numbers are the same subscriber: their digits (other
// characters ignored, a leading "+" as well) agree in the last
// kMatchedDigits, or in full when either has fewer than kShortNumberDigits.
bool PhoneNumbersMatch(std::u16string_view a, std::u16string_view b);

// The call log's label of a contact number field: "m" mobile, "h" home,
// "w" work, "h2", "w2", "hf" home fax, "wf" work fax, "r" radio, "c" car,
// "p" pager, "a" assistant.
std::u16string_view NumberFieldLabel(size_t field);

struct ContactMatch {
  std::u16string name;   // the contact's file-as name
  std::u16string label;  // of the number that matched
};

// The first contact (in the database's order) with a number matching
// `number`; nullopt for none, an empty number, or no contacts database.
std::optional<ContactMatch> FindContactByNumber(RecordStore& records, OsVersion os,
                                                std::u16string_view number);

}  // namespace orvane::device
