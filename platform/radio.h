// The radio layer: the phone's modem one level below telephony. Every
// registered client hears the radio's notifications (a call ringing,
// connecting, ending, its caller's number) as early as the modem reports
// them, and can ask the modem directly to hang up, answer, transfer, list
// the calls, and change call forwarding and network registration.
//
// Requests return a command id (>= 0) at once, or a negative error; each
// accepted request completes later with a result callback carrying that id.
// Notifications and results are delivered to each client on a thread of the
// radio layer, one at a time, never while the radio layer holds a lock.
//
// On the simulated phone the radio is part of its network (device/); a
// backend over a real modem stack maps these onto its modem, call and
// forwarding (supplementary services) interfaces.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Notification codes, numbered as the phone numbers them.
enum class RadioNotificationCode : uint32_t {
  Ring = 0x00010001,
  Connect = 0x00010002,
  Disconnect = 0x00010003,
  CallStateChanged = 0x00010005,
  Dial = 0x0001000A,
  CallProgress = 0x0001000B,
  CallerId = 0x00080001,
};

// All notification classes, for Initialize().
inline constexpr uint32_t kRadioAllNotificationClasses = 0x00FF0000;

// Parameter-mask bits.
inline constexpr uint32_t kRadioParamCallType = 0x1;  // in Connect and CallProgress data
inline constexpr uint32_t kRadioParamAddress = 0x1;   // in CallerId data: address valid
inline constexpr uint32_t kRadioAddressParamType = 0x1;
inline constexpr uint32_t kRadioAddressParamNumPlan = 0x2;
inline constexpr uint32_t kRadioAddressParamAddress = 0x4;

inline constexpr uint32_t kRadioCallTypeVoice = 1;
inline constexpr uint32_t kRadioCallTypeData = 2;

// Address types and numbering plans.
inline constexpr uint32_t kRadioAddressTypeUnknown = 0;
inline constexpr uint32_t kRadioAddressTypeInternational = 1;
inline constexpr uint32_t kRadioAddressTypeNational = 2;
inline constexpr uint32_t kRadioNumPlanTelephone = 1;

// Forwarding reasons and information classes.
inline constexpr uint32_t kRadioForwardUnconditional = 1;
inline constexpr uint32_t kRadioForwardMobileBusy = 2;
inline constexpr uint32_t kRadioForwardNoReply = 3;
inline constexpr uint32_t kRadioForwardUnreachable = 4;
inline constexpr uint32_t kRadioInfoClassVoice = 1;

// Result codes of the result callback.
inline constexpr uint32_t kRadioResultOk = 0;
inline constexpr uint32_t kRadioResultNoCarrier = 1;
inline constexpr uint32_t kRadioResultError = 3;

// Negative errors of requests.
inline constexpr int32_t kRadioErrInvalidHandle = -1;
inline constexpr int32_t kRadioErrNotReady = -2;
inline constexpr int32_t kRadioErrInvalidArgument = -3;

struct RadioAddress {
  uint32_t params = 0;  // kRadioAddressParam... bits
  uint32_t type = kRadioAddressTypeUnknown;
  uint32_t numPlan = kRadioNumPlanTelephone;
  std::u16string address;
};

// Call states as the radio lists them.
enum class RadioCallStatus : uint32_t {
  Active = 0,
  OnHold = 1,
  Dialing = 2,
  Alerting = 3,
  Incoming = 4,
  Waiting = 5,
};

struct RadioCallInfo {
  uint32_t params = 0;  // kRadioParamCallType: type valid
  uint32_t callId = 0;
  RadioCallStatus status = RadioCallStatus::Active;
  uint32_t type = kRadioCallTypeVoice;
  bool incoming = false;
  RadioAddress address;
};

// One notification with the data its code carries: Connect and
// CallProgress carry `call` (type, status, address), CallerId carries
// `params` (kRadioParamAddress) and `address`; the others carry nothing
// beyond the code (call.callId where it is known). CallProgress comes for
// incoming calls too (status incoming or waiting), with the caller's address
// unless it is withheld; a withheld caller brings no CallerId.
struct RadioNotification {
  RadioNotificationCode code = RadioNotificationCode::Ring;
  uint32_t params = 0;
  RadioAddress address;
  RadioCallInfo call;
};

struct RadioForwardingSettings {
  uint32_t params = 0;  // 0x1 status, 0x2 information classes, 0x4 address valid
  uint32_t status = 1;  // 1 enabled
  uint32_t infoClasses = kRadioInfoClassVoice;
  RadioAddress address;
  uint32_t delaySeconds = 0;
};

class RadioClient {
 public:
  virtual ~RadioClient() = default;
  virtual void OnRadioNotification(const RadioNotification& notification) = 0;
  // result: kRadioResult...; calls: filled for a call-list request.
  virtual void OnRadioResult(uint32_t result, uint32_t commandId,
                             const std::vector<RadioCallInfo>& calls) = 0;
};

// One client's registration. Destroying it deregisters the client; no
// callback runs after the destructor returned.
class RadioSession {
 public:
  virtual ~RadioSession() = default;
  // Hangs up every call of the phone (a ringing call is rejected as busy).
  virtual int32_t Hangup() = 0;
  // Answers the ringing call.
  virtual int32_t Answer() = 0;
  // Sends the ringing call on to another number.
  virtual int32_t TransferCall(const RadioAddress& address) = 0;
  // The calls now; the result callback carries them.
  virtual int32_t GetCallList() = 0;
  virtual int32_t AddCallForwarding(uint32_t reason, const RadioForwardingSettings& settings) = 0;
  virtual int32_t RemoveCallForwarding(uint32_t reason, uint32_t infoClasses) = 0;
  // mode 1: automatic operator selection; operatorName for manual modes.
  virtual int32_t RegisterOnNetwork(uint32_t mode, std::u16string_view operatorName) = 0;
  virtual int32_t UnregisterFromNetwork() = 0;
};

class Radio {
 public:
  virtual ~Radio() = default;
  // Registers a client for the notification classes. Null when the radio
  // layer is not available.
  virtual std::unique_ptr<RadioSession> Initialize(uint32_t port, RadioClient* client,
                                                   uint32_t notificationClasses) = 0;
};

}  // namespace orvane
