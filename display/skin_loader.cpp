/*
 * Turns a skin name into a loaded skin. SelectSkin chooses between a random pick from the skin
 * list, the standard built-in skin, and a skin file, falling back to the default or compact
 * built-in skin. LoadSkinFile reads the file's keys through KeyReader in a fixed order, loads the
 * button and background pictures, and shapes the window, while UseBuiltInSkin fills in fixed
 * values instead. FreeSkin drops the pictures and region before each reload. LoadSkinFile,
 * LoadSkinBackground, UseBuiltInSkin and FreeSkin all bump the revision through Touch.
 */
#include "display/skin_loader.h"

#include <cstdlib>
#include <optional>

#include "base/log.h"
#include "base/text.h"
#include "display/display_log.h"
#include "display/skin_file.h"
#include "display/skin_pictures.h"
#include "display/skin_region.h"
#include "display/skin_values.h"

namespace orvane {
namespace {

constexpr uint32_t kWhitePixel = 0xFFFFFFFF;
// Shell full-screen requests: hide the task bar, the input-panel button and
// the start icon (0x2A); show the task bar and the start icon (0x11).
constexpr uint32_t kFullScreenHideAll =
    kFullScreenHideTaskBar | kFullScreenHideSipButton | kFullScreenHideStartIcon;
constexpr uint32_t kFullScreenShowTaskBarAndStart =
    kFullScreenShowTaskBar | kFullScreenShowStartIcon;
static_assert(kFullScreenHideAll == 0x2A && kFullScreenShowTaskBarAndStart == 0x11);
// The transparent colour of the default and standard built-in skins.
constexpr Colour kBuiltInKeyColour = Rgb(252, 24, 0);

// The keys of a skin file, in the order they are read, with what an absent
// key gives.
struct RectKey {
  const char16_t* key;
  // A pointer to member lets one table row write its Rect field into whichever skin is being read.
  Rect Skin::*field;
  Rect whenAbsent;
};
// Each whenAbsent value equals the Skin member's initialiser, so a key missing from a file
// restores the fresh-skin value rather than keeping the previous skin's.
constexpr RectKey kRectKeys[] = {
    {u"NumTextRect", &Skin::numTextRect, {75, 24, 164, 41}},
    {u"DesTextRect", &Skin::desTextRect, {40, 42, 140, 72}},
    {u"DesLabelRect", &Skin::desLabelRect, {}},
    {u"NumLableRect", &Skin::numLabelRect, {}},
    {u"PhotoRect", &Skin::photoRect, {8, 24, 68, 84}},
};

struct IntegerKey {
  const char16_t* key;
  int32_t Skin::*field;
  int32_t whenAbsent;
};
constexpr IntegerKey kIntegerKeys[] = {
    {u"ShowPhoto", &Skin::showPhoto, 0},
    {u"FontSize", &Skin::fontSize1, 9},
    {u"FontStyle", &Skin::fontStyle1, 0},
    {u"FontSize2", &Skin::fontSize2, 9},
    {u"FontStyle2", &Skin::fontStyle2, 0},
    {u"ShowNumberLabel", &Skin::showNumberLabel, 0},
    {u"ShowDescriptionLabel", &Skin::showDescriptionLabel, 0},
    {u"ShowNumber", &Skin::showNumber, 1},
    {u"ShowDescription", &Skin::showDescription, 1},
    {u"Permeate", &Skin::permeate, 0},
};

// Absent window keys leave the field as it was.
struct WindowKey {
  const char16_t* key;
  int32_t Skin::*field;
  bool position;  // a negative position becomes 0; a size must not be negative
};
constexpr WindowKey kWindowKeys[] = {
    {u"DialogLeft", &Skin::dialogLeft, true},
    {u"DialogTop", &Skin::dialogTop, true},
    {u"DialogHeight", &Skin::dialogHeight, false},
    {u"DialogWidth", &Skin::dialogWidth, false},
};

struct ColourKey {
  const char16_t* key;
  Colour Skin::*field;
};
constexpr ColourKey kColourKeys[] = {
    {u"NumColor", &Skin::numColor},
    {u"DesColor", &Skin::desColor},
    {u"LabelColor", &Skin::labelColor},
};

// Reads the values of one skin file into a skin, logging what it cannot use.
class KeyReader {
 public:
  KeyReader(const SkinFile& file, Skin& skin) : file_(file), skin_(skin) {}

  std::optional<std::u16string_view> Value(std::u16string_view key) const {
    return file_.Value(key);
  }

