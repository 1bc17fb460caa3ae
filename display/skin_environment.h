// What skins need of the phone: its files and picture decoder, the clock
// (for the random choice), the window system and shell (to size, place and
// shape windows), the platform version, the screen and the program folder.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace orvane {

// The program's own pictures, by resource identifier (106: the default
// skin's background, 134: the compact skin's), drawn for a scale (device
// pixels per layout pixel). Nullopt for an unknown identifier.
using BuiltInPictures = std::function<std::optional<Bitmap>(int id, int scale)>;

inline constexpr int kDefaultSkinPicture = 106;
inline constexpr int kCompactSkinPicture = 134;

struct SkinEnvironment {
  FileSystem* files = nullptr;
  Imaging* imaging = nullptr;
  const Clock* clock = nullptr;
  // Null where no window is placed or shaped (a skin only read or drawn).
  WindowSystem* windows = nullptr;
  ShellUi* shell = nullptr;
  // The phone's sound settings (a skin's button silences the ring); may be null.
  Registry* registry = nullptr;
  OsVersion os;
  // The screen in device pixels.
  ScreenSize screen;
  int pixelsPerInch = 96;
  // With its trailing backslash.
  std::u16string programFolder;
  BuiltInPictures builtInPictures;

  // Device pixels per layout pixel: 1 at 96 pixels per inch, 2 at 192.
  int Scale() const { return pixelsPerInch >= 192 ? pixelsPerInch / 96 : 1; }
  bool Platform5OrLater() const { return IsPlatform5OrLater(os); }
  // programFolder + "skins\".
  std::u16string SkinsFolder() const { return programFolder + u"skins\\"; }
};

// The environment of the phone's services; the screen and its pixels per
// inch come from the window system when there is one, else from the
// device's screen size (96 pixels per inch per 240 pixels of the narrower side).
SkinEnvironment MakeSkinEnvironment(const Platform& platform, std::u16string programFolder,
                                    BuiltInPictures builtInPictures);

}  // namespace orvane
