// Choosing and loading a window's skin: a skin file, the random choice
// among the installed skins, or one of the three built-in skins; placing,
// sizing and shaping the window for it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "display/skin.h"

namespace orvane {

// The name that chooses a random skin, and the standard built-in skin.
inline constexpr char16_t kRandomSkinName[] = u"*";
inline constexpr char16_t kStandardSkinName[] = u"|";
// The standard skin's texts: light, on the phone's dark call screen.
inline constexpr Colour kStandardSkinTextColour = Rgb(255, 255, 255);

// A window's size in layout pixels is at most this; a larger one is no
// window of a phone's screen.
inline constexpr int32_t kSkinWindowMaxSide = 1024;

enum class BuiltInSkin {
  Default,   // popups: the small card of picture 106, shaped by its picture
  Standard,  // popups, name "|": an overlay of text and photo over the phone's call screen
  Compact,   // the area lookup window: picture 134
};

// Chooses and loads a skin: name is a skin file's full path, "*" (random),
// "|" (standard) or empty (default); nullopt repeats the last choice. shape
// says whether the window's region may be set; forPopup chooses the
// default rather than the compact built-in skin as the fallback. Never
// fails: a skin that cannot be loaded gives a built-in skin.
void SelectSkin(Skin& skin, std::optional<std::u16string_view> name, bool shape, bool forPopup);

// Reads the skin file named by the skin's name, with its pictures; false
// (with the reason logged) when it cannot be used: no name, a file outside
// the program's "skins\" folder, a file that cannot be read, or no
// background picture for a skin that needs one.
bool LoadSkinFile(Skin& skin, bool shape);

// Fills the skin with a built-in skin (see BuiltInSkin).
void UseBuiltInSkin(Skin& skin, bool forPopup, bool standard);
void UseBuiltInSkin(Skin& skin, BuiltInSkin which);

// Makes sure a background picture exists where the skin needs one: the
// built-in picture for the default skin (empty name); for an overlay skin
// before platform 5.0 an empty picture of the window's size, to hold a copy
// of the screen; else the picture beside the skin file ("gif", "jpg",
// "bmp" in this order). False when none can be loaded.
bool LoadSkinBackground(Skin& skin);

// Sizes and places the window, and sets the shell's full-screen state: a
// full-screen skin asks the shell to hide the task bar, the input-panel
// button and the start icon and returns whether the shell agreed; any other
// skin shows the task bar and the start icon again and returns true.
bool ApplyScreenMode(Skin& skin);

// Releases the background, the button pictures and the window region the
// skin holds.
void FreeSkin(Skin& skin);

}  // namespace orvane
