// Fuzzes the skin reader: a skin file (given raw, or as text behind the
// section header so that the fuzzer reaches the keys at once; skin_files.dict
// holds the keys), its background and button pictures, on a screen of
// either density, chosen for a popup or not, shaped or not, with and
// without the random choice. The pictures go through a decoder that takes
// its size and pixels from the input, so that any size (up to 65535 on a
// side) reaches the reader's limits and the region code without an image
// library in between.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

#include "base/text.h"
#include "display/skin_list.h"
#include "display/skin_loader.h"
#include "display/skin_pictures.h"
#include "display/skin_region.h"
#include "tests/support/memory_file_system.h"

namespace {

using namespace orvane;

constexpr char16_t kFolder[] = u"\\Program Files\\Orvane\\";

void Check(bool condition) {
  if (!condition) std::abort();
}

// Width and height in the first four bytes, then pixels repeated from the rest.
class BytesImage : public DecodedImage {
 public:
  BytesImage(int width, int height, std::vector<uint8_t> pixels)
      : width_(width), height_(height), pixels_(std::move(pixels)) {}
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  Bitmap Render(int width, int height, uint32_t) const override {
    // The reader never asks for more than its limits allow.
    Check(width <= kPhotoMaxSide && height <= kPhotoMaxSide);
    Bitmap bitmap = FilledBitmap(width, height, 0xFFFFFFFF);
    if (pixels_.empty()) return bitmap;
    for (size_t i = 0; i < bitmap.pixels.size(); ++i) {
      bitmap.pixels[i] = 0xFF000000u | (pixels_[i % pixels_.size()] & 3) * 0x404040u;
    }
    return bitmap;
  }

 private:
  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
};

class BytesImaging : public Imaging {
 public:
  std::unique_ptr<DecodedImage> Decode(std::span<const uint8_t> bytes) override {
    if (bytes.size() < 4) return nullptr;
    const int width = bytes[0] | bytes[1] << 8;
    const int height = bytes[2] | bytes[3] << 8;
    return std::make_unique<BytesImage>(width, height,
                                        std::vector<uint8_t>(bytes.begin() + 4, bytes.end()));
  }
};

std::vector<uint8_t> Raw(const std::string& bytes) {
  return {bytes.begin(), bytes.end()};
}

void CheckSkin(const Skin& skin) {
  Check(skin.dialogWidth >= 0 && skin.dialogWidth <= kSkinWindowMaxSide);
  Check(skin.dialogHeight >= 0 && skin.dialogHeight <= kSkinWindowMaxSide);
  Check(skin.dialogLeft >= 0 && skin.dialogTop >= 0);
  Check(skin.font1.pixelHeight >= 1 && skin.font1.pixelHeight <= kSkinFontMaxPixels);
  Check(skin.font2.pixelHeight >= 1 && skin.font2.pixelHeight <= kSkinFontMaxPixels);
  for (const Rect* r : {&skin.numTextRect, &skin.desTextRect, &skin.numLabelRect,
                        &skin.desLabelRect, &skin.photoRect}) {
    Check(r->right >= r->left && r->bottom >= r->top);
  }
  if (skin.background) {
    Check(skin.background->width <= kSkinPictureMaxSide * skin.scale());
    Check(skin.background->pixels.size() ==
          static_cast<size_t>(skin.background->width) * skin.background->height);
  }
  if (skin.region) {
    const int32_t limit = 2 * kSkinPictureMaxSide * skin.scale();
    for (const Rect& r : *skin.region) Check(!r.IsEmpty() && r.right <= limit && r.bottom <= limit);
  }
  Check(skin.name.empty() || skin.name == kStandardSkinName ||
        StartsWith(skin.name, std::u16string(kFolder) + u"skins\\"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const uint8_t how = input.ConsumeIntegral<uint8_t>();
  const std::string cfg = input.ConsumeRandomLengthString(1 << 12);
  const std::string background = input.ConsumeRandomLengthString(1 << 12);
  const std::string button = input.ConsumeRandomLengthString(256);
  const std::string name = input.ConsumeRandomLengthString(64);

  test::MemoryFileSystem files;
  const std::u16string skins = std::u16string(kFolder) + u"skins\\";
  const std::u16string path = skins + u"F.cfg";
  files.Put(path, how & 1 ? Raw("[Kestrum Skin SP]\n" + cfg) : Raw(cfg));
  files.Put(skins + (how & 2 ? u"F.gif" : u"F.bmp"), Raw(background));
  files.Put(skins + u"F@2x.jpg", Raw(background));
  files.Put(skins + u"b.png", Raw(button));
  files.Put(skins + u"b@2x.png", Raw(button));

  BytesImaging imaging;
  SkinEnvironment environment;
  environment.files = &files;
  environment.imaging = &imaging;
  environment.os = how & 4 ? OsVersion{4, 21} : OsVersion{5, 2};
  environment.pixelsPerInch = how & 8 ? 192 : 96;
  environment.screen = how & 8 ? ScreenSize{480, 640} : ScreenSize{240, 320};
  environment.programFolder = kFolder;
  environment.builtInPictures = [](int, int scale) {
    return FilledBitmap(170 * scale, 130 * scale, 0xFFFFFFFF);
  };
  std::vector<std::u16string> list;
  if (how & 16) list.push_back(path);
  Skin skin(environment, &list);

  const bool shape = how & 32;
  const bool popup = how & 64;
  SelectSkin(skin, path, shape, popup);
  CheckSkin(skin);
  if (skin.name == path) {
    VisibleElementsRegion(skin);
    ApplyScreenMode(skin);
  }
  // Again, as a repeated choice, then the random choice and any name.
  SelectSkin(skin, path, shape, popup);
  CheckSkin(skin);
  SelectSkin(skin, std::u16string(kRandomSkinName), true, true);
  CheckSkin(skin);
  SelectSkin(skin, skins + ToU16(name), shape, popup);
  CheckSkin(skin);
  FreeSkin(skin);
  return 0;
}
