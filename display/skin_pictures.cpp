/*
 * Reads skin pictures in stages. DecodePictureFile opens, size-checks, reads and decodes one file,
 * refusing it with a logged reason at each step. LoadSkinPicture first tries the scaled name built
 * by ScaledPictureName and uses that picture pixel for pixel. Failing that, it decodes the plain
 * file with a smaller side limit and enlarges it with EnlargeBitmap. FilledBitmap makes a bitmap
 * of one colour.
 */
#include "display/skin_pictures.h"

#include <algorithm>

#include "base/log.h"
#include "base/text.h"
#include "display/display_log.h"

namespace orvane {
namespace {

// Handed to every Render call below as its background value.
constexpr uint32_t kPictureBackground = 0xFFFFFF;

}  // namespace

std::unique_ptr<DecodedImage> DecodePictureFile(FileSystem& files, Imaging& imaging,
                                                std::u16string_view path, PictureLoader loader,
                                                int maxSide) {
  auto file = files.Open(path, OpenMode::Read);
  if (!file) return nullptr;
  const int64_t size = file->Size();
  // A non-positive size is refused along with one over kPictureFileMaxBytes, before a buffer of
  // that size is allocated.
  if (size <= 0 || static_cast<uint64_t>(size) > kPictureFileMaxBytes) {
    LogDebug(kDisplayLog, "the picture " + ToUtf8(path) + " has " + std::to_string(size) +
                              " bytes, which no picture of the display has");
    return nullptr;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!file->ReadExact(bytes.data(), bytes.size())) {
    LogDebug(kDisplayLog, "cannot read the picture " + ToUtf8(path));
    return nullptr;
  }
  // The bitmap loader checks the "BM" signature itself, so a file of another format is refused
  // here rather than left to Decode.
  if (loader == PictureLoader::DeviceIndependentBitmap &&
      (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M')) {
    LogDebug(kDisplayLog, "the picture " + ToUtf8(path) + " is no device-independent bitmap");
    return nullptr;
  }
  auto image = imaging.Decode(bytes);
  if (!image || image->Width() <= 0 || image->Height() <= 0) {
    LogDebug(kDisplayLog, "the picture " + ToUtf8(path) + " cannot be decoded");
    return nullptr;
  }
  // The side limit can only be checked after decoding, once the picture's width and height are
  // known.
  if (image->Width() > maxSide || image->Height() > maxSide) {
    LogDebug(kDisplayLog, "the picture " + ToUtf8(path) + " is " + std::to_string(image->Width()) +
                              " x " + std::to_string(image->Height()) + " pixels, larger than " +
                              std::to_string(maxSide) + " on a side");
    return nullptr;
  }
  return image;
}

std::optional<Bitmap> LoadSkinPicture(const SkinEnvironment& environment, std::u16string_view path,
                                      PictureLoader loader) {
  // Without a file system or an imaging object nothing can be read, so there is no picture.
  if (!environment.files || !environment.imaging) return std::nullopt;
  const int scale = environment.Scale();
  if (scale > 1) {
    const std::u16string scaled = ScaledPictureName(path, scale);
    if (auto image = DecodePictureFile(*environment.files, *environment.imaging, scaled, loader,
                                       kSkinPictureMaxSide)) {
      return image->Render(image->Width(), image->Height(), kPictureBackground);
    }
  }
  // The plain picture's limit is divided by the scale so that the enlarged result stays within
  // kSkinPictureMaxSide: scale 3 gives 682, and 682 x 3 = 2046.
  auto image = DecodePictureFile(*environment.files, *environment.imaging, path, loader,
                                 kSkinPictureMaxSide / scale);
  if (!image) return std::nullopt;
  Bitmap bitmap = image->Render(image->Width(), image->Height(), kPictureBackground);
  return scale > 1 ? EnlargeBitmap(bitmap, scale) : bitmap;
}

std::u16string ScaledPictureName(std::u16string_view path, int scale) {
  const std::u16string_view name = FileNameOf(path);
  const size_t dot = name.rfind(u'.');
  // cut is where the extension's dot sits in the full path, or the path's end when the name has no
  // dot: for a\b.gif the name is b.gif, dot is 1, cut is 2 + 1 = 3. Searching only the name keeps
  // a dot in a folder name from being used.
  const size_t cut = path.size() - name.size() + (dot == name.npos ? name.size() : dot);
  return std::u16string(path.substr(0, cut)) + u"@" + ToU16(std::to_string(scale)) + u"x" +
         std::u16string(path.substr(cut));
}

Bitmap EnlargeBitmap(const Bitmap& bitmap, int factor) {
  // A factor of 1 or less returns the bitmap unchanged.
  if (factor <= 1) return bitmap;
  Bitmap out;
  out.width = bitmap.width * factor;
  out.height = bitmap.height * factor;
  out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
  for (int y = 0; y < out.height; ++y) {
    // Output row y reads source row y / factor, and column x reads source column x / factor: with
    // factor 2, output pixels 0 and 1 both come from source pixel 0.
    const uint32_t* source = bitmap.pixels.data() + static_cast<size_t>(y / factor) * bitmap.width;
    uint32_t* line = out.pixels.data() + static_cast<size_t>(y) * out.width;
    for (int x = 0; x < out.width; ++x) line[x] = source[x / factor];
  }
  return out;
}

Bitmap FilledBitmap(int width, int height, uint32_t pixel) {
  Bitmap bitmap;
  // Negative sizes become 0, giving an empty bitmap rather than a wrapped size.
  bitmap.width = std::max(width, 0);
  bitmap.height = std::max(height, 0);
  bitmap.pixels.assign(static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height),
                       pixel);
  return bitmap;
}

}  // namespace orvane
