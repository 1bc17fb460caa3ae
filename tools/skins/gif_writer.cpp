/*
 * Encodes frames as a GIF89a file: a header sized by the first frame, a looping extension when
 * there is more than one frame, then for each frame a delay block and an image with its own local
 * colour table and LZW-compressed indices, then a trailer. Quantize turns each frame into at most
 * 256 indexed colours, keeping them as they are when few enough, otherwise choosing a palette by
 * MedianCut and dithering towards it. An optional exact colour gets the last palette index,
 * matched on RGB only and never dithered. An empty vector results when there are no frames or the
 * first image is null.
 */
#include "tools/skins/gif_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace orvane::tools {
namespace {

// One distinct colour of the image and the number of its pixels.
struct Colour {
  int r, g, b;
  uint32_t count;
};

struct Box {
  std::vector<Colour> colours;
  int Range(int channel) const {
    int low = 255, high = 0;
    for (const Colour& c : colours) {
      const int v = channel == 0 ? c.r : channel == 1 ? c.g : c.b;
      low = std::min(low, v);
      high = std::max(high, v);
    }
    return high - low;
  }
  uint64_t Weight() const {
    uint64_t w = 0;
    for (const Colour& c : colours) w += c.count;
    return w;
  }
};

// Median cut: splits the box whose widest channel spans most (weighted by
// its pixels) at the weighted median until there are enough boxes.
std::vector<QRgb> MedianCut(std::vector<Colour> colours, size_t wanted) {
  std::vector<Box> boxes{Box{std::move(colours)}};
  while (boxes.size() < wanted) {
    // boxes.size() marks that no box can be split; it stays so when every box has one colour or
    // zero spread, and the loop then ends with fewer boxes than wanted.
    size_t best = boxes.size();
    double bestScore = 0;
    int bestChannel = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].colours.size() < 2) continue;
      for (int channel = 0; channel < 3; ++channel) {
        // A wide, heavily used box is split first: a spread of 100 over 400 pixels scores 100 * 20
        // = 2000.
        const double score = boxes[i].Range(channel) * std::sqrt(double(boxes[i].Weight()));
        if (score > bestScore) {
          bestScore = score;
          best = i;
          bestChannel = channel;
        }
      }
    }
    if (best == boxes.size()) break;
    std::vector<Colour>& list = boxes[best].colours;
    std::sort(list.begin(), list.end(), [bestChannel](const Colour& a, const Colour& b) {
      return bestChannel == 0 ? a.r < b.r : bestChannel == 1 ? a.g < b.g : a.b < b.b;
    });
    const uint64_t half = boxes[best].Weight() / 2;
    uint64_t running = 0;
    // The cut runs from 1 to size - 1, so both halves keep a colour; counts 5,1,1,1 (half 4) cut
    // at 1, leaving [5] and [1,1,1].
    size_t cut = 1;
    for (; cut < list.size() - 1; ++cut) {
      running += list[cut - 1].count;
      if (running >= half) break;
    }
    Box upper{std::vector<Colour>(list.begin() + static_cast<long>(cut), list.end())};
    list.resize(cut);
    boxes.push_back(std::move(upper));
  }
  std::vector<QRgb> palette;
  for (const Box& box : boxes) {
    double r = 0, g = 0, b = 0, n = 0;
    for (const Colour& c : box.colours) {
      r += double(c.r) * c.count;
      g += double(c.g) * c.count;
      b += double(c.b) * c.count;
      n += c.count;
    }
    // Each palette entry is its box's pixel-weighted average colour, rounded.
    if (n > 0) palette.push_back(qRgb(int(r / n + 0.5), int(g / n + 0.5), int(b / n + 0.5)));
  }
  return palette;
}

struct Indexed {
  std::vector<QRgb> palette;
  std::vector<uint8_t> pixels;
};

