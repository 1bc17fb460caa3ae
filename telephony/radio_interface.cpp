/*
 * Wraps a single radio session. Initialize registers this object as the client and publishes the
 * session in live_, which every operation and callback reads. Deinitialize clears live_ before
 * ending the session. Notifications update the small call state and ring tick before reaching the
 * listener. The call list is requested with at most one request pending, and the matching result
 * frees that slot.
 */
#include "telephony/radio_interface.h"

#include "base/log.h"
#include "base/text.h"

namespace orvane {
namespace {

constexpr char kRadioLog[] = "orvane.radio";
constexpr uint32_t kCallListPollMs = 2000;

RadioAddress TelephoneAddress(std::u16string_view number, uint32_t type) {
  RadioAddress address;
  // Type, numbering plan and number are all marked present. Transfers use the national type;
  // forwarding uses the unknown type.
  address.params = kRadioAddressParamType | kRadioAddressParamNumPlan | kRadioAddressParamAddress;
  address.type = type;
  address.numPlan = kRadioNumPlanTelephone;
  address.address = number;
  return address;
}

// The address text of a notification, when the notification says it holds one.
bool HasAddress(uint32_t params, uint32_t paramBit, const RadioAddress& address) {
  // True only when the notification's parameter bit is set, the address marks its text present,
  // and the text is non-empty.
  return (params & paramBit) && (address.params & kRadioAddressParamAddress) &&
         !address.address.empty();
}

}  // namespace

RadioInterface::~RadioInterface() {
  Deinitialize();
}

bool RadioInterface::Initialize(RadioListener* listener) {
  listener_ = listener;
  // Resets the state, so a second Initialize starts from no ring and no pending request.
  hangUpIssued_ = false;
  ringTick_ = 0;
  pendingRequest_ = 0;
  if (!radio_) return false;
  session_ = radio_->Initialize(1, this, kRadioAllNotificationClasses);
  if (!session_) LogDebug(kRadioLog, "the radio layer refused the registration");
  // If registration fails, live_ stays null and every operation returns false.
  live_ = session_.get();
  return session_ != nullptr;
}

bool RadioInterface::Deinitialize() {
  if (!session_) return false;
  // Callbacks read only live_; the session's end waits for one under way.
  live_ = nullptr;
  session_.reset();
  return true;
}

bool RadioInterface::HangUp() {
  RadioSession* session = live_;
  if (!session || session->Hangup() < 0) return false;
  // Set only after the radio accepted the hang-up; the next Disconnect reads the flag and clears
  // it.
  hangUpIssued_ = true;
  return true;
}

bool RadioInterface::Answer() {
  RadioSession* session = live_;
  return session && session->Answer() >= 0;
}

bool RadioInterface::TransferCall(std::u16string_view number) {
  RadioSession* session = live_;
  return session && session->TransferCall(TelephoneAddress(number, kRadioAddressTypeNational)) >= 0;
}

bool RadioInterface::UnregisterFromNetwork() {
  RadioSession* session = live_;
  return session && session->UnregisterFromNetwork() >= 0;
}

bool RadioInterface::RegisterOnNetwork() {
  RadioSession* session = live_;
  return session && session->RegisterOnNetwork(1, {}) >= 0;
}

bool RadioInterface::PollCallList() {
  const uint32_t tick = ringTick_;
  // A tick of 0 means no ring. Example: a ring at tick 10000 and a poll at 12001 give 2001 > 2000,
  // so the list is requested and the tick moves to 12001. The unsigned difference also holds
  // across a tick wraparound.
  if (tick != 0 && callState_ == RadioCallState::Ringing &&
      clock_.TickCount() - tick > kCallListPollMs) {
    RequestCallList();
    ringTick_ = clock_.TickCount();
  }
  return true;
}

bool RadioInterface::RequestCallList() {
  RadioSession* session = live_;
  // A refused request leaves pendingRequest_ at 0, so the next poll can try again.
  if (!session || pendingRequest_ != 0) return false;
  const int32_t id = session->GetCallList();
  if (id < 0) return false;
  pendingRequest_ = static_cast<uint32_t>(id);
  return true;
}

bool RadioInterface::SetBusyForwarding(std::u16string_view number) {
  RadioSession* session = live_;
  if (!session) return false;
  RadioForwardingSettings settings;
  settings.params = 0x7;
  settings.status = 1;
  settings.infoClasses = kRadioInfoClassVoice;
  settings.address = TelephoneAddress(number, kRadioAddressTypeUnknown);
  // The earlier forwarding is removed first and its result ignored, so the add replaces any
  // earlier forwarding.
  session->RemoveCallForwarding(kRadioForwardMobileBusy, kRadioInfoClassVoice);
  const int32_t result = session->AddCallForwarding(kRadioForwardMobileBusy, settings);
  if (result < 0) LogDebug(kRadioLog, "busy forwarding to " + ToUtf8(number) + " was refused");
  return result >= 0;
}

bool RadioInterface::RemoveBusyForwarding() {
  RadioSession* session = live_;
  return session &&
         session->RemoveCallForwarding(kRadioForwardMobileBusy, kRadioInfoClassVoice) >= 0;
}

void RadioInterface::OnRadioNotification(const RadioNotification& n) {
  switch (n.code) {
    case RadioNotificationCode::Ring:
      callState_ = RadioCallState::Ringing;
      ringTick_ = clock_.TickCount();
      if (listener_) listener_->OnRing();
      return;
    case RadioNotificationCode::Connect:
      // Only reports that carry the call type and name a voice call change the state.
      if (!(n.call.params & kRadioParamCallType) || n.call.type != kRadioCallTypeVoice) return;
      ringTick_ = 0;
      // A connect after a ring means the incoming call was answered. Otherwise the call is
      // outgoing, and ConnectedWithoutRing then keeps caller-ID and progress numbers from reaching
      // the listener.
      if (callState_ == RadioCallState::Ringing) {
        callState_ = RadioCallState::ConnectedAfterRing;
        if (listener_) listener_->OnConnect();
      } else {
        callState_ = RadioCallState::ConnectedWithoutRing;
      }
      return;
    case RadioNotificationCode::Disconnect: {
      callState_ = RadioCallState::Idle;
      ringTick_ = 0;
      // Reports whether this program's hang-up caused the disconnect, and clears the flag for the
      // next call.
      const bool issued = hangUpIssued_.exchange(false);
      if (listener_) listener_->OnDisconnect(issued);
      return;
    }
    case RadioNotificationCode::CallStateChanged:
      RequestCallList();
      return;
    case RadioNotificationCode::Dial:
      if (listener_) listener_->OnDial();
      return;
    case RadioNotificationCode::CallProgress:
      if (callState_ != RadioCallState::ConnectedWithoutRing &&
          HasAddress(n.call.params, kRadioParamCallType, n.call.address) && listener_) {
        listener_->OnCallProgress(n.call.address.address);
      }
      return;
    case RadioNotificationCode::CallerId:
      if (callState_ != RadioCallState::ConnectedWithoutRing &&
          HasAddress(n.params, kRadioParamAddress, n.address) && listener_) {
        listener_->OnCallerId(n.address.address);
      }
      return;
  }
}

void RadioInterface::OnRadioResult(uint32_t result, uint32_t commandId,
                                   const std::vector<RadioCallInfo>&) {
  // Only a non-error result for the pending ID frees the slot; an error result leaves it set.
  if (result != kRadioResultError && commandId == pendingRequest_) pendingRequest_ = 0;
}

}  // namespace orvane