  void Read(const RectKey& k) { Read(k.key, skin_.*k.field, k.whenAbsent, ParseSkinRect); }
  void Read(const IntegerKey& k) { Read(k.key, skin_.*k.field, k.whenAbsent, ParseSkinInteger); }
  // Colours have no table default: an absent colour key resets the field to 0.
  void Read(const ColourKey& k) { Read(k.key, skin_.*k.field, Colour{0}, ParseSkinColour); }

  void Read(const WindowKey& k) {
    const auto value = file_.Value(k.key);
    if (!value) return;
    std::optional<int32_t> number = ParseSkinInteger(*value);
    if (number && k.position) {
      // A negative position becomes 0 before the limit check; for example, -5 becomes 0. A size is
      // invalid when negative or above kSkinWindowMaxSide.
      number = std::max(*number, 0);
      if (*number > kSkinCoordinateLimit) number.reset();
    } else if (number && (*number < 0 || *number > kSkinWindowMaxSide)) {
      number.reset();
    }
    // An unparsable or out-of-range value is logged, and the field keeps its earlier value, which
    // may be the previous skin's.
    if (!number) return Invalid(k.key, *value);
    skin_.*k.field = *number;
  }

  // The rectangle of a key, or 0,0,0,0 when absent; nullopt when invalid.
  std::optional<Rect> RectOrEmpty(std::u16string_view key) {
    const auto value = file_.Value(key);
    // An absent key gives an empty rectangle, so a missing button position clears the old one;
    // only an invalid value leaves it unchanged.
    if (!value) return Rect{};
    auto rect = ParseSkinRect(*value);
    if (!rect) Invalid(key, *value);
    return rect;
  }

  void Invalid(std::u16string_view key, std::u16string_view value) const {
    LogDebug(kDisplayLog, "skin " + ToUtf8(skin_.name) + ": " + ToUtf8(key) + "=" + ToUtf8(value) +
                              " is not valid; the value stays as it was");
  }

 private:
  template <typename T, typename Parse>
  void Read(std::u16string_view key, T& field, T whenAbsent, Parse parse) {
    const auto value = file_.Value(key);
    // An absent key writes the default, while an invalid value is logged and leaves the field
    // unchanged.
    if (!value) {
      field = whenAbsent;
      return;
    }
    if (const auto parsed = parse(*value)) {
      field = static_cast<T>(*parsed);
    } else {
      Invalid(key, *value);
    }
  }

