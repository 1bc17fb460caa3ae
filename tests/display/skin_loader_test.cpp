// Choosing and loading skins: every key of a skin file, the pictures, the
// window shapes, the random choice, the built-in skins and the screen mode.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "base/text.h"
#include "display/skin_list.h"
#include "display/skin_loader.h"
#include "display/skin_region.h"
#include "tests/display/display_fixture.h"

namespace orvane {
namespace {

using test::DisplayPhone;
using test::kSkinsFolder;
using test::LogCapture;

// Builds the device path that skin.name holds for a skin, e.g. "Blue" becomes the skins folder
// followed by "Blue.cfg". The tests compare loaded and selected names against this form.
std::u16string SkinPath(std::u16string_view name) {
  return std::u16string(kSkinsFolder) + std::u16string(name) + u".cfg";
}

// A background of the size with a rounded card on a key-coloured corner.
QImage Card(int width, int height, QColor key = QColor(255, 0, 255)) {
  // RGB32 has no alpha. With no antialiasing hint set on the painter, the pixels outside the
  // rounded rectangle keep exactly the key colour, so the picture's top-left pixel is the key that
  // PictureRegion leaves out.
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(key);
  QPainter p(&image);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 80, 160));
  // A radius of 8 leaves a few key-coloured pixels in each corner, so the shaped region differs
  // from the full rectangle.
  p.drawRoundedRect(QRectF(0, 0, width, height), 8, 8);
  return image;
}

// gtest builds a new fixture for each test. Each test therefore gets its own phone, and files
// written in one test are not seen by another.
class SkinLoaderTest : public ::testing::Test {
 protected:
  // Writes NAME.cfg with the section's lines and, unless told otherwise,
  // a PNG-in-GIF-named... no: a real GIF background beside it.
  std::u16string WriteSkin(std::u16string_view name, std::string_view lines,
                           const char* pictureFormat = "GIF", int width = 100, int height = 60) {
    const std::u16string path = SkinPath(name);
    // The section header goes before the given lines, so an empty lines string still gives a file
    // holding just the header. The lines are separated by CRLF.
    phone.Put(path, "[Kestrum Skin SP]\r\n" + std::string(lines));
    if (pictureFormat) {
      // The extension follows the encoding: "BMP" gives bmp, "GIF" gives gif, and any other format
      // gives jpg. These are the three names the loader searches beside the .cfg file.
      const std::u16string extension = std::string_view(pictureFormat) == "BMP"   ? u"bmp"
                                       : std::string_view(pictureFormat) == "GIF" ? u"gif"
                                                                                  : u"jpg";
      // The picture is named after the skin so that the loader finds it beside NAME.cfg. It
      // defaults to 100 x 60, which is the background width AbsentKeysTakeTheirDefaults expects.
      phone.PutPicture(std::u16string(kSkinsFolder) + std::u16string(name) + u"." + extension,
                       Card(width, height), pictureFormat);
    }
    // The .cfg path is returned so callers can assign it straight to skin.name before LoadSkinFile
    // or SelectSkin.
    return path;
  }

  Skin MakeSkin(WindowHandle window = kNoWindow) {
    // Passing the settings' skin list lets the random choice see the skins that ListInstalledSkins
    // records. The default kNoWindow gives a skin with no window to shape.
    return Skin(phone.Environment(), &phone.settings().skins, window);
  }

  // A window the skin can shape.
  WindowHandle MakeWindow() {
    // A popup-style window for the tests that check its region, its placement and the screen mode.
    WindowSpec spec;
    spec.className = u"Test";
    spec.style = wm::kStylePopup;
    return test::PlainWindow(phone.windows(), spec);
  }

  DisplayPhone phone;
};

