// Screenshots of the caller window on its own, with every built-in and
// installed skin, at both screen sizes: a contact with a photo, an unknown
// caller with the area of the number, a long company name and a long Latin
// name. Each is checked: the texts are drawn inside their rectangles, and
// the photo lies where the skin puts it. The pictures are written to
// ScreenshotPath() for a person to look at.
#include <gtest/gtest.h>

#include <QPainter>

#include "base/text.h"
#include "display/builtin_pictures.h"
#include "display/caller_painter.h"
#include "display/skin_loader.h"
#include "resources/string_table.h"
#include "tests/display/display_fixture.h"

namespace orvane {
namespace {

using test::DisplayPhone;

struct ScreenCaller {
  const char* tag;
  std::u16string name;
  std::u16string description;
  bool photo;
};

std::vector<ScreenCaller> Callers() {
  return {
      {"zhangsan", u"张三", u"13957112345\nKestrum 研发部 经理\n浙江 杭州 中国移动", true},
      {"unknown", std::u16string(LoadString(40012)), u"13800138000\n北京 中国移动", false},
      {"longcompany", u"李四",
       u"13912345678\nKestrum International Holdings (Hangzhou) Network Technology Co., Ltd. "
       u"研发部 高级工程师\n浙江 杭州 中国移动",
       true},
      {"longlatin", u"Maximilian Alexander von Featherstonehaugh-Worthington",
       u"+44 20 7946 0958\nKestrum Ltd Engineering\n英国", false},
  };
}

struct SkinCase {
  std::string tag;
  std::u16string value;  // "", "|" or an installed skin's name
};

std::vector<SkinCase> Skins() {
  std::vector<SkinCase> skins{{"default", u""}, {"standard", u"|"}};
  for (const std::u16string& name : test::ShippedSkinNames()) skins.push_back({ToUtf8(name), name});
  return skins;
}

bool InRegion(const std::optional<Region>& region, int x, int y) {
  if (!region) return true;
  for (const Rect& r : *region) {
    if (r.Contains({x, y})) return true;
  }
  return false;
}

bool Near(QColor a, QColor b, int tolerance) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
             std::abs(a.blue() - b.blue()) <=
         tolerance;
}

class CallerScreens : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(CallerScreens, EverySkinWithEveryCaller) {
  const ScreenSize size = GetParam();
  const int scale = size.width / 240;
  for (const SkinCase& skinCase : Skins()) {
    for (const ScreenCaller& caller : Callers()) {
      SCOPED_TRACE(skinCase.tag + " " + caller.tag);
      DisplayPhone phone(size);
      phone.InstallShippedSkins();
      phone.PutPicture(std::u16string(test::kPhotoFolder) + caller.name + u".jpg",
                       test::TestPortrait(480, 640), "JPG");
      const std::u16string value =
          skinCase.value.empty() || skinCase.value == u"|"
              ? skinCase.value
              : std::u16string(test::kSkinsFolder) + skinCase.value + u".cfg";
      CallerWindow window(phone.Context(), value, 0);
      ASSERT_TRUE(window.Create(kNoWindow, true));
      const Skin& skin = *window.skin();
      ASSERT_EQ(skin.name, value) << "the skin was not loaded";
      window.SetTexts(caller.description, caller.name, std::nullopt);
      if (caller.photo) {
        CallPhotoSearch search;
        search.photoName = caller.name;
        window.StartPhotoLoad(search);
        window.WaitForPhotoLoad();
      }
      test::Settle(60);
      const QImage shot = phone.screen().Screenshot();
      const std::string file = test::ScreenshotPath("caller-" + skinCase.tag + "-" + caller.tag +
                                                    "-" + std::to_string(size.width) + "x" +
                                                    std::to_string(size.height) + ".png");
      ASSERT_TRUE(shot.save(QString::fromStdString(file)));

      // The window list shows the caller's texts; only a full-screen skin
      // hides the task bar.
      const std::u16string title = phone.windows().Text(window.handle());
      EXPECT_NE(title.find(caller.name), std::u16string::npos);
      EXPECT_NE(title.find(caller.description.substr(0, caller.description.find(u'\n'))),
                std::u16string::npos);
      EXPECT_EQ(phone.TaskBarShown(), !skin.HasFlag(kSkinFullScreen));

      const Rect placed = phone.windows().WindowRect(window.handle());
      const QPoint origin(placed.left, placed.top);
      // The photo where the skin puts it (unless the skin hides it).
      if (caller.photo && skin.showPhoto) {
        const CallerPhotoImage photo = window.Photo();
        ASSERT_FALSE(photo.image.isNull());
        const QRect box = photo.rect;
        EXPECT_TRUE(QRect(skin.photoRect.left * scale, skin.photoRect.top * scale,
                          skin.photoRect.Width() * scale, skin.photoRect.Height() * scale)
                        .contains(box));
        const QPoint centre = origin + box.center();
        EXPECT_TRUE(Near(shot.pixelColor(centre),
                         photo.image.pixelColor(photo.image.width() / 2, photo.image.height() / 2),
                         40))
            << "photo not at " << centre.x() << "," << centre.y();
      }

      // The texts: what changes when they are taken away lies inside their
      // rectangles, and every shown rectangle with a text changes.
      window.SetTexts(u"", u"", std::nullopt);
      test::Settle(40);
      const QImage bare = phone.screen().Screenshot();
      const QRect number =
          QRect(skin.numTextRect.left * scale, skin.numTextRect.top * scale,
                skin.numTextRect.Width() * scale, skin.numTextRect.Height() * scale)
              .translated(origin);
      const QRect description =
          QRect(skin.desTextRect.left * scale, skin.desTextRect.top * scale,
                skin.desTextRect.Width() * scale, skin.desTextRect.Height() * scale)
              .translated(origin);
      // (The rest of the screen, and what an overlay's shape lets through,
      // is the phone's own.)
      const std::optional<Region> region = phone.windows().GetRegion(window.handle());
      const QRect windowArea(placed.left, placed.top, placed.Width(), placed.Height());
      int inNumber = 0, inDescription = 0, outside = 0;
      for (int y = std::max(windowArea.top(), 0); y <= windowArea.bottom() && y < shot.height();
           ++y) {
        for (int x = std::max(windowArea.left(), 0); x <= windowArea.right() && x < shot.width();
             ++x) {
          if (shot.pixel(x, y) == bare.pixel(x, y) ||
              !InRegion(region, x - placed.left, y - placed.top)) {
            continue;
          }
          if (number.contains(x, y)) {
            ++inNumber;
          } else if (description.contains(x, y)) {
            ++inDescription;
          } else {
            ++outside;
          }
        }
      }
      EXPECT_EQ(outside, 0);
      EXPECT_EQ(inNumber > 0, skin.showNumber != 0);
      EXPECT_EQ(inDescription > 0, skin.showDescription != 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothScreens, CallerScreens,
                         ::testing::Values(ScreenSize{240, 320}, ScreenSize{480, 640}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

// Before platform 5.0 the default skin sits lower on the screen and the
// standard skin's description and photo lie higher in its window.
TEST(OlderPhoneScreens, BuiltInSkinsOnA4xPhone) {
  for (ScreenSize size : {ScreenSize{240, 320}, ScreenSize{480, 640}}) {
    const int scale = size.width / 240;
    for (const SkinCase& skinCase : {SkinCase{"default", u""}, SkinCase{"standard", u"|"}}) {
      SCOPED_TRACE(skinCase.tag + " " + std::to_string(size.width));
      DisplayPhone phone(size, OsVersion{4, 21});
      phone.PutPicture(std::u16string(test::kPhotoFolder) + u"张三.jpg",
                       test::TestPortrait(480, 640), "JPG");
      CallerWindow window(phone.Context(), skinCase.value, 0);
      ASSERT_TRUE(window.Create(kNoWindow, true));
      window.SetTexts(u"13957112345\nKestrum 研发部 经理\n浙江 杭州 中国移动", u"张三",
                      std::nullopt);
      CallPhotoSearch search;
      search.photoName = u"张三";
      window.StartPhotoLoad(search);
      window.WaitForPhotoLoad();
      test::Settle(60);
      const QImage shot = phone.screen().Screenshot();
      ASSERT_TRUE(shot.save(QString::fromStdString(
          test::ScreenshotPath("caller-" + skinCase.tag + "-4x-" + std::to_string(size.width) +
                               "x" + std::to_string(size.height) + ".png"))));
      const Rect placed = phone.windows().WindowRect(window.handle());
      const Skin& skin = *window.skin();
      if (skinCase.value.empty()) {
        EXPECT_EQ(placed, Rect::FromSize(35 * scale, 160 * scale, 170 * scale, 130 * scale));
      } else {
        EXPECT_EQ(skin.desTextRect, (Rect{6, 6, 135, 35}));
        EXPECT_EQ(skin.photoRect, (Rect{137, 7, 217, 87}));
      }
      // The photo is on the screen where the skin puts it.
      const CallerPhotoImage photo = window.Photo();
      ASSERT_FALSE(photo.image.isNull());
      const QPoint centre = QPoint(placed.left, placed.top) + photo.rect.center();
      EXPECT_TRUE(Near(shot.pixelColor(centre),
                       photo.image.pixelColor(photo.image.width() / 2, photo.image.height() / 2),
                       40));
    }
  }
}

// The compact skin belongs to the area lookup window, which is no popup:
// drawn here by the caller window's painter.
TEST(CompactSkinScreens, AreaLookupStrip) {
  for (ScreenSize size : {ScreenSize{240, 320}, ScreenSize{480, 640}}) {
    DisplayPhone phone(size);
    Skin skin(phone.Environment(), nullptr);
    UseBuiltInSkin(skin, BuiltInSkin::Compact);
    const int scale = skin.scale();
    QImage image(240 * scale, 105 * scale, QImage::Format_RGB32);
    QPainter painter(&image);
    CallerPainter paint;
    CallerTexts texts{u"13800138000", u"北京 中国移动", u"Номер: 13800138000", u""};
    paint.Paint(painter, skin, texts, {}, image.rect());
    painter.end();
    ASSERT_TRUE(image.save(
        QString::fromStdString(test::ScreenshotPath("compact-area-" + std::to_string(size.width) +
                                                    "x" + std::to_string(size.height) + ".png"))));
    // The description in dark blue inside its rectangle.
    int blue = 0;
    for (int y = 55 * scale; y < 100 * scale; ++y) {
      for (int x = 20 * scale; x < 220 * scale; ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.blue() > 120 && c.red() < 90 && c.green() < 90) ++blue;
      }
    }
    EXPECT_GT(blue, 20 * scale * scale);
  }
}

}  // namespace
}  // namespace orvane
