/*
 * Turns the serial number into IMEI text, and scrambles and unscrambles the identifier; the two
 * key letters enter only as a sum.
 */
#include "update/device_identifier.h"

namespace orvane {
namespace {

constexpr int kPositionStep = 7;

int Mod26(int value) {
  // Mod26(-3) is 23, where -3 % 26 alone is -3.
  return ((value % 26) + 26) % 26;
}

}  // namespace

std::u16string ImeiFromSerialNumber(std::u16string_view serialNumber) {
  // Without a CR or LF, find_first_of gives npos and the whole string is kept.
  std::u16string imei(serialNumber.substr(0, serialNumber.find_first_of(u"\r\n")));
  for (char16_t& c : imei) {
    if (c == u'-') c = u'0';
  }
  return imei;
}

std::string ScrambleDeviceId(std::u16string_view imei, uint32_t tickCount) {
  std::string digits;
  for (const char16_t c : imei) {
    if (c >= u'0' && c <= u'9' && digits.size() < kMaxImeiDigits) {
      digits += static_cast<char>(c);
    }
  }
  if (digits.empty()) return {};
  // Tick count 30 gives 'e' and 'b' (key 5); digits 3 and 5 then give 'I' and 'R', so the result
  // is "eIRb".
  const int first = static_cast<int>(tickCount % 26);
  const int second = static_cast<int>((tickCount / 26) % 26);
  std::string id(1, static_cast<char>('a' + first));
  for (size_t i = 0; i < digits.size(); ++i) {
    const int digit = digits[i] - '0';
    id += static_cast<char>('A' +
                            Mod26(digit + kPositionStep * static_cast<int>(i) + first + second));
  }
  id += static_cast<char>('a' + second);
  return id;
}

std::optional<std::string> UnscrambleDeviceId(std::string_view deviceId) {
  if (deviceId.empty()) return std::string();
  if (deviceId.size() < 3 || deviceId.size() > kMaxImeiDigits + 2) return std::nullopt;
  const char firstKey = deviceId.front(), secondKey = deviceId.back();
  if (firstKey < 'a' || firstKey > 'z' || secondKey < 'a' || secondKey > 'z') return std::nullopt;
  // For "eIRb" the key is 5: 'I' gives 8 - 0 - 5 = 3 and 'R' gives 17 - 7 - 5 = 5, so the result
  // is "35".
  const int key = (firstKey - 'a') + (secondKey - 'a');
  std::string digits;
  const std::string_view letters = deviceId.substr(1, deviceId.size() - 2);
  for (size_t i = 0; i < letters.size(); ++i) {
    const char letter = letters[i];
    if (letter < 'A' || letter > 'Z') return std::nullopt;
    const int digit = Mod26(letter - 'A' - kPositionStep * static_cast<int>(i) - key);
    if (digit > 9) return std::nullopt;
    digits += static_cast<char>('0' + digit);
  }
  return digits;
}

}  // namespace orvane