TEST_F(SkinLoaderTest, AbsentKeysTakeTheirDefaults) {
  Skin skin = MakeSkin();
  // Only the section header is written, so every value below comes from the defaults or from what
  // the constructed skin already held.
  skin.name = WriteSkin(u"Plain", "");
  ASSERT_TRUE(LoadSkinFile(skin, false));
  EXPECT_EQ(skin.numTextRect, (Rect{75, 24, 164, 41}));
  EXPECT_EQ(skin.desTextRect, (Rect{40, 42, 140, 72}));
  EXPECT_EQ(skin.desLabelRect, (Rect{}));
  EXPECT_EQ(skin.numLabelRect, (Rect{}));
  EXPECT_EQ(skin.photoRect, (Rect{8, 24, 68, 84}));
  EXPECT_EQ(skin.showPhoto, 0);
  EXPECT_EQ(skin.fontSize1, 9);
  EXPECT_EQ(skin.fontSize2, 9);
  EXPECT_EQ(skin.showNumber, 1);
  EXPECT_EQ(skin.showDescription, 1);
  EXPECT_EQ(skin.showNumberLabel, 0);
  EXPECT_EQ(skin.showDescriptionLabel, 0);
  EXPECT_EQ(skin.permeate, 0);
  EXPECT_EQ(skin.numColor, 0u);
  // Absent window keys keep what the skin held.
  EXPECT_EQ(skin.dialogLeft, 35);
  EXPECT_EQ(skin.dialogWidth, 170);
  ASSERT_TRUE(skin.background);
  EXPECT_EQ(skin.background->width, 100);
  // 9 points at 96 pixels per inch gives 9 x 96 / 72 = 12 pixels, the height the next line checks.
  EXPECT_EQ(skin.font1, MakeSkinFont(9, 0, 96));
  EXPECT_EQ(skin.font1.pixelHeight, 12);
}

TEST_F(SkinLoaderTest, ReadsEveryKey) {
  Skin skin = MakeSkin();
  // The keys are spelled as the loader reads them, NumLableRect included. Each value differs from
  // its default so that a key left unread would show.
  skin.name = WriteSkin(u"Full",
                        "NumTextRect=1,2,3,4\r\n"
                        "DesTextRect=5,6,7,8\r\n"
                        "DesLabelRect=9,10,11,12\r\n"
                        "NumLableRect=13,14,15,16\r\n"
                        "PhotoRect=17,18,19,20\r\n"
                        "ShowPhoto=1\r\n"
                        "FontSize=12\r\n"
                        "FontStyle=7\r\n"
                        "FontSize2=8\r\n"
                        "FontStyle2=2\r\n"
                        "ShowNumberLabel=1\r\n"
                        "ShowDescriptionLabel=1\r\n"
                        "ShowNumber=0\r\n"
                        "ShowDescription=0\r\n"
                        "Permeate=224\r\n"
                        "DialogLeft=3\r\n"
                        "DialogTop=30\r\n"
                        "DialogWidth=200\r\n"
                        "DialogHeight=90\r\n"
                        "NumColor=255,0,0\r\n"
                        "DesColor=0,255,0\r\n"
                        "LabelColor=0,0,192\r\n");
  ASSERT_TRUE(LoadSkinFile(skin, false));
  EXPECT_EQ(skin.numTextRect, (Rect{1, 2, 3, 4}));
  EXPECT_EQ(skin.desTextRect, (Rect{5, 6, 7, 8}));
  EXPECT_EQ(skin.desLabelRect, (Rect{9, 10, 11, 12}));
  EXPECT_EQ(skin.numLabelRect, (Rect{13, 14, 15, 16}));
  EXPECT_EQ(skin.photoRect, (Rect{17, 18, 19, 20}));
  EXPECT_EQ(skin.showPhoto, 1);
  // In this key set, style 7 gives weight 700 and sets both flags, while style 2 sets only the
  // first flag and keeps weight 400.
  EXPECT_EQ(skin.font1, (SkinFont{16, 700, true, true}));   // 12 points at 96 pixels per inch
  EXPECT_EQ(skin.font2, (SkinFont{10, 400, true, false}));  // 8 x 96 / 72 = 10.67, cut to 10
  EXPECT_EQ(skin.showNumberLabel, 1);
  EXPECT_EQ(skin.showDescriptionLabel, 1);
  EXPECT_EQ(skin.showNumber, 0);
  EXPECT_EQ(skin.showDescription, 0);
  EXPECT_EQ(skin.permeate, 224);
  // The four dialog keys are left, top, width and height, so the window rectangle is built from a
  // size.
  EXPECT_EQ(skin.WindowRect(), Rect::FromSize(3, 30, 200, 90));
  EXPECT_EQ(skin.numColor, Rgb(255, 0, 0));
  EXPECT_EQ(skin.desColor, Rgb(0, 255, 0));
  // The colour value holds blue in the high byte: (0, 0, 192) packs to 0xC00000.
  EXPECT_EQ(skin.labelColor, 0xC00000u);
}

