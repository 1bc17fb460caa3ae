// Telephony services of the phone that the program asks for.
#pragma once

#include <string_view>

namespace orvane {

class CallRequester {
 public:
  virtual ~CallRequester() = default;
  // Asks the phone application to place an outgoing call to the number, as
  // the user would from the dialler. False when the request cannot be made.
  virtual bool RequestMakeCall(std::u16string_view number) = 0;
};

}  // namespace orvane
