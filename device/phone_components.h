// The object model of the phone this process shows, for the libraries it
// loads (see platform/phone_components.h): the live phone registers its
// components while it runs; the exported OrvanePhoneComponents() hands
// them out.
#pragma once

#include "platform/phone_components.h"

namespace orvane::device {

// Makes the components those of this process (null withdraws them). The
// components live until they are withdrawn.
void RegisterPhoneComponents(const PhoneComponents* components);

}  // namespace orvane::device

extern "C" const orvane::PhoneComponents* OrvanePhoneComponents();