// Two loads run in sequence so that a rejected value can be seen keeping the value the earlier
// file set. A value the loader rejects leaves the field unchanged and is logged, while a key that
// is absent still takes its default.
TEST_F(SkinLoaderTest, InvalidValuesLeaveTheFieldAsItWas) {
  Skin skin = MakeSkin();
  skin.name = WriteSkin(u"First", "PhotoRect=1,1,50,50\r\nNumColor=0,0,255\r\nFontSize=12\r\n");
  ASSERT_TRUE(LoadSkinFile(skin, false));
  LogCapture log;
  // The rectangle is reversed (left greater than right), 256 is outside a colour byte, spaces
  // around "=" make another key, and 1.5 is not an integer.
  skin.name = WriteSkin(u"Second",
                        "PhotoRect=68,84,8,24\r\n"
                        "NumColor=256,0,0\r\n"
                        "FontSize = 14\r\n"
                        "DialogWidth=1.5\r\n");
  ASSERT_TRUE(LoadSkinFile(skin, false));
  EXPECT_EQ(skin.photoRect, (Rect{1, 1, 50, 50}));
  EXPECT_EQ(skin.numColor, Rgb(0, 0, 255));
  // The default 9 replaces the 12 that First set, so absence resets a field while an invalid value
  // keeps it.
  EXPECT_EQ(skin.fontSize1, 9);  // "FontSize " is another key: FontSize is absent
  // 170 is what the skin held before First, which did not set DialogWidth.
  EXPECT_EQ(skin.dialogWidth, 170);
  EXPECT_TRUE(log.Has({"PhotoRect=68,84,8,24", "not valid"}));
  EXPECT_TRUE(log.Has({"NumColor=256,0,0"}));
  EXPECT_TRUE(log.Has({"DialogWidth=1.5"}));

  skin.name = WriteSkin(u"Third", "FontSize=12   \r\nFontSize2=1.5\r\nDialogLeft=-5\r\n");
  ASSERT_TRUE(LoadSkinFile(skin, false));
  EXPECT_EQ(skin.fontSize1, 12);  // trailing spaces are cut
  EXPECT_EQ(skin.fontSize2, 9);
  // The result is 0, not the 35 held before, so a negative left is clamped to zero rather than
  // rejected like the values above.
  EXPECT_EQ(skin.dialogLeft, 0);
}

// Button keys are numbered from 1 in the file and stored from index 0, so ButtonPos2 lands in
// buttonRects[1].
TEST_F(SkinLoaderTest, ButtonsAreReadOnlyWhenTheirFlagIsSet) {
  QImage button(20, 10, QImage::Format_RGB32);
  button.fill(QColor(0, 200, 0));
  phone.PutPicture(std::u16string(kSkinsFolder) + u"go.png", button, "PNG");
  Skin skin = MakeSkin();
  skin.name = WriteSkin(u"NoFlag", "ButtonPos2=10,200,60,230\r\nButtonSrc2=go.png\r\n");
  ASSERT_TRUE(LoadSkinFile(skin, false));
  // With Permeate absent, the button keys are skipped even though the picture exists.
  EXPECT_EQ(skin.buttonRects[1], (Rect{}));
  EXPECT_FALSE(skin.buttonPictures[1]);

  skin.name =
      WriteSkin(u"Flag", "Permeate=64\r\nButtonPos2=10,200,60,230\r\nButtonSrc2=go.png\r\n");
  ASSERT_TRUE(LoadSkinFile(skin, false));
  EXPECT_EQ(skin.buttonRects[1], (Rect{10, 200, 60, 230}));
  ASSERT_TRUE(skin.buttonPictures[1]);
  EXPECT_EQ(skin.buttonPictures[1]->width, 20);
  // Pixels are 0xAARRGGBB, so the fill (0, 200, 0) reads back opaque as 0xFF00C800.
  EXPECT_EQ(skin.buttonPictures[1]->At(5, 5), 0xFF00C800u);
  EXPECT_FALSE(skin.buttonPictures[0]);
}

