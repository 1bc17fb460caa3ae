// The photo of a caller window: found, decoded and fitted into the skin's
// photo rectangle, ready to be painted.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/imaging.h"
#include "platform/window_system.h"

namespace orvane {

struct LoadedPhoto {
  // Device pixels, of the fitted size.
  Bitmap picture;
  // Where it is drawn, in window device pixels.
  Rect rect;
  // The picture file; empty for a contact's own picture.
  std::u16string path;
};

// Whether the path ends in "gif", in any letter case.
bool IsGifPath(std::u16string_view path);

// Decodes the picture file and fits it into the photo rectangle (layout
// pixels; see FitPhoto), drawn for the scale. Nullopt (logged) when the
// file is missing or cannot be used.
std::optional<LoadedPhoto> LoadPhotoFile(FileSystem& files, Imaging& imaging,
                                         std::u16string_view path, const Rect& photoRect,
                                         int scale);

// What the photo search of a ringing call looks at.
struct CallPhotoSearch {
  // The caller's display name, after which the photo files are named;
  // empty when there is none.
  std::u16string photoName;
  // The contact's own picture in the contacts database, or 0.
  int32_t pictureId = 0;
  // The matched rule's photo, or empty.
  std::u16string customPhotoPath;
  // The photo folder (setting "PhotoPath") and the setting "DefaultPhoto".
  std::u16string photoFolder;
  std::u16string defaultPhoto;
};

// A contact's own picture by its identifier, fitted into a wanted size in
// device pixels (the contact directory's LoadContactPicture).
using ContactPictureLoader =
    std::function<std::optional<Bitmap>(int32_t pictureId, int width, int height)>;

// The photo of a ringing call, fitted: for a named caller the contact's own
// picture when it has one, else the first of NAME.bmp, NAME.gif and
// NAME.jpg in the photo folder that exists; failing that the rule's photo;
// failing that the default photo. Nullopt when none can be shown.
std::optional<LoadedPhoto> FindCallPhoto(const CallPhotoSearch& search, FileSystem& files,
                                         Imaging& imaging,
                                         const ContactPictureLoader& contactPicture,
                                         const Rect& photoRect, int scale);

}  // namespace orvane
