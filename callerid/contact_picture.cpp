/*
 * Reads a contact's picture bytes from its record, decodes them, and renders them at a size that
 * fits a wanted box while keeping the image's proportions.
 */
#include "callerid/contact_picture.h"

#include <algorithm>

#include "base/log.h"
#include "platform/contact_store.h"

namespace orvane {

PictureSize FitPictureSize(int imageWidth, int imageHeight, int wantedWidth, int wantedHeight) {
  if (wantedWidth <= 0 || wantedHeight <= 0 || imageWidth <= 0 || imageHeight <= 0) {
    return {imageWidth, imageHeight};
  }
  // The 64-bit products keep int overflow out. For a 400x300 image in a 100x100 box, width is
  // 100*400/300 = 133, which is too wide. So height becomes 100*300/400 = 75, giving 100x75.
  const int64_t width = static_cast<int64_t>(wantedHeight) * imageWidth / imageHeight;
  if (width <= wantedWidth) return {static_cast<int>(std::max<int64_t>(width, 1)), wantedHeight};
  const int64_t height = static_cast<int64_t>(wantedWidth) * imageHeight / imageWidth;
  return {wantedWidth, static_cast<int>(std::max<int64_t>(height, 1))};
}

std::optional<Bitmap> LoadContactPicture(RecordDatabase* contacts, Imaging* imaging,
                                         int32_t pictureId, int wantedWidth, int wantedHeight) {
  if (!contacts || !imaging || pictureId <= 0) return std::nullopt;
  // A SeekRecord result of 0 means the record cannot be reached.
  if (contacts->SeekRecord(static_cast<RecordId>(pictureId)) == 0) return std::nullopt;
  const PropertyId which[] = {contactdb::kPicture};
  const auto read = contacts->Read(which);
  // Only the first returned property, the one asked for, is examined.
  if (!read || read->empty() || !read->front().found || read->front().bytes.empty()) {
    return std::nullopt;
  }
  const auto image = imaging->Decode(read->front().bytes);
  if (!image || image->Width() <= 0 || image->Height() <= 0) {
    LogDebug("orvane.contacts",
             "the picture of record " + std::to_string(pictureId) + " cannot be decoded");
    return std::nullopt;
  }
  const PictureSize size =
      FitPictureSize(image->Width(), image->Height(), wantedWidth, wantedHeight);
  return image->Render(size.width, size.height, 0xFFFFFF);
}

}  // namespace orvane