Indexed Quantize(const QImage& source, std::optional<QRgb> exact) {
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  const int w = image.width();
  const int h = image.height();
  const QRgb exactRgb = exact ? (*exact & 0xFFFFFF) : 0;
  auto isExact = [&](QRgb p) { return exact && (p & 0xFFFFFF) == exactRgb; };

  std::unordered_map<QRgb, uint32_t> histogram;
  for (int y = 0; y < h; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      if (!isExact(line[x])) ++histogram[line[x] & 0xFFFFFF];
    }
  }
  // One index is held back for the exact colour, which takes the last slot.
  const size_t room = exact ? 255 : 256;
  Indexed out;
  out.pixels.resize(static_cast<size_t>(w) * h);
  std::unordered_map<QRgb, uint8_t> direct;
  // When all colours fit, each keeps its own entry and pixels map directly, without dithering.
  if (histogram.size() <= room) {
    for (const auto& [rgb, count] : histogram) {
      direct[rgb] = static_cast<uint8_t>(out.palette.size());
      out.palette.push_back(rgb);
    }
  } else {
    std::vector<Colour> colours;
    colours.reserve(histogram.size());
    for (const auto& [rgb, count] : histogram) {
      colours.push_back({qRed(rgb), qGreen(rgb), qBlue(rgb), count});
    }
    out.palette = MedianCut(std::move(colours), room);
  }
  const uint8_t exactIndex = static_cast<uint8_t>(out.palette.size());
  if (exact) out.palette.push_back(exactRgb);
  // The exact colour's entry is excluded here, so nearest never gives it to other pixels.
  const size_t choosable = exact ? out.palette.size() - 1 : out.palette.size();

  // Nearest palette entry, cached by 6 bits a channel.
  std::vector<int16_t> cache(1 << 18, -1);
  // The key keeps the top 6 bits per channel (200 becomes 50), so colours sharing a key reuse the
  // first result found for it.
  auto nearest = [&](int r, int g, int b) -> uint8_t {
    const int key = (r >> 2) << 12 | (g >> 2) << 6 | (b >> 2);
    if (cache[key] >= 0) return static_cast<uint8_t>(cache[key]);
    int best = 0;
    long bestDistance = 1L << 40;
    for (size_t i = 0; i < choosable; ++i) {
      const long dr = qRed(out.palette[i]) - r, dg = qGreen(out.palette[i]) - g,
                 db = qBlue(out.palette[i]) - b;
      // Squared channel differences weighted 3, 4, 2, green counting most.
      const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
      if (d < bestDistance) {
        bestDistance = d;
        best = static_cast<int>(i);
      }
    }
    cache[key] = static_cast<int16_t>(best);
    return static_cast<uint8_t>(best);
  };

  // Floyd-Steinberg error diffusion; exact pixels neither take nor give error.
  std::vector<std::array<int, 3>> error(static_cast<size_t>(w + 2) * 2, {0, 0, 0});
  for (int y = 0; y < h; ++y) {
    // Two rows of error cells, w + 2 wide, so x - 1 and x + 1 stay in range; current[x + 1] is
    // this pixel's own cell.
    auto* current = &error[static_cast<size_t>(y % 2) * (w + 2)];
    auto* next = &error[static_cast<size_t>((y + 1) % 2) * (w + 2)];
    // The next row is reused from two lines up and must be cleared first.
    for (int x = 0; x < w + 2; ++x) next[x] = {0, 0, 0};
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const size_t at = static_cast<size_t>(y) * w + x;
      if (isExact(line[x])) {
        out.pixels[at] = exactIndex;
        continue;
      }
      if (!direct.empty()) {
        out.pixels[at] = direct.at(line[x] & 0xFFFFFF);
        continue;
      }
      // Error is kept in sixteenths, since the weights 7, 3, 5 and 1 sum to 16.
      const int r = std::clamp(qRed(line[x]) + current[x + 1][0] / 16, 0, 255);
      const int g = std::clamp(qGreen(line[x]) + current[x + 1][1] / 16, 0, 255);
      const int b = std::clamp(qBlue(line[x]) + current[x + 1][2] / 16, 0, 255);
      const uint8_t index = nearest(r, g, b);
      out.pixels[at] = index;
      const int er = r - qRed(out.palette[index]), eg = g - qGreen(out.palette[index]),
                eb = b - qBlue(out.palette[index]);
      auto spread = [&](std::array<int, 3>& cell, int weight) {
        cell[0] += er * weight;
        cell[1] += eg * weight;
        cell[2] += eb * weight;
      };
      // Right neighbour, then below-left, below and below-right.
      spread(current[x + 2], 7);
      spread(next[x], 3);
      spread(next[x + 1], 5);
      spread(next[x + 2], 1);
    }
  }
  return out;
}

