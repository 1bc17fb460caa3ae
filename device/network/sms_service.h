// The phone's SMS service: the text provider "Microsoft Text SMS Protocol"
// sends through the network, and every message, sent or not, lands in the
// outbox with its status. Sending needs service (radio on, registered) and
// a destination the network can dial.
#pragma once

#include "device/network/failure_switches.h"
#include "device/network/network.h"
#include "device/network/sms_outbox.h"
#include "platform/sms.h"

namespace orvane::device {

class SmsService : public Sms {
 public:
  SmsService(Network& network, SmsOutbox& outbox, const FailureSwitches& failures);
  std::unique_ptr<SmsSession> Open(std::u16string_view provider, uint32_t mode,
                                   int32_t* error) override;

 private:
  class Session;
  Network& network_;
  SmsOutbox& outbox_;
  const FailureSwitches& failures_;
};

}  // namespace orvane::device
