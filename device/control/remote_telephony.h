// Telephony for a program that runs beside the phone's process (the update
// program): its sessions read the phone's line devices (names, versions,
// the equipment's general information) through the control socket. Calls
// and the radio stay with the process that shows the phone: a session here
// sees no calls, and the requests that act on calls or the radio fail with
// kLineErrOperationFailed.
#pragma once

#include <QJsonArray>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/telephony.h"

namespace orvane::device {

// A line device as the phone describes it to other processes.
struct LineDeviceInfo {
  std::u16string name;
  uint32_t lowestApiVersion = 0;
  uint32_t highestApiVersion = 0;
  LineGeneralInfo general;
};

// The control socket's form of the list ("line-devices") and back; nullopt
// for anything that is not such a list.
QJsonArray LineDevicesToJson(const std::vector<LineDeviceInfo>& devices);
std::optional<std::vector<LineDeviceInfo>> LineDevicesFromJson(const QJsonValue& value);

class RemoteTelephony : public Telephony {
 public:
  explicit RemoteTelephony(std::filesystem::path root) : root_(std::move(root)) {}
  // Null when no phone runs in the device folder or it does not answer.
  std::unique_ptr<TelephonySession> Initialize(std::u16string_view appName,
                                               LineCallback* callback) override;

 private:
  std::filesystem::path root_;
};

}  // namespace orvane::device
