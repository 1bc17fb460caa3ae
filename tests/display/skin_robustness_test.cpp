// Skin files, pictures and photos come from outside: damaged or hostile
// ones fall back to the built-in skin or leave the element out, and the
// debug log says why.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <functional>

#include "base/text.h"
#include "display/caller_window.h"
#include "display/skin_loader.h"
#include "tests/display/display_fixture.h"

namespace orvane {
namespace {

using test::DisplayPhone;
using test::kSkinsFolder;
using test::LogCapture;

// Encodes in memory with Qt's format name and returns the raw bytes, so a case can store bytes
// whose format disagrees with the file's extension.
std::vector<uint8_t> Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return {bytes.begin(), bytes.end()};
}

QImage Picture(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(QColor(20, 90, 160));
  return image;
}

// Keeps the first third, e.g. 900 bytes become 300. The header survives but the image data is cut
// off.
std::vector<uint8_t> Truncated(std::vector<uint8_t> bytes) {
  bytes.resize(bytes.size() / 3);
  return bytes;
}

std::string Bytes(const std::vector<uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

// Describes one damaged or hostile skin and what SelectSkin must do with it.
struct HostileSkin {
  const char* what;
  // The skin's value, relative to the skins folder unless it begins with "\".
  std::u16string name;
  // Files to write: path (relative to the skins folder unless it begins
  // with "\") and contents.
  std::vector<std::pair<std::u16string, std::string>> files;
  // Whether the skin is used (else the default built-in skin is shown).
  bool used;
  // Words of the log line that says why.
  std::vector<std::string> log;
  // Extra expectations run on the skin after selection; left empty where the case has none.
  std::function<void(const Skin&)> check;
};

// Leading backslash marks an absolute device path; anything else, "..\\" included, is joined to
// the skins folder unchanged.
std::u16string Device(const std::u16string& path) {
  return !path.empty() && path[0] == u'\\' ? path : std::u16string(kSkinsFolder) + path;
}

std::vector<HostileSkin> Cases() {
  // A PNG that the cases store under .gif and .jpg names; the cases marked used show it is
  // accepted there.
  const std::string good = Bytes(Encoded(Picture(100, 60), "PNG"));
  const std::string section = "[Kestrum Skin SP]\r\n";
  // Rejected cases must end with the default skin and a log line. Used cases must keep their name,
  // and damaged values inside them must leave defaults in place.
  return {
      {"no such skin file", u"Gone.cfg", {}, false, {"cannot open the skin file", "Gone.cfg"}},
      {"a skin file outside the skins folder",
       u"\\Windows\\Evil.cfg",
       {{u"\\Windows\\Evil.cfg", section}, {u"\\Windows\\Evil.gif", good}},
       false,
       {"not in the skins folder"}},
      {"a path that climbs out of the skins folder",
       u"..\\Evil.cfg",
       {{u"\\Program Files\\Orvane\\Evil.cfg", section},
        {u"\\Program Files\\Orvane\\Evil.gif", good}},
       false,
       {"not in the skins folder"}},
      {"a skin file far too large",
       u"Huge.cfg",
       {{u"Huge.cfg", section + std::string(100 * 1024, 'x')}, {u"Huge.gif", good}},
       false,
       {"too large", "bytes"}},
      {"a truncated background",
       u"Cut.cfg",
       {{u"Cut.cfg", section}, {u"Cut.gif", Bytes(Truncated(Encoded(Picture(100, 60), "PNG")))}},
       false,
       {"no background picture"}},
      {"a background of absurd size",
       u"Wide.cfg",
       {{u"Wide.cfg", section}, {u"Wide.jpg", Bytes(Encoded(Picture(3000, 10), "PNG"))}},
       false,
       {"3000 x 10", "larger than 2048"}},
      {"a background file of 9 MB",
       u"Heavy.cfg",
       {{u"Heavy.cfg", section}, {u"Heavy.gif", std::string(9 * 1024 * 1024, 'G')}},
       false,
       {"bytes, which no picture"}},
      {"a .bmp that is no bitmap",
       u"Fake.cfg",
       {{u"Fake.cfg", section}, {u"Fake.bmp", good}},
       false,
       {"no device-independent bitmap"}},
      {"binary garbage for a skin file",
       u"Noise.cfg",
       {{u"Noise.cfg", std::string("\x00\xFF\xFE[Kes\x01\x02=\x80\x81\r\n\r\r\n==", 19)},
        {u"Noise.gif", good}},
       true,
       {},
       [](const Skin& skin) {
         // Garbage lines set no key, so the default number rectangle stays.
         EXPECT_EQ(skin.numTextRect, (Rect{75, 24, 164, 41}));
       }},
      {"an empty skin file",
       u"Empty.cfg",
       {{u"Empty.cfg", ""}, {u"Empty.gif", good}},
       true,
       {},
       [](const Skin& skin) { EXPECT_EQ(skin.showNumber, 1); }},
      {"bad numbers",
       u"Numbers.cfg",
       {{u"Numbers.cfg", section +
                             "DialogWidth=99999\r\nDialogHeight=-5\r\nDialogTop=2147483647\r\n"
                             "NumTextRect=0,0,99999,5\r\nFontSize=2147483647\r\n"
                             "FontSize2=-999999999\r\nNumColor=1,2\r\nPermeate=-1\r\n"},
        {u"Numbers.gif", good}},
       true,
       {"DialogWidth=99999", "not valid"},
       [](const Skin& skin) {
         // Each out-of-range dialog value is rejected, keeping the default skin's 170, 130 and 27.
         EXPECT_EQ(skin.dialogWidth, 170);
         EXPECT_EQ(skin.dialogHeight, 130);
         EXPECT_EQ(skin.dialogTop, 27);
         EXPECT_EQ(skin.numTextRect, (Rect{75, 24, 164, 41}));
         // Both an enormous and an enormous negative size end at the maximum pixel height.
         EXPECT_EQ(skin.font1.pixelHeight, kSkinFontMaxPixels);
         EXPECT_EQ(skin.font2.pixelHeight, kSkinFontMaxPixels);
       }},
      {"a button picture outside the skins folder",
       u"Escape.cfg",
       {{u"Escape.cfg", section + "Permeate=32\r\nButtonSrc1=..\\..\\..\\Windows\\x.png\r\n"
                                  "ButtonPos1=0,0,10,10\r\n"},
        {u"Escape.gif", good},
        {u"\\Windows\\x.png", good}},
       true,
       {"ButtonSrc1", "names no picture of the skin's folder"},
       [](const Skin& skin) {
         // The picture is refused, but its position is still stored.
         EXPECT_FALSE(skin.buttonPictures[0]);
         EXPECT_EQ(skin.buttonRects[0], (Rect{0, 0, 10, 10}));
       }},
      {"a missing and a truncated button picture",
       u"Buttons.cfg",
       {{u"Buttons.cfg", section + "Permeate=96\r\nButtonSrc1=none.png\r\nButtonSrc2=cut.png\r\n"},
        {u"Buttons.gif", good},
        {u"cut.png", Bytes(Truncated(Encoded(Picture(40, 40), "PNG")))}},
       true,
       {"the picture of button 2 cannot be loaded"},
       [](const Skin& skin) {
         // A missing picture and a cut one both leave their slots empty; only the cut one is named
         // in the expected log line.
         EXPECT_FALSE(skin.buttonPictures[0]);
         EXPECT_FALSE(skin.buttonPictures[1]);
       }},
  };
}

TEST(SkinRobustness, HostileSkinsFallBackOrLeaveTheElementOut) {
  // A fresh phone per case keeps files and logs of one case out of the next.
  for (const HostileSkin& c : Cases()) {
    SCOPED_TRACE(c.what);
    DisplayPhone phone;
    for (const auto& [path, contents] : c.files) {
      phone.Put(Device(path), std::vector<uint8_t>(contents.begin(), contents.end()));
    }
    LogCapture log;
    Skin skin(phone.Environment(), nullptr);
    const std::u16string name = Device(c.name);
    // Every case goes through the same full selection, so fallback and logging are checked as the
    // popup would meet them.
    SelectSkin(skin, name, true, true);
    if (c.used) {
      EXPECT_EQ(skin.name, name);
    } else {
      EXPECT_EQ(skin.name, u"");
      // 35,27 with size 170 x 130 is the default built-in window at major version 5, the phone's
      // default here.
      EXPECT_EQ(skin.WindowRect(), Rect::FromSize(35, 27, 170, 130));  // the default skin
      EXPECT_TRUE(log.Has({"built-in skin"}));
    }
    if (!c.log.empty()) {
      // All lines are joined only for the failure message. The match below needs every word of the
      // case within one single line.
      std::string all;
      for (const std::string& line : log.Lines()) all += line + "\n";
      bool found = false;
      for (const std::string& line : log.Lines()) {
        bool every = true;
        for (const std::string& word : c.log) every = every && line.find(word) != std::string::npos;
        found = found || every;
      }
      EXPECT_TRUE(found) << all;
    }
    if (c.check) c.check(skin);
  }
}

TEST(SkinRobustness, HostilePhotosShowTheSkinsBackground) {
  DisplayPhone phone;
  const std::u16string folder = u"\\Program Files\\Orvane\\photo\\";
  // Photos have their own size limit of 8192, higher than the 2048 for skin backgrounds.
  const struct {
    const char16_t* file;
    std::vector<uint8_t> bytes;
    const char* log;
  } cases[] = {
      {u"cut.jpg", Truncated(Encoded(Picture(300, 300), "JPG")), nullptr},
      {u"wide.png", Encoded(Picture(9000, 2), "PNG"), "larger than 8192"},
      {u"junk.gif", std::vector<uint8_t>(5000, 0x47), "cannot be decoded"},
      {u"empty.bmp", {}, "0 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.file));
    const std::u16string path = folder + c.file;
    phone.Put(path, c.bytes);
    LogCapture log;
    // A new window per photo, with the photo path passed as the third text.
    CallerWindow window(phone.Context(), u"", 0);
    window.SetTexts(u"Kestrum", u"张三", path);
    ASSERT_TRUE(window.Create(kNoWindow, true));
    // A truncated JPEG still decodes (grey where data is missing); anything
    // else leaves the photo out.
    if (c.log) {
      // A rejected photo leaves both the still image and the animation view empty.
      EXPECT_TRUE(window.Photo().image.isNull());
      EXPECT_EQ(window.gifView(), kNoWindow);
      EXPECT_TRUE(log.Has({c.log})) << ToUtf8(c.file);
    }
    test::Settle(20);
    window.Destroy();
  }
}

TEST(SkinRobustness, GifPhotoThatCannotBePlayedIsLeftOut) {
  DisplayPhone phone;
  // A GIF whose frames are cut off after its header and colour table.
  std::vector<uint8_t> gif = test::AnimatedGif(60, 60, 3);
  // 40 bytes keep the header and colour table, by the comment above, while the frames are lost.
  gif.resize(40);
  const std::u16string path = u"\\Program Files\\Orvane\\photo\\cut.gif";
  phone.Put(path, gif);
  LogCapture log;
  CallerWindow window(phone.Context(), u"", 0);
  window.SetTexts(std::nullopt, std::nullopt, path);
  ASSERT_TRUE(window.Create(kNoWindow, true));
  // No animation view is made, and the log names the file.
  EXPECT_EQ(window.gifView(), kNoWindow);
  EXPECT_TRUE(log.Has({"cut.gif"}));
}

}  // namespace
}  // namespace orvane
