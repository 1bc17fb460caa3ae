// The tray icon's pictures: the program's symbol in the colour of the phone
// mode, or of a rejected call.
#pragma once

#include <cstdint>

#include "platform/imaging.h"

namespace orvane {

// The strip's images: 0 the normal symbol (and the profiles' symbols from
// 5 on), 1 all silent, 2 reject all, 3 flight, 4 a call was rejected.
inline constexpr int kTrayAllSilent = 1;
inline constexpr int kTrayRejectAll = 2;
inline constexpr int kTrayFlight = 3;
inline constexpr int kTrayRejected = 4;

// A 16 x 16 picture (0xAARRGGBB) of the image.
Bitmap TrayPicture(int image);

}  // namespace orvane
