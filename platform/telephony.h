// Telephony: the phone's voice lines and their calls, as a program sees them
// through the phone's telephony service.
//
// A program initialises a telephony session with a callback, opens the lines
// it wants (as owner, to answer and drop calls, and/or as monitor, to watch
// them) and from then on hears of every call on those lines: its state
// changes (offering, connected, disconnected, idle, ...) and changes of its
// information (the caller's number once the network delivers it, the
// connected number of an outgoing call, the count of owners). Requests that
// take time on the network (answer, drop, equipment state, registration)
// return a request id at once and complete later with a reply event
// carrying that id and the result.
//
// Each session's callback is called on a thread of the telephony service,
// one event at a time, in the order the events happened; never while the
// service holds a lock, so a callback may call back into the session. The
// thread that made a request may block waiting for its reply: replies are
// delivered all the same.
//
// On the simulated phone the calls come from its network (device/); a
// backend over a real modem stack maps these operations onto its call and
// modem objects (accept, hang up, power state, network registration).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

using LineHandle = uint32_t;
using CallHandle = uint32_t;

// Call states, numbered as the phone numbers them.
enum class CallState : uint32_t {
  Idle = 0x1,
  Offering = 0x2,
  Accepted = 0x4,
  DialTone = 0x8,
  Dialing = 0x10,
  RingBack = 0x20,
  Busy = 0x40,
  Connected = 0x100,
  Proceeding = 0x200,
  OnHold = 0x400,
  Disconnected = 0x4000,
};

// Bits of a call-information change.
inline constexpr uint32_t kCallInfoNumOwnersIncreased = 0x0800;
inline constexpr uint32_t kCallInfoNumOwnersDecreased = 0x1000;
inline constexpr uint32_t kCallInfoCallerId = 0x8000;
inline constexpr uint32_t kCallInfoConnectedId = 0x20000;

// Privileges of a line or call.
inline constexpr uint32_t kPrivilegeNone = 0x1;
inline constexpr uint32_t kPrivilegeMonitor = 0x2;
inline constexpr uint32_t kPrivilegeOwner = 0x4;

// Media modes.
inline constexpr uint32_t kMediaModeInteractiveVoice = 0x4;
inline constexpr uint32_t kMediaModeDataModem = 0x10;

// Why a call was disconnected (the detail of a Disconnected state).
enum class DisconnectMode : uint32_t {
  Normal = 0x1,  // the other side hung up, or the call ended as asked
  Unknown = 0x2,
  Reject = 0x4,  // refused by the other side
  PickUp = 0x8,
  Forwarded = 0x10,
  Busy = 0x20,
  NoAnswer = 0x40,  // the caller gave up
  BadAddress = 0x80,
  Unreachable = 0x100,
  Unavailable = 0x800,
};

// Equipment (radio power) states.
enum class EquipmentState : uint32_t {
  Unknown = 0,
  Minimum = 1,  // radio off
  RxOnly = 2,
  TxOnly = 3,
  NoRx = 4,
  Full = 5,  // radio on
};

// Network registration modes and operator formats.
enum class RegisterMode : uint32_t { Automatic = 1, Manual = 2, ManualAutomatic = 3 };
enum class OperatorFormat : uint32_t { None = 0, Long = 1, Short = 2, Numeric = 4 };

// Call origin.
enum class CallOrigin : uint32_t { Unknown = 0, Outbound = 1, Inbound = 2 };

// What a program can read about a call.
struct CallInfo {
  LineHandle line = 0;
  CallOrigin origin = CallOrigin::Unknown;
  uint32_t mediaMode = 0;
  uint32_t numOwners = 0;
  uint32_t numMonitors = 0;
  // Empty while the network has not delivered it, or when withheld. A
  // withheld caller still brings its kCallInfoCallerId change (with this
  // empty), so the change always tells that the network delivered all it will.
  std::u16string callerId;
  std::u16string callerName;
  // The number an outgoing call reached.
  std::u16string connectedId;
  CallState state = CallState::Idle;
};

// Events the callback receives.
enum class LineMessage : uint32_t {
  CallInfo = 1,   // param1: the changed bits (kCallInfo...)
  CallState = 2,  // param1: the new CallState, param2: its detail (DisconnectMode for
                  // Disconnected), param3: the program's privilege on a call it
                  // sees for the first time (0 otherwise)
  Reply = 12,     // param1: request id, param2: result (0 success, negative error);
                  // it follows the events of the change the request made
};

struct LineEvent {
  LineMessage message = LineMessage::CallInfo;
  LineHandle line = 0;
  CallHandle call = 0;
  uint32_t param1 = 0;
  uint32_t param2 = 0;
  uint32_t param3 = 0;
};