// Each added background file has its own width, so the width after each load shows which file won:
// 30 for bmp, then 40 once a jpg exists, then 50 once a gif exists.
TEST_F(SkinLoaderTest, BackgroundIsTriedAsGifThenJpgThenBmp) {
  // Blue.cfg with no picture beside it cannot be used.
  Skin skin = MakeSkin();
  LogCapture log;
  skin.name = WriteSkin(u"Blue", "", nullptr);
  // With no picture, LoadSkinFile fails, and SelectSkin then falls back to the default built-in
  // skin and logs that it did.
  EXPECT_FALSE(LoadSkinFile(skin, false));
  EXPECT_TRUE(log.Has({"Blue.cfg", "no background picture"}));
  SelectSkin(skin, SkinPath(u"Blue"), true, true);
  EXPECT_EQ(skin.name, u"");  // the default built-in skin
  EXPECT_EQ(skin.dialogWidth, 170);
  EXPECT_TRUE(log.Has({"Blue.cfg", "built-in skin"}));

  // The .bmp loader reads BMP files only; the shell's loader reads any
  // picture, a PNG named .jpg too.
  phone.PutPicture(std::u16string(kSkinsFolder) + u"Blue.bmp", Card(30, 30), "PNG");
  skin.name = SkinPath(u"Blue");
  EXPECT_FALSE(LoadSkinFile(skin, false));
  EXPECT_TRUE(log.Has({"Blue.bmp", "no device-independent bitmap"}));
  phone.PutPicture(std::u16string(kSkinsFolder) + u"Blue.bmp", Card(30, 30), "BMP");
  ASSERT_TRUE(LoadSkinFile(skin, false));
  EXPECT_EQ(skin.background->width, 30);
  phone.PutPicture(std::u16string(kSkinsFolder) + u"Blue.jpg", Card(40, 40), "PNG");
  ASSERT_TRUE(LoadSkinFile(skin, false));
  EXPECT_EQ(skin.background->width, 40);
  phone.PutPicture(std::u16string(kSkinsFolder) + u"Blue.gif", Card(50, 50), "GIF");
  ASSERT_TRUE(LoadSkinFile(skin, false));
  EXPECT_EQ(skin.background->width, 50);
}

TEST_F(SkinLoaderTest, PicturesForTheDoubledScreen) {
  // A 480 x 640 screen gives the skin a scale of 2. This phone is separate from the fixture's,
  // which keeps its default screen.
  DisplayPhone vga({480, 640});
  vga.Put(SkinPath(u"Twice"), "[Kestrum Skin SP]\r\nPermeate=32\r\nButtonSrc1=b.png\r\n");
  vga.PutPicture(std::u16string(kSkinsFolder) + u"Twice.gif", Card(100, 60), "GIF");
  QImage small(10, 10, QImage::Format_RGB32);
  small.fill(Qt::red);
  small.setPixel(0, 0, qRgb(0, 0, 255));
  vga.PutPicture(std::u16string(kSkinsFolder) + u"b.png", small, "PNG");
  // No skin list is passed; this test only loads one named file.
  Skin skin(vga.Environment(), nullptr);
  EXPECT_EQ(skin.scale(), 2);
  skin.name = SkinPath(u"Twice");
  ASSERT_TRUE(LoadSkinFile(skin, false));
  // Without a picture for the density, each pixel is doubled.
  EXPECT_EQ(skin.background->width, 200);
  ASSERT_TRUE(skin.buttonPictures[0]);
  EXPECT_EQ(skin.buttonPictures[0]->width, 20);
  // The blue source pixel (0, 0) becomes a 2 x 2 block, so (1, 1) is still blue and (2, 2) is the
  // red fill.
  EXPECT_EQ(skin.buttonPictures[0]->At(1, 1), 0xFF0000FFu);
  EXPECT_EQ(skin.buttonPictures[0]->At(2, 2), 0xFFFF0000u);
  // With one, it is used pixel for pixel.
  vga.PutPicture(std::u16string(kSkinsFolder) + u"Twice@2x.gif", Card(202, 122), "GIF");
  ASSERT_TRUE(LoadSkinFile(skin, false));
  // 202 is not twice 100, so this width proves the @2x file was taken unscaled rather than the
  // small picture doubled.
  EXPECT_EQ(skin.background->width, 202);
  // 9 x 192 / 72 = 24 pixels.
  EXPECT_EQ(skin.font1.pixelHeight, 24);  // 9 points at 192 pixels per inch
}

