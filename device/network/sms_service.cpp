/*
 * Opens SMS sessions for one text provider and sends by recording each message in the outbox. Open
 * checks the provider, the mode bits and the open failure switch. Send picks a status and a result
 * from the address, then the send failure switch, then radio service, and stores the message
 * whatever the outcome. Only a message that is stored and accepted hands back its id.
 */
#include "device/network/sms_service.h"

#include "base/log.h"

namespace orvane::device {

class SmsService::Session : public SmsSession {
 public:
  Session(SmsService& service, uint32_t mode) : service_(service), mode_(mode) {}

  int32_t Send(const SmsAddress& destination, std::u16string_view text,
               const TextProviderData& /*provider*/, uint64_t* messageId) override {
    // A session opened for receive only cannot send.
    if (!(mode_ & kSmsModeSend)) return kSmsErrInvalidHandle;
    OutboxMessage message;
    message.utc = service_.network_.clock().NowUtc();
    message.recipient = destination.address;
    message.text = text;
    int32_t result = kSmsOk;
    // The first failing check decides: an undialable address wins over a failure switch, which
    // wins over no service.
    if (!IsDialableNumber(destination.address)) {
      message.status = "failed: invalid address";
      result = kSmsErrInvalidAddress;
    } else if (const FailureMode mode = service_.failures_.Mode(PhoneOperation::SmsSend);
               mode != FailureMode::None) {
      // NoReply reports success and leaves the message pending with an id; Fail records it as
      // refused.
      const bool lost = mode == FailureMode::NoReply;
      message.status = lost ? "pending" : "failed: refused by the network";
      result = lost ? kSmsOk : kSmsErrFailed;
    } else if (!service_.network_.Radio().InService()) {
      message.status = "failed: no service";
      result = kSmsErrNoService;
    } else {
      message.status = "sent";
    }
    const int64_t id = service_.outbox_.Add(message);
    // A store failure replaces any earlier result, even an invalid address.
    if (id == 0) {
      LogDebug("orvane.sms", "the outbox cannot be written");
      return kSmsErrStoreFailed;
    }
    if (result == kSmsOk && messageId) *messageId = static_cast<uint64_t>(id);
    return result;
  }

 private:
  SmsService& service_;
  const uint32_t mode_;
};

SmsService::SmsService(Network& network, SmsOutbox& outbox, const FailureSwitches& failures)
    : network_(network), outbox_(outbox), failures_(failures) {}

std::unique_ptr<SmsSession> SmsService::Open(std::u16string_view provider, uint32_t mode,
                                             int32_t* error) {
  int32_t result = kSmsOk;
  if (provider != kTextSmsProvider) {
    result = kSmsErrUnknownProvider;
  } else if (mode == 0 || (mode & ~(kSmsModeSend | kSmsModeReceive)) != 0) {
    result = kSmsErrInvalidArgument;
  } else if (failures_.Mode(PhoneOperation::SmsOpen) == FailureMode::Fail) {
    result = kSmsErrFailed;
  }
  if (error) *error = result;
  if (result != kSmsOk) return nullptr;
  return std::make_unique<Session>(*this, mode);
}

}  // namespace orvane::device