  const SkinFile& file_;
  Skin& skin_;
};

void SetWindowRegion(Skin& skin, std::optional<Region> region) {
  // The skin keeps its own copy of the region. The window receives the moved parameter only when
  // there is both a window and a window system.
  skin.region = region;
  if (skin.window != kNoWindow && skin.environment().windows) {
    skin.environment().windows->SetRegion(skin.window, std::move(region), true);
  }
}

// The skin file lies in the program's "skins\" folder (or below it).
bool IsInSkinsFolder(const Skin& skin) {
  const std::u16string folder = skin.environment().SkinsFolder();
  const std::u16string_view name = skin.name;
  // The name must be longer than the folder, start with the folder regardless of case, and have a
  // remainder that SkinRelativeFileName accepts. The folder path alone fails.
  return name.size() > folder.size() && EqualsIgnoreCase(name.substr(0, folder.size()), folder) &&
         SkinRelativeFileName(name.substr(folder.size())).has_value();
}

void LoadButtons(Skin& skin, KeyReader& keys) {
  // Button pictures are looked up in the folder of the skin file itself.
  const std::u16string_view folder = FolderOf(skin.name);
  for (int i = 1; i <= kSkinButtons; ++i) {
    // A button whose flag is not in permeate keeps its earlier rectangle; LoadSkinFile has already
    // cleared its picture through FreeSkin.
    if (!skin.HasButton(i)) continue;
    const std::u16string srcKey = Format(u"ButtonSrc%d", i);
    if (const auto src = keys.Value(srcKey)) {
      const auto relative = SkinRelativeFileName(*src);
      // A source that is rejected is logged and loads no picture, but the button's position is
      // still read below.
      if (!relative) {
        LogDebug(kDisplayLog,
                 "skin " + ToUtf8(skin.name) + ": " + ToUtf8(srcKey) + "=" + ToUtf8(*src) +
                     " names no picture of the skin's folder; the button has no picture");
      } else {
        skin.buttonPictures[i - 1] = LoadSkinPicture(
            skin.environment(), std::u16string(folder) + *relative, PictureLoader::Shell);
        if (!skin.buttonPictures[i - 1]) {
          LogDebug(kDisplayLog, "skin " + ToUtf8(skin.name) + ": the picture of button " +
                                    std::to_string(i) + " cannot be loaded");
        }
      }
    }
    if (const auto rect = keys.RectOrEmpty(Format(u"ButtonPos%d", i))) {
      skin.buttonRects[i - 1] = *rect;
    }
  }
}

void SetFonts(Skin& skin) {
  const int ppi = skin.environment().pixelsPerInch;
  skin.font1 = MakeSkinFont(skin.fontSize1, skin.fontStyle1, ppi);
  skin.font2 = MakeSkinFont(skin.fontSize2, skin.fontStyle2, ppi);
  for (int32_t size : {skin.fontSize1, skin.fontSize2}) {
    // This repeats MakeSkinFont's height computation only to log the clamp. For example, 100
    // points at 192 pixels per inch gives 266 pixels, which is above 160.
    if (std::abs(int64_t{size}) * ppi / 72 > kSkinFontMaxPixels) {
      LogDebug(kDisplayLog, "skin " + ToUtf8(skin.name) + ": a font of " + std::to_string(size) +
                                " points is larger than a caller text can be; drawn " +
                                std::to_string(kSkinFontMaxPixels) + " pixels high");
    }
  }
}

std::optional<Bitmap> BuiltInPicture(const Skin& skin, int id) {
  const auto& pictures = skin.environment().builtInPictures;
  // Without a picture source, or for an unknown identifier, the result is nullopt; it is logged
  // and callers store it as it is.
  auto picture = pictures ? pictures(id, skin.scale()) : std::nullopt;
  if (!picture) LogDebug(kDisplayLog, "no built-in picture " + std::to_string(id));
  return picture;
}

}  // namespace

void SelectSkin(Skin& skin, std::optional<std::u16string_view> name, bool shape, bool forPopup) {
  if (name) {
    // Choosing the same name with the same shape request only makes sure a background is loaded.
    // While shapeApplied is false, a shaped request always goes on to reload.
    if (*name == skin.name && shape == skin.shapeApplied) {
      LoadSkinBackground(skin);
      return;
    }
    skin.name = *name;
  } else {
    if (skin.name.empty() && shape == skin.shapeApplied) {
      LoadSkinBackground(skin);
      return;
    }
    skin.name.clear();
  }

  // Any name starting with the random marker counts as random. The tick count divided by 100 (for
  // example, 12345 gives 123) picks list entry 123 % size. With no list, an odd value picks the
  // standard skin and an even one falls through to the default or compact skin, as does a picked
  // file that fails to load.
  if (StartsWith(skin.name, kRandomSkinName)) {
    const uint32_t tenths =
        skin.environment().clock ? skin.environment().clock->TickCount() / 100 : 0;
    if (skin.skinList && !skin.skinList->empty()) {
      skin.name = (*skin.skinList)[tenths % skin.skinList->size()];
      if (LoadSkinFile(skin, shape)) return;
    } else if (tenths % 2 == 1) {
      skin.name = kStandardSkinName;
      UseBuiltInSkin(skin, BuiltInSkin::Standard);
      return;
    }
  } else if (StartsWith(skin.name, kStandardSkinName)) {
    UseBuiltInSkin(skin, BuiltInSkin::Standard);
    return;
  } else if (!skin.name.empty()) {
    if (LoadSkinFile(skin, shape)) return;
    LogDebug(kDisplayLog,
             "the skin " + ToUtf8(skin.name) + " cannot be used; a built-in skin is shown");
  }
  // Every failure path ends here with an empty name, which LoadSkinBackground takes to mean the
  // built-in picture.
  skin.name.clear();
  // forPopup picks the default skin for a popup and the compact skin otherwise.
  UseBuiltInSkin(skin, forPopup, false);
}

bool LoadSkinFile(Skin& skin, bool shape) {
  if (skin.name.empty() || !skin.environment().files) return false;
  // Pictures and region are freed before the folder check, so a rejected name also leaves the skin
  // without them, until SelectSkin fills in a built-in skin.
  FreeSkin(skin);
  if (!IsInSkinsFolder(skin)) {
    LogDebug(kDisplayLog, "the skin file " + ToUtf8(skin.name) + " is not in the skins folder");
    return false;
  }
  const auto file = SkinFile::Read(*skin.environment().files, skin.name);
  if (!file) return false;

  KeyReader keys(*file, skin);
  // The order matters: sizes and styles are read before SetFonts, and permeate before LoadButtons
  // and LoadSkinBackground read its flags.
  for (const RectKey& key : kRectKeys) keys.Read(key);
  for (const IntegerKey& key : kIntegerKeys) keys.Read(key);
  SetFonts(skin);
  LoadButtons(skin, keys);
  // A missing background stops the load before the window and colour keys are read. The rectangles
  // and integers already read stay changed until SelectSkin replaces them with a built-in skin.
  if (!LoadSkinBackground(skin)) {
    LogDebug(kDisplayLog,
             "skin " + ToUtf8(skin.name) + ": no background picture (gif, jpg or bmp)");
    return false;
  }
  for (const WindowKey& key : kWindowKeys) keys.Read(key);
  for (const ColourKey& key : kColourKeys) keys.Read(key);

  bool keyed = false;
  if (shape && !skin.HasFlag(kSkinOverlay)) {
    const auto value = keys.Value(u"TransparentColor");
    const auto colour = value ? ParseSkinColour(*value) : std::nullopt;
    if (!value) {
      skin.transparentColor = 0;
    } else if (!colour) {
      keys.Invalid(u"TransparentColor", *value);
    } else {
      skin.transparentColor = *colour;
      // A colour of 0 means none, so only a nonzero key leads to a window shaped by its picture.
      keyed = *colour != 0;
    }
  } else {
    // Not read: the see-through drawing takes the picture's corner colour.
    skin.transparentColor = 0;
  }

  if (shape) {
    // The region is cleared first so that the window does not keep the previous skin's shape when
    // this skin sets none.
    SetWindowRegion(skin, std::nullopt);
    if (skin.HasFlag(kSkinOverlay)) {
      SetWindowRegion(skin, VisibleElementsRegion(skin));
    } else if (keyed && skin.background) {
      Region region = PictureRegion(*skin.background);
      if (skin.HasFlag(kSkinSeeThroughPhoto) && !skin.photoRect.IsEmpty()) {
        // The photo's rectangle, in device pixels, is added to the region so the photo shows even
        // where the background holds the key colour.
        region.push_back(skin.ToDevice(skin.photoRect));
      }
      SetWindowRegion(skin, std::move(region));
    }
  }
  skin.Touch();
  return true;
}

bool LoadSkinBackground(Skin& skin) {
  // A background that is already loaded is kept as it is; the shortcut in SelectSkin relies on
  // this.
  if (skin.background) return true;
  skin.Touch();
  if (skin.name.empty()) {
    // An unnamed skin uses the built-in picture recorded by UseBuiltInSkin, drawn for the skin's
    // scale.
    skin.background = BuiltInPicture(skin, skin.builtInPicture);
    return true;
  }
  // An overlay skin counts as loaded without a picture. Before platform 5 it gets a white bitmap
  // the size of the window in device pixels.
  if (skin.HasFlag(kSkinOverlay)) {
    if (!skin.environment().Platform5OrLater()) {
      const Rect window = skin.WindowRect();
      skin.background = FilledBitmap(window.Width(), window.Height(), kWhitePixel);
    }
    return true;
  }
  // Drops the last three characters of the name and tries gif, jpg, then bmp; for example,
  // "skins\blue.cfg" is tried as "skins\blue.gif" first.
  const std::u16string_view base = std::u16string_view(skin.name).substr(
      0, skin.name.size() - std::min<size_t>(3, skin.name.size()));
  const std::pair<const char16_t*, PictureLoader> kPictures[] = {
      {u"gif", PictureLoader::Shell},
      {u"jpg", PictureLoader::Shell},
      {u"bmp", PictureLoader::DeviceIndependentBitmap},
  };
  for (const auto& [extension, loader] : kPictures) {
    if (auto picture =
            LoadSkinPicture(skin.environment(), std::u16string(base) + extension, loader)) {
      skin.background = std::move(picture);
      return true;
    }
  }
  return false;
}

void UseBuiltInSkin(Skin& skin, bool forPopup, bool standard) {
  // standard takes precedence over forPopup.
  UseBuiltInSkin(skin, standard   ? BuiltInSkin::Standard
                       : forPopup ? BuiltInSkin::Default
                                  : BuiltInSkin::Compact);
}

void UseBuiltInSkin(Skin& skin, BuiltInSkin which) {
  // Each case below sets only the fields it lists, and every other field keeps its earlier value.
  FreeSkin(skin);
  skin.fontSize1 = skin.fontSize2 = 9;
  skin.fontStyle1 = skin.fontStyle2 = 0;
  SetFonts(skin);
  const bool platform5 = skin.environment().Platform5OrLater();
  switch (which) {
    case BuiltInSkin::Default:
      skin.builtInPicture = kDefaultSkinPicture;
      skin.background = BuiltInPicture(skin, kDefaultSkinPicture);
      // Centred on the layout screen: a screen 240 wide gives (240 - 170) / 2 = 35.
      skin.dialogLeft = (skin.ScreenWidth() - 170) / 2;
      skin.dialogTop = platform5 ? 27 : 160;
      skin.dialogWidth = 170;
      skin.dialogHeight = 130;
      skin.numTextRect = {78, 27, 167, 44};
      skin.numLabelRect = {};
      skin.desTextRect = {78, 42, 161, 112};
      skin.desLabelRect = {};
      skin.photoRect = {8, 43, 68, 103};
      skin.showNumber = skin.showDescription = skin.showPhoto = 1;
      skin.showNumberLabel = skin.showDescriptionLabel = 0;
      skin.labelColor = skin.numColor = skin.desColor = 0;
      skin.transparentColor = kBuiltInKeyColour;
      skin.permeate = 0;
      // The default picture shapes the window; without a picture the window is left unshaped.
      SetWindowRegion(
          skin, skin.background ? std::optional(PictureRegion(*skin.background)) : std::nullopt);
      break;
    case BuiltInSkin::Standard:
      skin.dialogLeft = 0;
      skin.dialogTop = 32;
      skin.dialogWidth = 230;
      skin.dialogHeight = 120;
      skin.desTextRect = platform5 ? Rect{6, 87, 135, 120} : Rect{6, 6, 135, 35};
      skin.photoRect = platform5 ? Rect{137, 20, 217, 100} : Rect{137, 7, 217, 87};
      skin.showNumber = 0;
      skin.showDescription = skin.showPhoto = 1;
      skin.showNumberLabel = skin.showDescriptionLabel = 0;
      // It lies over the phone's dark call screen: its texts are light.
      skin.labelColor = skin.numColor = skin.desColor = kStandardSkinTextColour;
      skin.transparentColor = kBuiltInKeyColour;
      skin.permeate = kSkinOverlay;
      LoadSkinBackground(skin);
      SetWindowRegion(skin, std::nullopt);
      // Cleared and then set to the visible elements, in the same way LoadSkinFile treats an
      // overlay.
      SetWindowRegion(skin, VisibleElementsRegion(skin));
      break;
    case BuiltInSkin::Compact:
      skin.builtInPicture = kCompactSkinPicture;
      skin.background = BuiltInPicture(skin, kCompactSkinPicture);
      skin.numTextRect = {3, 30, 83, 48};
      // The number label reaches the right edge of the layout screen.
      skin.numLabelRect = {3, 8, skin.ScreenWidth(), 23};
      skin.desTextRect = {20, 55, 220, 100};
      skin.showNumber = skin.showDescription = 1;
      skin.showNumberLabel = 1;
      skin.showDescriptionLabel = 0;
      skin.labelColor = skin.desColor = Rgb(0, 0, 192);
      skin.transparentColor = Rgb(255, 0, 0);
      skin.permeate = 0;
      break;
  }
  skin.Touch();
}

bool ApplyScreenMode(Skin& skin) {
  const SkinEnvironment& environment = skin.environment();
  // Without a window, neither the shell nor the window system is called, and the full-screen
  // branch returns false.
  WindowSystem* windows = skin.window != kNoWindow ? environment.windows : nullptr;
  ShellUi* shell = skin.window != kNoWindow ? environment.shell : nullptr;
  if (skin.HasFlag(kSkinFullScreen)) {
    // The result tells whether the shell accepted the full-screen request; the window is moved to
    // its device rectangle either way.
    const bool accepted = shell && shell->FullScreen(skin.window, kFullScreenHideAll);
    if (windows) windows->Move(skin.window, skin.WindowRect(), accepted);
    return accepted;
  }
  // Outside full screen the shell's answer is ignored and the result is always true.
  if (shell) shell->FullScreen(skin.window, kFullScreenShowTaskBarAndStart);
  if (windows) windows->Move(skin.window, skin.WindowRect(), false);
  return true;
}

void FreeSkin(Skin& skin) {
  skin.background.reset();
  for (auto& picture : skin.buttonPictures) picture.reset();
  skin.region.reset();
  // Touch tells painters that anything they built from the freed pictures is out of date.
  skin.Touch();
}

}  // namespace orvane
