// The program's own pictures of the built-in skins, drawn here for any
// scale: 106, the default skin's card (170 x 130 layout pixels, its corners
// in the key colour 252,24,0 that shapes the window), and 134, the compact
// skin's strip (240 x 105).
#pragma once

#include <optional>

#include "display/skin_environment.h"

namespace orvane {

std::optional<Bitmap> DrawBuiltInPicture(int id, int scale);

// DrawBuiltInPicture as the environment's source of built-in pictures.
BuiltInPictures DrawnBuiltInPictures();

}  // namespace orvane
