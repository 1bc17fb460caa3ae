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

// 1 followed by 3, 5 or 8: a mobile number.
bool BeginsMobile(std::u16string_view n) {
  return n.size() >= 2 && n[0] == u'1' && (n[1] == u'3' || n[1] == u'5' || n[1] == u'8');
}

// An 11-digit number of the mobile ranges 170 to 178. The IP-dial carrier
// prefixes that begin with 17 are all 179xx, so such a number is a mobile
// number and not an IP prefix followed by six digits.
bool IsMobile17x(std::u16string_view n) {
  return n.size() == 11 && n[2] >= u'0' && n[2] <= u'8' &&
         std::all_of(n.begin(), n.end(), IsAsciiDigit<char16_t>);
}

std::u16string First(std::u16string_view text, size_t count) {
  return std::u16string(text.substr(0, count));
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

std::vector<int> ContactLookupCounts(int length) {
  if (length > 6) return {8, 7, 6};
  return {length};
}

AreaKeyResult AreaKey(std::u16string_view number) {
  AreaKeyResult result;
  int length = static_cast<int>(number.size());
  if (length == 0) return result;
  if (length > 5) {
    if ((StartsWith(number, u"17") && !IsMobile17x(number)) || StartsWith(number, u"12")) {
      number.remove_prefix(5);  // an IP-dial carrier prefix, whatever its last three digits
      length -= 5;
    } else if (StartsWith(number, u"+86") || StartsWith(number, u"0086")) {
      const size_t code = number[0] == u'+' ? 3 : 4;
      number.remove_prefix(code);
      length -= static_cast<int>(code);
      if (!BeginsMobile(number)) {
        // A fixed-line number: restore the trunk prefix.
        result.key = u"0" + First(number, kAreaKeyMaxUnits - 1);
        result.length = length + 1;
        return result;
      }
    }
    if (length == 12 && number.size() >= 3 && number[0] == u'0' && BeginsMobile(number.substr(1))) {
      result.key = First(number.substr(1), kAreaKeyMaxUnits);
      result.length = 11;
      return result;
    }
  }
  result.key = First(number, kAreaKeyMaxUnits);
  result.length = length;
  return result;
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

bool DialWithIpPrefix(std::u16string_view number, std::u16string_view ipPrefix,
                      CallRequester* phone) {
  if (number.empty() || phone == nullptr) return false;
  std::u16string dialled(number);
  if (!ipPrefix.empty() && !StartsWith(number, ipPrefix)) dialled.insert(0, ipPrefix);
  return phone->RequestMakeCall(dialled);
}

}  // namespace orvane
