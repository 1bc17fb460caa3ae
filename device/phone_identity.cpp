#include "device/phone_identity.h"

#include <random>

#include "base/text.h"

namespace orvane::device {
namespace {

std::string RandomDigits(size_t count) {
  std::random_device source;
  std::uniform_int_distribution<int> digit(0, 9);
  std::string out;
  for (size_t i = 0; i < count; ++i) out += static_cast<char>('0' + digit(source));
  return out;
}

bool AllDigits(const std::string& text, size_t size) {
  return text.size() == size && text.find_first_not_of("0123456789") == std::string::npos;
}

// A stored value of the right form, or a new one stored.
std::string KeptOrMade(DeviceStore& store, const char* property, size_t size,
                       const std::string& made) {
  const std::optional<std::string> kept = store.Property(property);
  if (kept && AllDigits(*kept, size)) return *kept;
  store.SetProperty(property, made);
  return made;
}

}  // namespace

char LuhnCheckDigit(std::string_view digits) {
  int sum = 0;
  // From the right, every second digit (starting with the one next to the
  // check digit) is doubled.
  bool doubled = true;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    int value = *it - '0';
    if (doubled) value = value * 2 > 9 ? value * 2 - 9 : value * 2;
    sum += value;
    doubled = !doubled;
  }
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

LineGeneralInfo PhoneEquipmentIdentity(DeviceStore& store) {
  // A type allocation code of a GSM handset, a serial number and the check digit.
  std::string imei = "35" + RandomDigits(12);
  imei += LuhnCheckDigit(imei);
  LineGeneralInfo info;
  info.manufacturer = u"Kestrum";
  info.model = u"Simulated Phone";
  info.revision = u"1.0";
  info.serialNumber = ToU16(KeptOrMade(store, kImeiProperty, 15, imei));
  // China Mobile's network code, then the subscriber's number.
  info.subscriberNumber = ToU16(KeptOrMade(store, kImsiProperty, 15, "46000" + RandomDigits(10)));
  return info;
}

}  // namespace orvane::device
