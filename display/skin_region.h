// The shapes a skin gives its window, as data: regions made of rectangles
// in window device pixels.
#pragma once

#include "display/skin.h"

namespace orvane {

// The visible elements of an overlay skin: the rectangles of the shown
// number text, description text, number label, description label and
// photo, in this order, within the window's bounds. The rest of the window
// shows the screen beneath.
Region VisibleElementsRegion(const Skin& skin);

// The pixels of the picture whose colour differs from its top-left
// pixel's: one rectangle per horizontal run, with runs of the same columns
// on consecutive rows joined into one rectangle (the same union with fewer
// rectangles). Empty for an empty picture.
Region PictureRegion(const Bitmap& picture);

}  // namespace orvane