class LineCallback {
 public:
  virtual ~LineCallback() = default;
  virtual void OnLineEvent(const LineEvent& event) = 0;
};

// Negative results of telephony operations.
inline constexpr int32_t kLineErrInvalidCallHandle = -0x11;
inline constexpr int32_t kLineErrInvalidLineHandle = -0x2B;
inline constexpr int32_t kLineErrInvalidCallState = -0x1E;
inline constexpr int32_t kLineErrNotOwner = -0x47;
inline constexpr int32_t kLineErrOperationFailed = -0x48;
inline constexpr int32_t kLineErrResourceUnavailable = -0x4B;
inline constexpr int32_t kLineErrIncompatibleApiVersion = -0x0C;
inline constexpr int32_t kLineErrNoDevice = -0x30;
inline constexpr int32_t kLineErrInvalidParameter = -0x32;

// What a line device tells of itself: its name in the device capabilities,
// and the general information of its equipment (fields may be empty).
inline constexpr char16_t kCellularLineName[] = u"Cellular Line";

struct LineGeneralInfo {
  std::u16string manufacturer;
  std::u16string model;
  std::u16string revision;
  // The equipment's serial number: a phone's IMEI.
  std::u16string serialNumber;
  // The SIM's subscriber number (IMSI).
  std::u16string subscriberNumber;
};

// One program's use of telephony. Closing the session (destroying it)
// closes its lines; its callback is never called after the destructor
// returned.
class TelephonySession {
 public:
  virtual ~TelephonySession() = default;

  // Lines (devices) the phone has.
  virtual uint32_t DeviceCount() const = 0;
  // The highest version in [low, high] that the device supports; nullopt
  // when none.
  virtual std::optional<uint32_t> NegotiateApiVersion(uint32_t device, uint32_t low,
                                                      uint32_t high) = 0;
  // Opens a line with privileges (kPrivilegeMonitor | kPrivilegeOwner) for
  // the media modes. 0 when it cannot be opened.
  virtual LineHandle OpenLine(uint32_t device, uint32_t apiVersion, uint32_t privileges,
                              uint32_t mediaModes) = 0;
  virtual int32_t CloseLine(LineHandle line) = 0;
  // The device's line name (its capabilities); nullopt for no such device.
  virtual std::optional<std::u16string> LineName(uint32_t device) = 0;
  // The general information of an open line's equipment. 0 or a negative error.
  virtual int32_t GetGeneralInfo(LineHandle line, LineGeneralInfo* info) = 0;

  // Reads the call's information. False for a call this session does not
  // know (after Deallocate, or never seen).
  virtual bool GetCallInfo(CallHandle call, CallInfo* info) = 0;
  // Becomes owner (or only monitor) of a call. 0 or a negative error.
  virtual int32_t SetCallPrivilege(CallHandle call, uint32_t privilege) = 0;
  // Answers an offering call (needs owner privilege). A request id > 0, or
  // a negative error.
  virtual int32_t Answer(CallHandle call) = 0;
  // Ends a call in any state but idle: a ringing incoming call is rejected
  // (the network treats the phone as busy), a connected one hung up. A
  // request id > 0, or a negative error.
  virtual int32_t Drop(CallHandle call) = 0;
  // Forgets the call in this session; the handle is invalid afterwards.
  virtual int32_t Deallocate(CallHandle call) = 0;

  // Radio power of the line's device: state now. 0 or a negative error.
  virtual int32_t GetEquipmentState(LineHandle line, EquipmentState* state) = 0;
  // A request id > 0 (the reply comes when the radio reached the state), or
  // a negative error.
  virtual int32_t SetEquipmentState(LineHandle line, EquipmentState state) = 0;
  // Registers on the network: automatically, or manually on the operator
  // given in the format. A request id > 0, or a negative error.
  virtual int32_t Register(LineHandle line, RegisterMode mode, std::u16string_view oper,
                           OperatorFormat format) = 0;
};

class Telephony {
 public:
  virtual ~Telephony() = default;
  // Starts a session for the named program. Null when the phone's
  // telephony service is not available.
  virtual std::unique_ptr<TelephonySession> Initialize(std::u16string_view appName,
                                                       LineCallback* callback) = 0;
};

class CallRequester {
 public:
  virtual ~CallRequester() = default;
  // Asks the phone application to place an outgoing call to the number, as
  // the user would from the dialler. False when the request cannot be made.
  virtual bool RequestMakeCall(std::u16string_view number) = 0;
};

}  // namespace orvane
