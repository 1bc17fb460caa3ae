// Pictures of skins and photos, read from the phone's files with limits
// that keep a damaged or hostile file from costing more than a picture of
// a phone's screen would.
//
// Skin pictures are held in device pixels. On a screen of scale s > 1
// (device pixels per layout pixel) a picture "NAME@sx.EXT" beside
// "NAME.EXT" is drawn for that density and used pixel for pixel; without
// one, NAME.EXT is enlarged s times, each pixel repeated, as the phone
// enlarges the pictures of programs made for its smaller screens (so that
// a transparent colour keeps its exact edges).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "display/skin_environment.h"
#include "platform/imaging.h"

namespace orvane {

inline constexpr size_t kPictureFileMaxBytes = 8 * 1024 * 1024;
// Larger skin pictures cannot belong to a window on a phone's screen.
inline constexpr int kSkinPictureMaxSide = 2048;
// Photos may come from a camera; they are fitted into the photo rectangle.
inline constexpr int kPhotoMaxSide = 8192;

enum class PictureLoader {
  Shell,                    // any format the phone's imaging reads (GIF, JPEG, PNG, BMP)
  DeviceIndependentBitmap,  // BMP files only
};

// Decodes a picture file; null (with the reason logged) when it is missing,
// larger than kPictureFileMaxBytes, not a picture the loader reads, or
// larger than maxSide on a side.
std::unique_ptr<DecodedImage> DecodePictureFile(FileSystem& files, Imaging& imaging,
                                                std::u16string_view path, PictureLoader loader,
                                                int maxSide);

// A skin picture for the environment's scale (see above), in device pixels;
// nullopt when neither file can be used.
std::optional<Bitmap> LoadSkinPicture(const SkinEnvironment& environment, std::u16string_view path,
                                      PictureLoader loader);

// The name of the picture drawn for scale s: "a\b.gif" -> "a\b@2x.gif".
std::u16string ScaledPictureName(std::u16string_view path, int scale);

// Each pixel repeated factor times in both directions.
Bitmap EnlargeBitmap(const Bitmap& bitmap, int factor);

// A bitmap of one colour (0xAARRGGBB).
Bitmap FilledBitmap(int width, int height, uint32_t pixel);

}  // namespace orvane