TEST_F(SkinLoaderTest, WindowShapes) {
  // The same window is reshaped by every load below, so each check sees the region set by the
  // latest load.
  const WindowHandle window = MakeWindow();
  Skin skin = MakeSkin(window);
  // Black counts as no transparent colour: no shape.
  skin.name = WriteSkin(u"Black", "TransparentColor=0,0,0\r\n");
  ASSERT_TRUE(LoadSkinFile(skin, true));
  EXPECT_FALSE(skin.region);
  EXPECT_FALSE(phone.windows().GetRegion(window));

  // A transparent colour shapes the window by its picture's top-left colour.
  skin.name = WriteSkin(u"Keyed", "TransparentColor=255,0,255\r\n");
  ASSERT_TRUE(LoadSkinFile(skin, true));
  ASSERT_TRUE(skin.region);
  EXPECT_EQ(*skin.region, PictureRegion(*skin.background));
  // The window receives the same region the skin stores, not a copy built separately.
  EXPECT_EQ(phone.windows().GetRegion(window), skin.region);
  EXPECT_EQ(skin.transparentColor, Rgb(255, 0, 255));

  // See-through photos add the photo rectangle.
  skin.name =
      WriteSkin(u"SeeThrough", "TransparentColor=1,2,3\r\nPermeate=16\r\nPhotoRect=0,0,10,10\r\n");
  ASSERT_TRUE(LoadSkinFile(skin, true));
  // The photo rectangle is appended after the picture runs rather than merged into them.
  Region expected = PictureRegion(*skin.background);
  expected.push_back({0, 0, 10, 10});
  EXPECT_EQ(phone.windows().GetRegion(window), expected);

  // Overlays show only their visible elements; their picture is never read.
  skin.name = WriteSkin(u"Over",
                        "Permeate=1\r\nShowPhoto=1\r\nDialogWidth=100\r\nDialogHeight=50\r\n"
                        "TransparentColor=255,0,255\r\n",
                        nullptr);
  ASSERT_TRUE(LoadSkinFile(skin, true));
  EXPECT_FALSE(skin.background);  // platform 5.x: nothing to copy the screen into
  // Each default element is cut to the 100 x 50 dialog: number text 75,24,164,41 becomes
  // 75,24,100,41; description text 40,42,140,72 becomes 40,42,100,50; and photo 8,24,68,84 becomes
  // 8,24,68,50.
  EXPECT_EQ(phone.windows().GetRegion(window),
            (Region{{75, 24, 100, 41}, {40, 42, 100, 50}, {8, 24, 68, 50}}));
  EXPECT_EQ(skin.transparentColor, 0u);

  // Without shape the window keeps what it has and the colour is not read.
  skin.name = WriteSkin(u"Keyed", "TransparentColor=255,0,255\r\n");
  ASSERT_TRUE(LoadSkinFile(skin, false));
  // The region set by the overlay load above is still present.
  EXPECT_TRUE(phone.windows().GetRegion(window));
  EXPECT_EQ(skin.transparentColor, 0u);
}

TEST_F(SkinLoaderTest, OverlayBefore5HasAnEmptyPictureToCopyTheScreenInto) {
  // The second argument sets the OS version to 4.21, which is below the major version 5 that the
  // built-in table treats differently.
  DisplayPhone old({240, 320}, {4, 21});
  old.Put(SkinPath(u"Over"),
          "[Kestrum Skin SP]\r\nPermeate=1\r\nDialogWidth=100\r\nDialogHeight=50\r\n");
  Skin skin(old.Environment(), nullptr);
  skin.dialogWidth = 120;
  skin.dialogHeight = 40;
  skin.name = SkinPath(u"Over");
  ASSERT_TRUE(LoadSkinFile(skin, true));
  ASSERT_TRUE(skin.background);
  // Made before the window keys are read, with the size the skin had.
  EXPECT_EQ(skin.background->width, 120);
}

