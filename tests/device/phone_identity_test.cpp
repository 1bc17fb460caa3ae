/*
 * Checks the phone's equipment identity: an IMEI is stored with the device and ends in the Luhn
 * check digit of its first 14 digits. It is read back as the line's serial number. When the stored
 * value is not valid, it is replaced once and then kept.
 */
#include "device/phone_identity.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "tests/support/test_device.h"

namespace orvane {
namespace {

TEST(PhoneIdentity, TheImeiEndsInItsLuhnCheckDigit) {
  // Published examples of valid IMEIs.
  EXPECT_EQ(device::LuhnCheckDigit("49015420323751"), '8');
  EXPECT_EQ(device::LuhnCheckDigit("35209900176148"), '1');
  // With all digits zero the Luhn sum is 0, so the check digit is 0.
  EXPECT_EQ(device::LuhnCheckDigit("00000000000000"), '0');
}

TEST(PhoneIdentity, IsMadeWithThePhoneAndKept) {
  test::TestDevice phone;
  device::DeviceStore& store = phone.device().store();
  const std::optional<std::string> imei = store.Property(device::kImeiProperty);
  ASSERT_TRUE(imei);
  ASSERT_EQ(imei->size(), 15u);
  EXPECT_EQ(device::LuhnCheckDigit(imei->substr(0, 14)), (*imei)[14]);
  const LineGeneralInfo info = device::PhoneEquipmentIdentity(store);
  EXPECT_EQ(info.serialNumber, ToU16(*imei));
  EXPECT_EQ(info.subscriberNumber.substr(0, 5), u"46000");
  // A phone made before the store kept one gets one, and keeps it.
  ASSERT_TRUE(store.SetProperty(device::kImeiProperty, "not digits"));
  const std::u16string made = device::PhoneEquipmentIdentity(store).serialNumber;
  EXPECT_EQ(made.size(), 15u);
  EXPECT_EQ(device::PhoneEquipmentIdentity(store).serialNumber, made);
}

}  // namespace
}  // namespace orvane