class ByteWriter {
 public:
  // Word writes the low byte first, as GIF's little-endian fields need.
  void Byte(uint8_t b) { bytes.push_back(b); }
  void Word(int v) {
    Byte(static_cast<uint8_t>(v & 0xFF));
    Byte(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  void Text(const char* s) {
    while (*s) Byte(static_cast<uint8_t>(*s++));
  }
  std::vector<uint8_t> bytes;
};

// LZW with variable code sizes, packed into sub-blocks of at most 255 bytes.
void WriteLzw(ByteWriter& out, const std::vector<uint8_t>& pixels, int minCodeSize) {
  // Codes 0 to clear - 1 are pixel values; with minCodeSize 2, clear is 4, end is 5, new strings
  // start at 6 and codes start 3 bits wide.
  const int clear = 1 << minCodeSize;
  const int end = clear + 1;
  std::vector<uint8_t> data;
  uint32_t bitBuffer = 0;
  int bitCount = 0;
  int codeSize = minCodeSize + 1;
  auto putCode = [&](int code) {
    // Codes are packed least significant bit first; at most 7 leftover bits plus a 12-bit code fit
    // the 32-bit buffer.
    bitBuffer |= static_cast<uint32_t>(code) << bitCount;
    bitCount += codeSize;
    while (bitCount >= 8) {
      data.push_back(static_cast<uint8_t>(bitBuffer & 0xFF));
      bitBuffer >>= 8;
      bitCount -= 8;
    }
  };
  std::unordered_map<uint32_t, int> table;
  int nextCode = end + 1;
  putCode(clear);
  int prefix = -1;
  for (uint8_t pixel : pixels) {
    if (prefix < 0) {
      prefix = pixel;
      continue;
    }
    // A string is known by its prefix code (below 4096) and the pixel that extends it.
    const uint32_t key = static_cast<uint32_t>(prefix) << 8 | pixel;
    const auto it = table.find(key);
    if (it != table.end()) {
      prefix = it->second;
      continue;
    }
    putCode(prefix);
    if (nextCode < 4096) {
      table[key] = nextCode++;
      // Codes widen once nextCode passes 2^codeSize: at width 3, assigning 8 makes nextCode 9 and
      // the width 4, up to 12 bits.
      if (nextCode > (1 << codeSize) && codeSize < 12) ++codeSize;
    } else {
      // With all 4096 codes taken, a clear code restarts the table at its first width.
      putCode(clear);
      table.clear();
      nextCode = end + 1;
      codeSize = minCodeSize + 1;
    }
    prefix = pixel;
  }
  // Empty pixels leave only the clear and end codes.
  if (prefix >= 0) putCode(prefix);
  putCode(end);
  if (bitCount > 0) data.push_back(static_cast<uint8_t>(bitBuffer & 0xFF));
  out.Byte(static_cast<uint8_t>(minCodeSize));
  // The data goes out in sub-blocks of at most 255 bytes, each after its length, ended by a
  // zero-length block.
  for (size_t i = 0; i < data.size(); i += 255) {
    const size_t n = std::min<size_t>(255, data.size() - i);
    out.Byte(static_cast<uint8_t>(n));
    out.bytes.insert(out.bytes.end(), data.begin() + static_cast<long>(i),
                     data.begin() + static_cast<long>(i + n));
  }
  out.Byte(0);
}

}  // namespace

std::vector<uint8_t> EncodeGif(const std::vector<GifFrame>& frames,
                               std::optional<QRgb> exactColour) {
  ByteWriter out;
  if (frames.empty() || frames.front().image.isNull()) return {};
  const int w = frames.front().image.width();
  const int h = frames.front().image.height();
  out.Text("GIF89a");
  out.Word(w);
  out.Word(h);
  out.Byte(0x70);  // no global colour table, 8 bits of colour resolution
  // Background colour index and pixel aspect ratio, both 0.
  out.Byte(0);
  out.Byte(0);
  // The NETSCAPE2.0 application extension, written only for animations.
  if (frames.size() > 1) {
    out.Byte(0x21);
    out.Byte(0xFF);
    out.Byte(11);
    out.Text("NETSCAPE2.0");
    out.Byte(3);
    out.Byte(1);
    out.Word(0);  // loop for ever
    out.Byte(0);
  }
  for (const GifFrame& frame : frames) {
    // Every frame is scaled to the first frame's size and gets its own palette.
    const Indexed indexed = Quantize(frame.image.scaled(w, h), exactColour);
    out.Byte(0x21);
    out.Byte(0xF9);
    out.Byte(4);
    out.Byte(0x04);  // do not dispose, no transparency
    // Delay is in hundredths of a second: 25 ms becomes 2.
    out.Word(std::max(frame.delayMs / 10, 0));
    out.Byte(0);
    out.Byte(0);
    int bits = 1;
    while ((1u << bits) < indexed.palette.size()) ++bits;
    out.Byte(0x2C);
    out.Word(0);
    out.Word(0);
    out.Word(w);
    out.Word(h);
    out.Byte(static_cast<uint8_t>(0x80 | (bits - 1)));
    for (int i = 0; i < (1 << bits); ++i) {
      const QRgb c = i < static_cast<int>(indexed.palette.size()) ? indexed.palette[i] : 0;
      out.Byte(static_cast<uint8_t>(qRed(c)));
      out.Byte(static_cast<uint8_t>(qGreen(c)));
      out.Byte(static_cast<uint8_t>(qBlue(c)));
    }
    // GIF needs a minimum code size of at least 2, so 1-bit images are coded with 2.
    WriteLzw(out, indexed.pixels, std::max(bits, 2));
  }
  // The trailer byte ends the file.
  out.Byte(0x3B);
  return out.bytes;
}

}  // namespace orvane::tools