TEST_F(SkinLoaderTest, RandomChoice) {
  // The fixture's clock starts from zero, so each Advance below sets the tenths count the choice
  // uses.
  Skin skin = MakeSkin();
  // An empty list: the standard skin for odd tenths of a second, the
  // default skin for even ones.
  phone.device().clock().Advance(1500);  // 15 tenths
  SelectSkin(skin, std::u16string(kRandomSkinName), true, true);
  EXPECT_EQ(skin.name, kStandardSkinName);
  EXPECT_EQ(skin.permeate, kSkinOverlay);
  phone.device().clock().Advance(100);  // 16
  SelectSkin(skin, std::u16string(kRandomSkinName), true, true);
  EXPECT_EQ(skin.name, u"");
  EXPECT_EQ(skin.dialogWidth, 170);

  // With skins installed, the tenths choose among them.
  WriteSkin(u"A", "FontSize=10\r\n");
  WriteSkin(u"B", "FontSize=11\r\n");
  WriteSkin(u"C", "FontSize=12\r\n");
  // The skin list must be refreshed after the files are written; SelectSkin reads the list, not
  // the folder.
  phone.ListInstalledSkins();
  ASSERT_EQ(phone.settings().skins.size(), 3u);
  // Index 2 of the installed list is C, whose FontSize=12 the next checks confirm.
  phone.device().clock().Advance(100);  // 17: 17 mod 3 = 2
  SelectSkin(skin, std::u16string(kRandomSkinName), true, true);
  EXPECT_EQ(skin.name, SkinPath(u"C"));
  EXPECT_EQ(skin.fontSize1, 12);
}

// Two paths are exercised: shaped selection rereads the file each time, and unshaped selection
// only restores a missing background.
TEST_F(SkinLoaderTest, RepeatedChoices) {
  Skin skin = MakeSkin();
  const std::u16string path = WriteSkin(u"Again", "FontSize=10\r\n");
  SelectSkin(skin, path, true, true);
  EXPECT_EQ(skin.fontSize1, 10);
  // The popup reloads the file at every choice of the same name.
  WriteSkin(u"Again", "FontSize=11\r\n");
  SelectSkin(skin, path, true, true);
  EXPECT_EQ(skin.fontSize1, 11);

  // A window that is not shaped only makes sure of its background.
  Skin lookup = MakeSkin();
  SelectSkin(lookup, path, false, false);
  EXPECT_EQ(lookup.fontSize1, 11);
  WriteSkin(u"Again", "FontSize=12\r\n");
  lookup.background.reset();
  SelectSkin(lookup, path, false, false);
  // The file now says 12, but the unshaped repeat did not reread it.
  EXPECT_EQ(lookup.fontSize1, 11);
  EXPECT_TRUE(lookup.background);

  // No name repeats the empty choice the same way; the compact skin keeps its picture.
  SelectSkin(lookup, std::nullopt, false, false);
  EXPECT_EQ(lookup.name, u"");
  EXPECT_EQ(lookup.showNumberLabel, 1);
  lookup.background.reset();
  SelectSkin(lookup, std::nullopt, false, false);
  ASSERT_TRUE(lookup.background);
  EXPECT_EQ(lookup.background->width, 240);
}

