// The phone's imaging service on Qt's image readers (Qt Gui).
#pragma once

#include "platform/imaging.h"

namespace orvane::device {

class QtImaging : public Imaging {
 public:
  std::unique_ptr<DecodedImage> Decode(std::span<const uint8_t> bytes) override;
};

}  // namespace orvane::device
