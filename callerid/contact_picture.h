// A contact's own picture, kept in its record of the contacts database
// (property 0x00FF0064), decoded and fitted for display.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/imaging.h"
#include "platform/record_database.h"

namespace orvane {

struct PictureSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// The size an image takes inside a wanted box keeping its proportions: the
// wanted height with the width that goes with it when that width fits,
// otherwise the wanted width with its height (64-bit arithmetic). A side
// that would come out as 0 is 1. Without a wanted width and height (either
// one 0 or less), the image keeps its own size.
PictureSize FitPictureSize(int imageWidth, int imageHeight, int wantedWidth, int wantedHeight);

// The picture of the record whose object identifier is pictureId, fitted
// into the wanted size and drawn on white; nullopt when there is no
// database, no such record, no picture property, an empty one, or bytes
// that hold no image of a non-zero size.
std::optional<Bitmap> LoadContactPicture(RecordDatabase* contacts, Imaging* imaging,
                                         int32_t pictureId, int wantedWidth, int wantedHeight);

}  // namespace orvane
