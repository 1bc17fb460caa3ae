// The phone's own call log: the record database "clog.db" in the
// personal-data volume (see PersonalDataVolume), one record per call, written
// by the phone application as each call ends. Programs read it, watch it
// through database notifications, and may delete records from it.
#pragma once

#include <cstdint>

#include "platform/record_database.h"

namespace orvane {

inline constexpr char16_t kPhoneCallLogDatabase[] = u"clog.db";

namespace calllogdb {
// Start and end of the call, UTC file times. For a connected call the start
// is the moment it connected; otherwise the moment it rang or was dialled.
inline constexpr PropertyId kStart = MakePropertyId(0x0002, PropertyType::FileTime);
inline constexpr PropertyId kEnd = MakePropertyId(0x0003, PropertyType::FileTime);
// Flags: the low four bits give direction and outcome; higher bits add detail.
inline constexpr PropertyId kFlags = MakePropertyId(0x0004, PropertyType::Int32);
// The other side's number (absent when withheld), the contact's name, and the
// label of the contact's number that matched ("m" mobile, "w" work, ...).
inline constexpr PropertyId kNumber = MakePropertyId(0x0006, PropertyType::String);
inline constexpr PropertyId kName = MakePropertyId(0x0007, PropertyType::String);
inline constexpr PropertyId kLabel = MakePropertyId(0x000A, PropertyType::String);

inline constexpr uint32_t kOutcomeMask = 0xF;
inline constexpr uint32_t kMissed = 4;                // incoming, never answered
inline constexpr uint32_t kOutgoingNotConnected = 5;  // outgoing, never connected
inline constexpr uint32_t kIncoming = 6;              // incoming, answered
inline constexpr uint32_t kOutgoing = 7;              // outgoing, connected
// With kMissed: the phone turned the call away (rejected or sent it on).
inline constexpr uint32_t kRejectedBit = 0x10;
}  // namespace calllogdb

}  // namespace orvane
