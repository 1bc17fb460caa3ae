// Where a photo of w x h pixels is drawn in a skin's photo rectangle: kept
// at its size when it fits, else shrunk keeping its proportions until it
// fits, and centred (integer halves, cut toward zero).
#pragma once

#include "platform/window_system.h"

namespace orvane {

Rect FitPhoto(int width, int height, const Rect& box);

}  // namespace orvane
