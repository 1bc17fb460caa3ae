// What a library loaded into a program of the phone finds of the phone's
// object model: its contact store (with the phone's own contact editor)
// and its clipboard. The process that shows the phone exports the function
// named kPhoneComponentsSymbol; a library looks it up at run time in the
// process that loaded it, as the phone's libraries find the object model.
#pragma once

#include "platform/clipboard.h"
#include "platform/contact_store.h"

namespace orvane {

struct PhoneComponents {
  ContactStore* contacts = nullptr;
  Clipboard* clipboard = nullptr;
};

inline constexpr char kPhoneComponentsSymbol[] = "OrvanePhoneComponents";
// The exported function: the components of the phone shown by this process,
// or null when it shows none.
using PhoneComponentsFunction = const PhoneComponents* (*)();

}  // namespace orvane
