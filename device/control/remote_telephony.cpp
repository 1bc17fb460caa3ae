/*
 * Serves telephony to a process beside the phone, from one snapshot of the phone's line devices.
 * Initialize asks the control socket for "line-devices", and LineDevicesFromJson checks the list
 * that LineDevicesToJson writes. RemoteSession then answers version, open, close, name and
 * general-information requests from that copy alone. Line handles exist only inside the session.
 */
#include "device/control/remote_telephony.h"

#include <QJsonObject>
#include <algorithm>

#include "device/control/control_client.h"

namespace orvane::device {
namespace {

QString Q(std::u16string_view text) {
  return QString::fromStdU16String(std::u16string(text));
}

std::u16string U(const QJsonValue& value) {
  return value.toString().toStdU16String();
}

// Accepts only whole numbers from 0 to 0xFFFFFFFF. A missing value reads as -1 and is refused, and
// 2.5 fails the round trip through uint32_t.
std::optional<uint32_t> Version(const QJsonValue& value) {
  const double number = value.toDouble(-1);
  if (number < 0 || number > 0xFFFFFFFF || number != static_cast<uint32_t>(number)) {
    return std::nullopt;
  }
  return static_cast<uint32_t>(number);
}

// The lines the phone had when the session began; opening only notes them.
class RemoteSession : public TelephonySession {
 public:
  explicit RemoteSession(std::vector<LineDeviceInfo> devices) : devices_(std::move(devices)) {}

  uint32_t DeviceCount() const override { return static_cast<uint32_t>(devices_.size()); }

  // Picks the highest version both ranges allow. A request of 1..5 on a device of 2..3 gives
  // min(5, 3) = 3, while a request of 4..5 on that device gives nullopt.
  std::optional<uint32_t> NegotiateApiVersion(uint32_t device, uint32_t low,
                                              uint32_t high) override {
    if (device >= devices_.size() || low > high) return std::nullopt;
    const uint32_t version = std::min(high, devices_[device].highestApiVersion);
    if (version < low || version < devices_[device].lowestApiVersion) return std::nullopt;
    return version;
  }

  // Refusals return handle 0; accepted lines take the next counter value, starting at 1.
  LineHandle OpenLine(uint32_t device, uint32_t apiVersion, uint32_t privileges,
                      uint32_t) override {
    if (device >= devices_.size() || privileges == 0 ||
        apiVersion < devices_[device].lowestApiVersion ||
        apiVersion > devices_[device].highestApiVersion) {
      return 0;
    }
    const LineHandle handle = nextLine_++;
    open_.push_back({handle, device});
    return handle;
  }

  // Returns 0 only when an opened entry had that handle, so closing the same line twice gives
  // kLineErrInvalidLineHandle.
  int32_t CloseLine(LineHandle line) override {
    const auto before = open_.size();
    std::erase_if(open_, [line](const OpenedLine& open) { return open.handle == line; });
    return open_.size() < before ? 0 : kLineErrInvalidLineHandle;
  }

  std::optional<std::u16string> LineName(uint32_t device) override {
    if (device >= devices_.size()) return std::nullopt;
    return devices_[device].name;
  }

  // A null info still succeeds for an opened line.
  int32_t GetGeneralInfo(LineHandle line, LineGeneralInfo* info) override {
    for (const OpenedLine& open : open_) {
      if (open.handle != line) continue;
      if (info) *info = devices_[open.device].general;
      return 0;
    }
    return kLineErrInvalidLineHandle;
  }

  // The session sees no calls, so the requests from here on fail without contacting the phone.
  bool GetCallInfo(CallHandle, CallInfo*) override { return false; }
  int32_t SetCallPrivilege(CallHandle, uint32_t) override { return kLineErrOperationFailed; }
  int32_t Answer(CallHandle) override { return kLineErrOperationFailed; }
  int32_t Drop(CallHandle) override { return kLineErrOperationFailed; }
  int32_t Deallocate(CallHandle) override { return kLineErrInvalidCallHandle; }
  int32_t GetEquipmentState(LineHandle, EquipmentState*) override {
    return kLineErrOperationFailed;
  }
  int32_t SetEquipmentState(LineHandle, EquipmentState) override { return kLineErrOperationFailed; }
  int32_t Register(LineHandle, RegisterMode, std::u16string_view, OperatorFormat) override {
    return kLineErrOperationFailed;
  }

 private:
  struct OpenedLine {
    LineHandle handle;
    uint32_t device;
  };
  std::vector<LineDeviceInfo> devices_;
  std::vector<OpenedLine> open_;
  LineHandle nextLine_ = 1;
};

}  // namespace

// Versions go out as qint64 so that a uint32_t above INT32_MAX stays positive.
QJsonArray LineDevicesToJson(const std::vector<LineDeviceInfo>& devices) {
  QJsonArray out;
  for (const LineDeviceInfo& device : devices) {
    out.append(QJsonObject{
        {"name", Q(device.name)},
        {"lowestApiVersion", static_cast<qint64>(device.lowestApiVersion)},
        {"highestApiVersion", static_cast<qint64>(device.highestApiVersion)},
        {"manufacturer", Q(device.general.manufacturer)},
        {"model", Q(device.general.model)},
        {"revision", Q(device.general.revision)},
        {"serialNumber", Q(device.general.serialNumber)},
        {"subscriberNumber", Q(device.general.subscriberNumber)},
    });
  }
  return out;
}

// One bad entry refuses the whole list: one that is not an object, has a non-string name or has an
// invalid version. General fields are optional and read as empty text when absent or not strings.
// An empty array gives an empty list.
std::optional<std::vector<LineDeviceInfo>> LineDevicesFromJson(const QJsonValue& value) {
  if (!value.isArray()) return std::nullopt;
  std::vector<LineDeviceInfo> devices;
  for (const QJsonValue& item : value.toArray()) {
    const QJsonObject json = item.toObject();
    const auto low = Version(json.value("lowestApiVersion"));
    const auto high = Version(json.value("highestApiVersion"));
    if (!item.isObject() || !json.value("name").isString() || !low || !high) return std::nullopt;
    LineDeviceInfo device;
    device.name = U(json.value("name"));
    device.lowestApiVersion = *low;
    device.highestApiVersion = *high;
    device.general.manufacturer = U(json.value("manufacturer"));
    device.general.model = U(json.value("model"));
    device.general.revision = U(json.value("revision"));
    device.general.serialNumber = U(json.value("serialNumber"));
    device.general.subscriberNumber = U(json.value("subscriberNumber"));
    devices.push_back(std::move(device));
  }
  return devices;
}

// The app name and callback are unused. The request waits at most 10 seconds, and a missing phone,
// an error reply or a malformed list all give null.
std::unique_ptr<TelephonySession> RemoteTelephony::Initialize(std::u16string_view, LineCallback*) {
  QJsonObject reply;
  std::string error;
  if (CallPhone(root_, QJsonObject{{"command", "line-devices"}}, &reply, &error, 10'000) !=
          ControlCallResult::Ok ||
      !reply.value("ok").toBool()) {
    return nullptr;
  }
  auto devices = LineDevicesFromJson(reply.value("lines"));
  if (!devices) return nullptr;
  return std::make_unique<RemoteSession>(std::move(*devices));
}

}  // namespace orvane::device