TEST_F(SkinLoaderTest, BuiltInSkins) {
  // Each row gives an OS version, a built-in skin and the values it must produce. Default moves
  // its window top from 27 to 160 on 4.21, and Standard moves its description and photo rectangles
  // on 4.21.
  const struct {
    OsVersion os;
    BuiltInSkin which;
    Rect window, numText, desText, photo;
    int32_t showNumber, showNumberLabel, permeate;
    Colour desColor;
  } cases[] = {
      {{5, 2},
       BuiltInSkin::Default,
       Rect::FromSize(35, 27, 170, 130),
       {78, 27, 167, 44},
       {78, 42, 161, 112},
       {8, 43, 68, 103},
       1,
       0,
       0,
       0},
      {{4, 21},
       BuiltInSkin::Default,
       Rect::FromSize(35, 160, 170, 130),
       {78, 27, 167, 44},
       {78, 42, 161, 112},
       {8, 43, 68, 103},
       1,
       0,
       0,
       0},
      {{5, 2},
       BuiltInSkin::Standard,
       Rect::FromSize(0, 32, 230, 120),
       {75, 24, 164, 41},
       {6, 87, 135, 120},
       {137, 20, 217, 100},
       0,
       0,
       kSkinOverlay,
       kStandardSkinTextColour},
      {{4, 21},
       BuiltInSkin::Standard,
       Rect::FromSize(0, 32, 230, 120),
       {75, 24, 164, 41},
       {6, 6, 135, 35},
       {137, 7, 217, 87},
       0,
       0,
       kSkinOverlay,
       kStandardSkinTextColour},
      {{5, 2},
       BuiltInSkin::Compact,
       Rect::FromSize(35, 27, 170, 130),
       {3, 30, 83, 48},
       {20, 55, 220, 100},
       {8, 24, 68, 84},
       1,
       1,
       0,
       Rgb(0, 0, 192)},
  };
  for (const auto& c : cases) {
    // Each case builds its own 240 x 320 device, so a region set in one case cannot carry into the
    // next.
    DisplayPhone screen({240, 320}, c.os);
    WindowSpec spec;
    spec.className = u"Test";
    const WindowHandle window = test::PlainWindow(screen.windows(), spec);
    Skin skin(screen.Environment(), nullptr, window);
    UseBuiltInSkin(skin, c.which);
    // The trace prints the enum's number on failure, telling apart rows that share a skin.
    SCOPED_TRACE(static_cast<int>(c.which));
    EXPECT_EQ(skin.WindowRect(), c.window);
    EXPECT_EQ(skin.numTextRect, c.numText);
    EXPECT_EQ(skin.desTextRect, c.desText);
    EXPECT_EQ(skin.photoRect, c.photo);
    EXPECT_EQ(skin.showNumber, c.showNumber);
    EXPECT_EQ(skin.showNumberLabel, c.showNumberLabel);
    EXPECT_EQ(skin.permeate, c.permeate);
    EXPECT_EQ(skin.desColor, c.desColor);
    EXPECT_EQ(skin.font1.pixelHeight, 12);
    switch (c.which) {
      case BuiltInSkin::Default:
        ASSERT_TRUE(skin.background);
        EXPECT_EQ(skin.background->width, 170);
        // 0xFFFC1800 is (252, 24, 0) opaque, the same colour as the transparent colour checked
        // next.
        EXPECT_EQ(skin.background->At(0, 0), 0xFFFC1800u);  // the corner in the key colour
        EXPECT_EQ(skin.transparentColor, Rgb(252, 24, 0));
        EXPECT_EQ(screen.windows().GetRegion(window), PictureRegion(*skin.background));
        break;
      case BuiltInSkin::Standard:
        // A background exists only below version 5, as in
        // OverlayBefore5HasAnEmptyPictureToCopyTheScreenInto.
        EXPECT_EQ(skin.background.has_value(), c.os.major < 5);
        EXPECT_EQ(screen.windows().GetRegion(window), VisibleElementsRegion(skin));
        break;
      case BuiltInSkin::Compact:
        ASSERT_TRUE(skin.background);
        EXPECT_EQ(skin.background->width, 240);
        EXPECT_EQ(skin.numLabelRect, (Rect{3, 8, 240, 23}));
        EXPECT_EQ(skin.labelColor, Rgb(0, 0, 192));
        EXPECT_EQ(skin.transparentColor, Rgb(255, 0, 0));
        // The compact skin has a transparent colour but leaves the window unshaped.
        EXPECT_FALSE(screen.windows().GetRegion(window));
        break;
    }
  }
}

