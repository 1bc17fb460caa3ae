// A GIF encoder for the skin pictures this project draws (Qt reads GIF
// but does not write it): each frame reduced to 256 colours by median cut
// with error diffusion, one colour kept exact when asked (the transparent
// colour of a shaped skin must survive to the pixel), LZW-compressed; more
// than one frame makes an animation that loops.
#pragma once

#include <QImage>
#include <cstdint>
#include <optional>
#include <vector>

namespace orvane::tools {

struct GifFrame {
  QImage image;
  int delayMs = 100;
};

// The GIF file of the frames (all of the first frame's size). Pixels of the
// exact colour keep it, and no other pixel takes it.
std::vector<uint8_t> EncodeGif(const std::vector<GifFrame>& frames,
                               std::optional<QRgb> exactColour = std::nullopt);

}  // namespace orvane::tools
