// The value kinds of a skin file: integers, colours, rectangles and file
// names, each parsed from the text after a key's "=". Nullopt means
// invalid: the caller leaves its field as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "display/skin.h"

namespace orvane {

// At most 10 characters, all digits except an optional leading "-"; empty
// reads as 0. Values beyond 32 bits saturate.
std::optional<int32_t> ParseSkinInteger(std::u16string_view value);

// "%d,%d,%d": red, green and blue, each 0 to 255. As the C runtime's
// scanner reads them: white space may precede a number, text after the
// third is ignored.
std::optional<Colour> ParseSkinColour(std::u16string_view value);

// "%d,%d,%d,%d": left, top, right, bottom with right >= left and bottom >=
// top, each within +-kSkinCoordinateLimit (a larger one is no place on a
// phone's screen).
inline constexpr int32_t kSkinCoordinateLimit = 4096;
std::optional<Rect> ParseSkinRect(std::u16string_view value);

// A picture's name relative to the skin file's folder: sub-folders are
// allowed, but no name that leaves the folder (a ".." part, a leading
// backslash or slash, a drive or device colon), no "/" (the phone knows
// only "\"), no wildcards and no control characters. Nullopt otherwise.
std::optional<std::u16string> SkinRelativeFileName(std::u16string_view value);

}  // namespace orvane
