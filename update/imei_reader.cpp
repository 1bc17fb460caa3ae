/*
 * Looks for the cellular line among the telephony devices and returns the IMEI that
 * ImeiFromSerialNumber makes from that line's serial number. A device counts only when exactly
 * kImeiApiVersion can be negotiated for it and its line name equals kCellularLineName. Every
 * failure returns an empty string.
 */
#include "update/imei_reader.h"

#include "base/log.h"
#include "update/device_identifier.h"

namespace orvane {
namespace {

constexpr uint32_t kImeiApiVersion = 0x00020000;

// The events of the session's short life are of no interest.
class NoEvents : public LineCallback {
 public:
  void OnLineEvent(const LineEvent&) override {}
};

}  // namespace

std::u16string ReadImei(Telephony* telephony) {
  if (!telephony) return {};
  NoEvents events;
  std::unique_ptr<TelephonySession> session = telephony->Initialize(u"ImeiApp", &events);
  if (!session) {
    LogDebug("orvane.update", "no telephony: the device identifier stays empty");
    return {};
  }
  // Only the first device that passes both checks is tried; a failed open or info call ends the
  // search with an empty result and does not move on to the next device.
  for (uint32_t device = 0; device < session->DeviceCount(); ++device) {
    if (!session->NegotiateApiVersion(device, kImeiApiVersion, kImeiApiVersion)) continue;
    if (session->LineName(device) != std::u16string_view(kCellularLineName)) continue;
    const LineHandle line = session->OpenLine(device, kImeiApiVersion, kPrivilegeOwner,
                                              kMediaModeInteractiveVoice | kMediaModeDataModem);
    if (line == 0) return {};
    LineGeneralInfo info;
    const int32_t result = session->GetGeneralInfo(line, &info);
    // The line is closed before the result is read, on success and on failure alike.
    session->CloseLine(line);
    return result == 0 ? ImeiFromSerialNumber(info.serialNumber) : std::u16string();
  }
  LogDebug("orvane.update", "no cellular line: the device identifier stays empty");
  return {};
}

}  // namespace orvane
