#include "callerid/number_rules.h"

#include <algorithm>

#include "base/text.h"
#include "platform/telephony.h"

namespace orvane {
namespace {

bool IsKept(char16_t c) {
  return c == u'+' || IsAsciiDigit(c);
}
bool IsFormatting(char16_t c) {
  return c == u' ' || c == u'(' || c == u')' || c == u'-';
}

bool AllDigits(std::u16string_view n) {
  return std::all_of(n.begin(), n.end(), IsAsciiDigit<char16_t>);
}

bool IsDigitIn(char16_t c, char16_t first, char16_t last) {
  return c >= first && c <= last;
}

// A trunk 0 and the start of an area code (which never begins with 0).
bool BeginsTrunkZero(std::u16string_view n) {
  return n.size() >= 2 && n[0] == u'0' && IsDigitIn(n[1], u'1', u'9');
}

// An IP-dial carrier prefix of five digits: 179xx (the numbers 170 to 178
// are mobile ranges), 12xxx, or China Unicom's 10193 where a mobile number
// or a number with its trunk 0 or the country code follows (10193 alone is
// a service number).
bool BeginsIpPrefix(std::u16string_view n) {
  if (StartsWith(n, u"179") || StartsWith(n, u"12")) return true;
  if (!StartsWith(n, u"10193")) return false;
  const std::u16string_view rest = n.substr(5);
  return IsMobileNumber(rest) || BeginsTrunkZero(rest) || StartsWith(rest, u"+86") ||
         StartsWith(rest, u"0086");
}

// What follows the country code is a Beijing fixed-line number: 10 and an
// eight-digit local number, or the start of one (a local number begins with
// 2 to 9). 100xx numbers are shorter; 106 SMS numbers are longer, or of
// five to nine digits, too short for a Beijing number.
bool IsBeijingFixedLine(std::u16string_view rest) {
  if (!StartsWith(rest, u"10")) return false;
  if (rest.size() == 10) return true;
  if (StartsWith(rest, u"106")) return false;
  return rest.size() < 10 && (rest.size() == 2 || IsDigitIn(rest[2], u'2', u'9'));
}

// A whole fixed-line number as it follows "86" written without the plus:
// an area code (10, 2x, or three digits from 3 on) and a local number of
// seven or eight digits, perhaps with its trunk 0. Numbers of other
// lengths, and service numbers, could be something else.
bool IsWholeFixedLine(std::u16string_view rest) {
  if (BeginsTrunkZero(rest)) rest.remove_prefix(1);
  if (rest.size() != 10 && rest.size() != 11) return false;
  if (StartsWith(rest, u"10")) return rest.size() == 10 && IsDigitIn(rest[2], u'2', u'9');
  return IsDigitIn(rest[0], u'2', u'9') && !IsNationalServiceNumber(rest);
}

}  // namespace

int CleanNumber(std::u16string* number) {
  if (number == nullptr) return -1;
  size_t out = 0;
  for (char16_t c : *number) {
    if (IsKept(c)) {
      (*number)[out++] = c;
    } else if (!IsFormatting(c)) {
      break;  // whatever follows, digits included, is not part of the number
    }
  }
  number->resize(out);
  return static_cast<int>(out);
}

int32_t ContactNumberKey(const char16_t* number, int length, int n) {
  if (number == nullptr) return 0;
  if (length < 0) length = 0;
  const int count = length > n ? n : length;
  const char16_t* p = number + (length - count);
  const char16_t* end = p + count;
  if (p < end && *p == u'+') ++p;  // read as the sign of an unsigned number
  int64_t value = 0;
  for (; p < end && IsAsciiDigit(*p); ++p) value = value * 10 + (*p - u'0');
  return static_cast<int32_t>(static_cast<int64_t>(count) * 100000000 + value);
}

std::optional<int32_t> CleanedNumberKey(std::u16string_view number, int n) {
  // The last n characters kept, in a ring.
  constexpr int kMost = 16;
  if (n < 1 || n > kMost) return std::nullopt;
  char16_t ring[kMost];
  size_t kept = 0;
  for (char16_t c : number) {
    if (IsKept(c)) {
      ring[kept++ % static_cast<size_t>(n)] = c;
    } else if (!IsFormatting(c)) {
      break;
    }
  }
  if (kept == 0) return std::nullopt;
  const size_t count = std::min(kept, static_cast<size_t>(n));
  char16_t last[kMost];
  for (size_t i = 0; i < count; ++i) last[i] = ring[(kept - count + i) % static_cast<size_t>(n)];
  return ContactNumberKey(last, static_cast<int>(count), n);
}

std::vector<int> ContactLookupCounts(int length) {
  if (length > 6) return {8, 7, 6};
  return {length};
}

bool IsMobileNumber(std::u16string_view n) {
  return n.size() >= 2 && n[0] == u'1' && n[1] >= u'3' && n[1] <= u'9';
}

bool IsNationalServiceNumber(std::u16string_view n) {
  if (n.size() >= 2 && n[0] == u'1' && n[1] >= u'0' && n[1] <= u'2') return true;
  if ((StartsWith(n, u"95") || StartsWith(n, u"96")) && n.size() <= 8) return true;
  return StartsWith(n, u"400") || StartsWith(n, u"800");
}

namespace {

// The domestic form of a number with the country code, as the digits
// after it and whether a trunk 0 goes in front of them.
struct DomesticParts {
  std::u16string_view rest;
  bool trunkZero = false;
};

std::optional<DomesticParts> SplitDomestic(std::u16string_view number) {
  std::u16string_view rest;
  if (StartsWith(number, u"+86")) {
    rest = number.substr(3);
  } else if (StartsWith(number, u"0086")) {
    rest = number.substr(4);
  } else if (StartsWith(number, u"86") && AllDigits(number) &&
             ((number.size() == 13 && IsMobileNumber(number.substr(2))) ||
              IsWholeFixedLine(number.substr(2)))) {
    rest = number.substr(2);  // "86" without the plus only before a whole number
  } else {
    return std::nullopt;
  }
  if (rest.empty()) return std::nullopt;
  // "+86 (0)571 ...": the trunk 0 is written already.
  if (rest[0] == u'0' || IsMobileNumber(rest)) return DomesticParts{rest, false};
  if (!IsBeijingFixedLine(rest) && IsNationalServiceNumber(rest)) return DomesticParts{rest, false};
  return DomesticParts{rest, true};
}

}  // namespace

std::optional<std::u16string> DomesticForm(std::u16string_view number) {
  const std::optional<DomesticParts> parts = SplitDomestic(number);
  if (!parts) return std::nullopt;
  return (parts->trunkZero ? u"0" : u"") + std::u16string(parts->rest);
}

AreaKeyBuffer AreaKeyInBuffer(std::u16string_view number) {
  AreaKeyBuffer result;
  const auto put = [&result](std::u16string_view units) {
    const size_t count = std::min(units.size(), kAreaKeyMaxUnits - result.size);
    std::copy_n(units.begin(), count, result.units + result.size);
    result.size += count;
  };
  if (number.size() <= 5) {  // short numbers are never stripped
    put(number);
    result.length = static_cast<int>(number.size());
    return result;
  }
  if (BeginsIpPrefix(number)) number.remove_prefix(5);
  DomesticParts domestic = SplitDomestic(number).value_or(DomesticParts{number, false});
  // A mobile number dialled with a trunk 0 (a trunk 0 put in front is never
  // one: it goes only before numbers that are not mobile).
  if (!domestic.trunkZero && domestic.rest.size() >= 3 && domestic.rest[0] == u'0' &&
      IsMobileNumber(domestic.rest.substr(1))) {
    domestic.rest.remove_prefix(1);
  }
  if (domestic.trunkZero) put(u"0");
  put(domestic.rest);
  result.length = static_cast<int>(domestic.rest.size()) + (domestic.trunkZero ? 1 : 0);
  return result;
}

AreaKeyResult AreaKey(std::u16string_view number) {
  const AreaKeyBuffer key = AreaKeyInBuffer(number);
  return {std::u16string(key.key()), key.length};
}

std::u16string_view PrefixOfCommand(uint32_t command) {
  switch (command) {
    case kCmdRemoveCountryCode:
      return u"+86";
    case kCmdRemoveSmsPrefix:
      return u"106";
    case kCmdRemoveIpPrefix:
      return u"17951";
    default:
      return {};
  }
}

bool StripLeadingPrefix(NumberEntry& entry, std::u16string_view prefix) {
  if (prefix.empty() || !StartsWith(entry.number, prefix)) return false;
  entry.number.erase(0, prefix.size());
  entry.modified = true;
  return true;
}

std::vector<uint32_t> PrefixContextCommands(std::u16string_view number) {
  std::vector<uint32_t> commands;
  if (StartsWith(number, u"17951")) commands.push_back(kCmdRemoveIpPrefix);
  if (StartsWith(number, u"106")) {
    commands.push_back(kCmdRemoveSmsPrefix);
  } else if (StartsWith(number, u"+86")) {
    commands.push_back(kCmdRemoveCountryCode);
  }
  return commands;
}

PrefixMenuState PrefixMenuStateFor(const std::u16string* selectedNumber) {
  PrefixMenuState state;
  if (selectedNumber == nullptr) return state;
  state.removeIpPrefix = StartsWith(*selectedNumber, u"17951");
  state.removeSmsPrefix = StartsWith(*selectedNumber, u"106");
  state.removeCountryCode = !state.removeSmsPrefix && StartsWith(*selectedNumber, u"+86");
  return state;
}

std::u16string IpDialledNumber(std::u16string_view number, std::u16string_view ipPrefix) {
  if (ipPrefix.empty()) return std::u16string(number);
  // The digits up to the first character that is no part of them (a pause,
  // an extension) are dialled with the prefix; the rest follows unchanged.
  size_t end = 0;
  while (end < number.size() && (IsKept(number[end]) || IsFormatting(number[end]))) ++end;
  std::u16string digits;
  for (char16_t c : number.substr(0, end)) {
    if (IsKept(c)) digits += c;
  }
  const std::u16string_view tail = number.substr(end);
  if (digits.empty() || StartsWith(digits, ipPrefix)) return std::u16string(number);
  std::u16string domestic;
  if (std::optional<std::u16string> d = DomesticForm(digits)) {
    domestic = std::move(*d);
  } else if (digits[0] == u'+') {
    domestic = u"00" + digits.substr(1);  // another country
  } else {
    domestic = digits;
  }
  // A '+' inside the digits: nothing the prefix could make dialable.
  if (domestic.find(u'+') != std::u16string::npos) return std::u16string(number);
  if (domestic.size() <= 5 || IsNationalServiceNumber(domestic))
    return domestic + std::u16string(tail);
  return std::u16string(ipPrefix) + domestic + std::u16string(tail);
}

bool DialWithIpPrefix(std::u16string_view number, std::u16string_view ipPrefix,
                      CallRequester* phone) {
  if (number.empty() || phone == nullptr) return false;
  return phone->RequestMakeCall(IpDialledNumber(number, ipPrefix));
}

}  // namespace orvane
