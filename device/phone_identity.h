// The phone's equipment identity: the IMEI of its radio and the subscriber
// number (IMSI) of its SIM card, made once when the phone is made and kept
// in the device's store ("phone.imei", "sim.imsi").
#pragma once

#include <string>

#include "device/device_store.h"
#include "platform/telephony.h"

namespace orvane::device {

inline constexpr char kImeiProperty[] = "phone.imei";
inline constexpr char kImsiProperty[] = "sim.imsi";

// The Luhn check digit of the digits before it (an IMEI's fifteenth digit).
char LuhnCheckDigit(std::string_view digits);

// The identity in the store; a phone made before the store held one gets a
// new one, which it keeps from then on. Only the process that makes or shows
// the phone calls this (two processes could otherwise each make one).
LineGeneralInfo PhoneEquipmentIdentity(DeviceStore& store);

}  // namespace orvane::device
