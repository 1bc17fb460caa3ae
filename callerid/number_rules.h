// The rules that make phone numbers comparable: cleaning, the contact number
// key, the area key and the IP-dial prefix. Chinese numbering plan: country
// code 86 ("+86" or "0086"), trunk prefix 0 for fixed lines, mobile numbers
// of 11 digits 13x to 19x, national service numbers (100xx, 95xxx, 12xxx,
// 400 / 800 numbers, 106 SMS numbers), IP-dial carrier prefixes of five
// digits 179xx, 12xxx or 10193.
#pragma once

#include <cstdint>
#include <optional>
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

// ContactNumberKey(n) of the number as CleanNumber leaves it (n from 1 to
// 16), without cleaning a copy; nullopt when nothing of it is left.
std::optional<int32_t> CleanedNumberKey(std::u16string_view number, int n);

// The key counts a contact lookup tries for a cleaned number of this
// length, in order: 8, 7, 6 for more than six characters, else its length.
std::vector<int> ContactLookupCounts(int length);

// 1 followed by 3 to 9: a mobile number (or the start of one) once the
// country code or the trunk 0 is gone; the only area code that begins with
// 1 is 10.
bool IsMobileNumber(std::u16string_view domestic);

// A national service number as dialled inside China: emergency and other
// short numbers (five digits or fewer), 1 followed by 0, 1 or 2 (100xx
// carrier numbers, 106 SMS numbers, 110, 120, 12xxx), 95xxx / 96xxx numbers
// of up to eight digits, and 400 / 800 numbers. None of them has a place.
bool IsNationalServiceNumber(std::u16string_view domestic);

// The domestic form of a cleaned number that carries the country code
// ("+86", "0086", or "86" before a whole mobile or fixed-line number): a
// mobile or service number as it stands, a fixed-line number with its trunk
// 0. Nullopt for a number without the country code.
std::optional<std::u16string> DomesticForm(std::u16string_view number);

// The domestic form by which the area database is searched.
struct AreaKeyResult {
  std::u16string key;  // at most kAreaKeyMaxUnits code units
  int length = 0;      // the number's reduced length; may exceed the key's
};
inline constexpr size_t kAreaKeyMaxUnits = 20;
// Reduces a number (as given, not cleaned) to its area key: without an
// IP-dial prefix (179xx, 12xxx, 10193 before a mobile number or a trunk 0)
// and the country code, a mobile number
// without a trunk 0, a fixed-line number with it. Numbers of five
// characters or fewer stay as they are. An empty number gives an empty key
// of length 0.
AreaKeyResult AreaKey(std::u16string_view number);
// The same key in a fixed buffer, for lookups that allocate nothing.
struct AreaKeyBuffer {
  char16_t units[kAreaKeyMaxUnits];
  size_t size = 0;
  int length = 0;
  std::u16string_view key() const { return {units, size}; }
};
AreaKeyBuffer AreaKeyInBuffer(std::u16string_view number);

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

// The number a call with the IP-dial prefix dials: the prefix in front of
// the domestic form ("+86" gone, another "+" written "00", formatting
// dropped, a tail such as ",p123" kept). Dialled as they are: numbers that
// already begin with the prefix, emergency and service numbers, and numbers
// that do not start with digits; without a prefix every number is.
std::u16string IpDialledNumber(std::u16string_view number, std::u16string_view ipPrefix);

// Places a call to IpDialledNumber(number, ipPrefix). False when nothing was
// dialled: an empty number or no phone application to ask.
bool DialWithIpPrefix(std::u16string_view number, std::u16string_view ipPrefix,
                      CallRequester* phone);

}  // namespace orvane
