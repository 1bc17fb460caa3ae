// Switches that make operations of the live phone fail, so that a test or a
// person can walk the error paths of a program on a running phone (as
// oFono's phone simulator does). Each operation has its own switch:
//
//   Fail     the request is accepted and completes with an error (a
//            synchronous operation returns its error at once); nothing
//            changes on the phone.
//   NoReply  the request is accepted (an id is returned) and then lost: the
//            modem neither acts on it nor ever replies. For SMS sending the
//            message is accepted and stays pending in the outbox.
//
// Switches are read at the moment a request arrives, from any thread.
#pragma once

#include <array>
#include <atomic>
#include <optional>
#include <string_view>

namespace orvane::device {

enum class PhoneOperation : uint8_t {
  Answer,          // telephony Answer, radio Answer
  Drop,            // telephony Drop
  Hangup,          // radio Hangup
  EquipmentState,  // telephony SetEquipmentState
  Registration,    // telephony Register, radio Register/UnregisterFromNetwork
  Forwarding,      // radio Add/RemoveCallForwarding
  CallList,        // radio GetCallList
  SmsOpen,         // Sms::Open
  SmsSend,         // SmsSession::Send
  Leds,            // NotificationLeds::SetState
};
inline constexpr size_t kPhoneOperationCount = 10;

enum class FailureMode : uint8_t { None, Fail, NoReply };

// "answer", "drop", "hangup", "equipment-state", "registration",
// "forwarding", "call-list", "sms-open", "sms-send", "leds".
std::string_view PhoneOperationName(PhoneOperation op);
std::optional<PhoneOperation> PhoneOperationFromName(std::string_view name);
// "none", "fail", "no-reply".
std::string_view FailureModeName(FailureMode mode);
std::optional<FailureMode> FailureModeFromName(std::string_view name);
// False for NoReply on an operation that has no reply to hold back (opening
// SMS, the LEDs).
bool FailureModeApplies(PhoneOperation op, FailureMode mode);

class FailureSwitches {
 public:
  // False (and nothing changes) when the mode does not apply to the operation.
  bool Set(PhoneOperation op, FailureMode mode);
  FailureMode Mode(PhoneOperation op) const;
  void ClearAll();

 private:
  std::array<std::atomic<FailureMode>, kPhoneOperationCount> modes_{};
};

}  // namespace orvane::device
