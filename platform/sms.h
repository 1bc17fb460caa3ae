// The phone's SMS service: a program opens it for a message provider, sends
// text messages through it and closes it. Sent messages leave through the
// phone's radio; the phone keeps each in its outbox with its recipient,
// text, time and status.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace orvane {

// The provider of plain text messages.
inline constexpr char16_t kTextSmsProvider[] = u"Microsoft Text SMS Protocol";

inline constexpr uint32_t kSmsModeReceive = 1;
inline constexpr uint32_t kSmsModeSend = 2;

// Address types of a destination.
inline constexpr uint32_t kSmsAddressTypeUnknown = 0;
inline constexpr uint32_t kSmsAddressTypeInternational = 1;
inline constexpr uint32_t kSmsAddressTypeNational = 2;

struct SmsAddress {
  uint32_t type = kSmsAddressTypeUnknown;
  std::u16string address;
};

// The text provider's options (12 bytes on the phone).
struct TextProviderData {
  uint32_t messageOptions = 0;
  uint32_t messageClass = 1;
  uint32_t replaceOption = 0;
};

// Results: 0 success, negative errors.
inline constexpr int32_t kSmsOk = 0;
inline constexpr int32_t kSmsErrUnknownProvider = -1;
inline constexpr int32_t kSmsErrInvalidAddress = -2;
inline constexpr int32_t kSmsErrNoService = -3;  // radio off or not registered
inline constexpr int32_t kSmsErrInvalidHandle = -4;
inline constexpr int32_t kSmsErrStoreFailed = -5;
inline constexpr int32_t kSmsErrFailed = -6;           // the network refused the message
inline constexpr int32_t kSmsErrInvalidArgument = -7;  // a mode or text the service does not take

class SmsSession {
 public:
  virtual ~SmsSession() = default;
  // Sends the text (UTF-16, line breaks kept) to the address. On success
  // *messageId (when given) receives the message's id in the outbox. A
  // message that cannot be sent (bad address, no service, refused) is kept
  // in the outbox with the reason, and its error returned. A session opened
  // for receiving only cannot send (kSmsErrInvalidHandle).
  virtual int32_t Send(const SmsAddress& destination, std::u16string_view text,
                       const TextProviderData& provider, uint64_t* messageId) = 0;
};

class Sms {
 public:
  virtual ~Sms() = default;
  // Opens the service for the provider in a mode (kSmsModeSend and/or
  // kSmsModeReceive); null with *error set when it cannot be opened (an
  // unknown provider, a mode of neither). Destroying the session closes it.
  virtual std::unique_ptr<SmsSession> Open(std::u16string_view provider, uint32_t mode,
                                           int32_t* error) = 0;
};

}  // namespace orvane
