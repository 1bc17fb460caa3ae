// Reads the phone's IMEI as the update program does: the serial number of
// the "Cellular Line"'s equipment, through the telephony interface.
#pragma once

#include <string>

#include "platform/telephony.h"

namespace orvane {

// The IMEI (ImeiFromSerialNumber of the cellular line's serial number);
// empty when there is no telephony, no cellular line or no serial number.
std::u16string ReadImei(Telephony* telephony);

}  // namespace orvane
