// The rules that make phone numbers comparable: cleaning, the contact number
// key, the area key and the IP-dial prefix. Chinese numbering plan: country
// code 86 ("+86" or "0086"), trunk prefix 0, mobile numbers 13x/15x/18x,
// IP-dial carrier prefixes of five digits starting 17 or 12.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

class CallRequester;

// Strips formatting in place: keeps '+' and digits, drops spaces, brackets
// and dashes, and ends the number at the first other character (a letter,
// ',', '*', '#', '/' ...). Returns the count kept, or -1 for no string.
int CleanNumber(std::u16string* number);

// The integer key of a cleaned number's last n characters:
// count x 100000000 + value, where count is n, or the whole length when the
// number is not longer than n. 0 for no string (a key no number has).
int32_t ContactNumberKey(const char16_t* number, int length, int n);
inline int32_t ContactNumberKey(std::u16string_view number, int n) {
  return ContactNumberKey(number.data() ? number.data() : u"", static_cast<int>(number.size()), n);
}

// The key counts a contact lookup tries for a cleaned number of this
// length, in order: 8, 7, 6 for more than six characters, else its length.
std::vector<int> ContactLookupCounts(int length);

// The domestic form by which the area database is searched.
struct AreaKeyResult {
  std::u16string key;  // at most kAreaKeyMaxUnits code units
  int length = 0;      // the number's reduced length; may exceed the key's
};
inline constexpr size_t kAreaKeyMaxUnits = 20;
// Reduces a number (as given, not cleaned) to its area key. An empty number
// gives an empty key of length 0. An 11-digit number 170... to 178... is a
// mobile number, not an IP-dial prefix followed by six digits.
AreaKeyResult AreaKey(std::u16string_view number);

// The prefix-removal commands of the number editor.
inline constexpr uint32_t kCmdRemoveCountryCode = 40565;  // "+86"
inline constexpr uint32_t kCmdRemoveSmsPrefix = 40568;    // "106"
inline constexpr uint32_t kCmdRemoveIpPrefix = 40570;     // "17951"

struct NumberEntry {
  std::u16string number;
  bool modified = false;
};

// The prefix a removal command strips, or empty for another command.
std::u16string_view PrefixOfCommand(uint32_t command);

// Removes the prefix when the entry begins with all of it, and marks the
// entry modified. Returns true when the entry changed (the row is redrawn).
bool StripLeadingPrefix(NumberEntry& entry, std::u16string_view prefix);

// The removal commands the number list's context menu adds for a number,
// in menu order.
std::vector<uint32_t> PrefixContextCommands(std::u16string_view number);

// Which removal commands the editor's menu enables; all greyed without a selection.
struct PrefixMenuState {
  bool removeIpPrefix = false;
  bool removeSmsPrefix = false;
  bool removeCountryCode = false;
};
PrefixMenuState PrefixMenuStateFor(const std::u16string* selectedNumber);

// Places a call to the number with the IP-dial prefix in front of it (unless
// it already begins with it, or the prefix is empty). False when nothing was
// dialled: an empty number or no phone application to ask.
bool DialWithIpPrefix(std::u16string_view number, std::u16string_view ipPrefix,
                      CallRequester* phone);

}  // namespace orvane