TEST_F(SkinLoaderTest, ScreenMode) {
  const WindowHandle window = MakeWindow();
  Skin skin = MakeSkin(window);
  // The skin covers the whole 240 x 320 screen from 0,0.
  skin.name = WriteSkin(u"Full",
                        "Permeate=4\r\nDialogLeft=0\r\nDialogTop=0\r\nDialogWidth=240\r\n"
                        "DialogHeight=320\r\n");
  ASSERT_TRUE(LoadSkinFile(skin, true));
  // The shell agrees only for the visible foreground window; the window is
  // placed either way.
  EXPECT_FALSE(ApplyScreenMode(skin));
  EXPECT_EQ(phone.windows().WindowRect(window), (Rect{0, 0, 240, 320}));
  EXPECT_TRUE(phone.TaskBarShown());
  phone.windows().Show(window, wm::kShow);
  EXPECT_TRUE(ApplyScreenMode(skin));
  // The task bar changes after the call returns, so the test polls for it.
  EXPECT_TRUE(test::WaitUntil([&] { return !phone.TaskBarShown(); }));

  // Any other skin shows the task bar again.
  skin.name = WriteSkin(u"Small",
                        "DialogLeft=10\r\nDialogTop=40\r\nDialogWidth=100\r\nDialogHeight=60\r\n");
  ASSERT_TRUE(LoadSkinFile(skin, true));
  EXPECT_TRUE(ApplyScreenMode(skin));
  EXPECT_EQ(phone.windows().WindowRect(window), Rect::FromSize(10, 40, 100, 60));
  EXPECT_TRUE(test::WaitUntil([&] { return phone.TaskBarShown(); }));
}

TEST(SkinList, InstalledSkinsInListingOrder) {
  DisplayPhone phone;
  // Only files ending in .cfg in any case count: Alpha.CFG is listed and notes.txt is skipped.
  // "a.b.cfg" loses only its last extension.
  phone.Put(u"\\Program Files\\Orvane\\skins\\Zed.cfg", "x");
  phone.Put(u"\\Program Files\\Orvane\\skins\\Alpha.CFG", "x");
  phone.Put(u"\\Program Files\\Orvane\\skins\\a.b.cfg", "x");
  phone.Put(u"\\Program Files\\Orvane\\skins\\notes.txt", "x");
  std::vector<std::u16string> choices{u"left over"};
  std::vector<std::u16string> list{u"left over"};
  ListSkins(phone.files(), test::kProgramFolder, &choices, list);
  // Names are appended after what choices already held, while list is replaced and holds full
  // paths.
  EXPECT_EQ(choices, (std::vector<std::u16string>{u"left over", u"a.b", u"Alpha", u"Zed"}));
  EXPECT_EQ(list,
            (std::vector<std::u16string>{SkinPath(u"a.b"), SkinPath(u"Alpha"), SkinPath(u"Zed")}));
  // A missing folder leaves the list empty, and a null choices pointer is accepted.
  ListSkins(phone.files(), u"\\Nowhere\\", nullptr, list);
  EXPECT_TRUE(list.empty());
}

TEST(SkinList, ValuesOfTheChoiceBoxes) {
  const std::u16string folder = test::kProgramFolder;
  // In the rule editor, positions 0, 1 and 2 give "", "|" and "*", and later positions give the
  // path of the named skin.
  EXPECT_EQ(SkinValueOfChoice(SkinChoiceBox::RuleEditor, 0, u"x", folder), u"");
  EXPECT_EQ(SkinValueOfChoice(SkinChoiceBox::RuleEditor, 1, u"x", folder), u"|");
  EXPECT_EQ(SkinValueOfChoice(SkinChoiceBox::RuleEditor, 2, u"x", folder), u"*");
  EXPECT_EQ(SkinValueOfChoice(SkinChoiceBox::RuleEditor, 3, u"Slate", folder), SkinPath(u"Slate"));
  // The fake-call box has no "|" entry, so the named skins start one position earlier, at 2.
  EXPECT_EQ(SkinValueOfChoice(SkinChoiceBox::FakeCall, 0, u"x", folder), u"");
  EXPECT_EQ(SkinValueOfChoice(SkinChoiceBox::FakeCall, 1, u"x", folder), u"*");
  EXPECT_EQ(SkinValueOfChoice(SkinChoiceBox::FakeCall, 2, u"Slate", folder), SkinPath(u"Slate"));
}

}  // namespace
}  // namespace orvane
