/*
 * Finds and fits the photo of a caller window. For a named caller, FindCallPhoto tries the
 * contact's own picture when a picture id is set, else a file named after the caller in the photo
 * folder. It then tries the rule's photo and the default photo, in that order, returning the first
 * that loads. LoadPhotoFile decodes a file and renders it at the fitted size in device pixels.
 */
#include "display/caller_photo.h"

#include "base/log.h"
#include "base/text.h"
#include "callerid/contact_photos.h"
#include "display/display_log.h"
#include "display/photo_fit.h"
#include "display/skin_pictures.h"

namespace orvane {
namespace {

constexpr uint32_t kPhotoBackground = 0xFFFFFF;

// Turns layout pixels into device pixels by multiplying each edge by the scale; for example, {10,
// 20, 110, 100} at scale 2 gives {20, 40, 220, 200}.
Rect Scaled(const Rect& r, int scale) {
  return {r.left * scale, r.top * scale, r.right * scale, r.bottom * scale};
}

}  // namespace

bool IsGifPath(std::u16string_view path) {
  // Only the last three units are compared, so "a.GIF" matches and "a.gifx" does not.
  return path.size() >= 3 && EqualsIgnoreCase(path.substr(path.size() - 3), u"gif");
}

std::optional<LoadedPhoto> LoadPhotoFile(FileSystem& files, Imaging& imaging,
                                         std::u16string_view path, const Rect& photoRect,
                                         int scale) {
  if (path.empty()) return std::nullopt;
  const auto image = DecodePictureFile(files, imaging, path, PictureLoader::Shell, kPhotoMaxSide);
  if (!image) {
    LogDebug(kDisplayLog, "the photo " + ToUtf8(path) + " cannot be shown");
    return std::nullopt;
  }
  LoadedPhoto photo;
  // Fitted in layout pixels and then scaled, so the rendered size equals the device rectangle it
  // is painted into.
  photo.rect = Scaled(FitPhoto(image->Width(), image->Height(), photoRect), scale);
  photo.picture = image->Render(photo.rect.Width(), photo.rect.Height(), kPhotoBackground);
  photo.path = std::u16string(path);
  return photo;
}

std::optional<LoadedPhoto> FindCallPhoto(const CallPhotoSearch& search, FileSystem& files,
                                         Imaging& imaging,
                                         const ContactPictureLoader& contactPicture,
                                         const Rect& photoRect, int scale) {
  if (!search.photoName.empty()) {
    // A picture id rules out the photo folder: when the contact picture cannot be had, the search
    // goes on to the rule's photo and the default photo.
    if (search.pictureId != 0) {
      const Rect box = Scaled(photoRect, scale);
      auto picture = contactPicture ? contactPicture(search.pictureId, box.Width(), box.Height())
                                    : std::nullopt;
      if (picture && !picture->pixels.empty()) {
        // Painted stretched into its rectangle: a picture the directory
        // fitted a pixel differently is still shown.
        LoadedPhoto photo;
        // The box is already in device pixels, so the fitted rectangle is not scaled again.
        photo.rect = FitPhoto(picture->width, picture->height, box);
        photo.picture = std::move(*picture);
        return photo;
      }
    } else if (const auto path = FindCallerPhoto(files, search.photoFolder, search.photoName)) {
      if (auto photo = LoadPhotoFile(files, imaging, *path, photoRect, scale)) return photo;
    }
  }
  for (const std::u16string* path : {&search.customPhotoPath, &search.defaultPhoto}) {
    // A path that is empty or names no file is passed over without being decoded.
    if (!path->empty() && files.FileExists(*path)) {
      if (auto photo = LoadPhotoFile(files, imaging, *path, photoRect, scale)) return photo;
    }
  }
  return std::nullopt;
}

}  // namespace orvane
