// The caller window on the desktop window system: its skin and place, the
// preview's test texts and auto-close, closing at a tap or key, photos
// (fitting, the search of a ringing call, GIF photos, the loader thread)
// and the overlay over the phone's call window.
#include <gtest/gtest.h>

#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <QBuffer>

#include "base/text.h"
#include "callerid/contact_cache.h"
#include "display/caller_window.h"
#include "display/gif_view.h"
#include "display/qt_bitmap.h"
#include "display/skin_loader.h"
#include "display/skin_pictures.h"
#include "display/skin_region.h"
#include "platform/contact_store.h"
#include "tests/display/display_fixture.h"

namespace orvane {
namespace {

using test::DisplayPhone;
using test::kSkinsFolder;

// A one-colour RGB32 image, used for photos and skin pictures so that their colours can be found
// again in a grab.
QImage Solid(int w, int h, QColor colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// A flat skin: white picture, red number, blue description, labels green.
std::u16string PutFlatSkin(DisplayPhone& phone, std::u16string_view name,
                           std::string_view extra = "") {
  // The skin places the window at (20,40), 200 by 150, with a 60 by 60 photo rectangle at 8,24 to
  // 68,84; the extra lines are written after the fixed keys. A white .gif of the same name beside
  // the .cfg is its picture, and the .cfg path is returned for Make.
  const std::u16string path = std::u16string(kSkinsFolder) + std::u16string(name) + u".cfg";
  phone.Put(path, std::string("[Kestrum Skin SP]\r\n") +
                      "DialogLeft=20\r\nDialogTop=40\r\nDialogWidth=200\r\nDialogHeight=150\r\n"
                      "PhotoRect=8,24,68,84\r\nShowPhoto=1\r\n"
                      "NumTextRect=80,10,190,40\r\nDesTextRect=80,50,190,110\r\n"
                      "NumLableRect=8,100,70,120\r\nDesLabelRect=8,122,70,142\r\n"
                      "ShowNumberLabel=1\r\nShowDescriptionLabel=1\r\n"
                      "NumColor=255,0,0\r\nDesColor=0,0,255\r\nLabelColor=0,160,0\r\n" +
                      std::string(extra));
  phone.PutPicture(std::u16string(kSkinsFolder) + std::u16string(name) + u".gif",
                   Solid(200, 150, Qt::white), "GIF");
  return path;
}

// The grab is in window coordinates; a window without a widget gives a null image.
QImage Grab(DisplayPhone& phone, const CallerWindow& window) {
  QWidget* widget = phone.manager().Widget(window.handle());
  return widget ? widget->grab().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

// The bounding box of the pixels whose colour is near the colour.
QRect Ink(const QImage& image, QColor colour, const QRect& within = QRect()) {
  // A null within means the whole image; otherwise the area is clipped to the image.
  const QRect area = within.isNull() ? image.rect() : within & image.rect();
  QRect box;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // A pixel counts when its red, green and blue differences add up to less than 90. The union
      // of 1 by 1 rectangles gives the bounding box, which stays empty when nothing matches.
      if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
              std::abs(c.blue() - colour.blue()) <
          90) {
        box |= QRect(x, y, 1, 1);
      }
    }
  }
  return box;
}

// One DisplayPhone per test; Make passes the skin path, "" or "|" and the auto-close time straight
// to the CallerWindow.
class CallerWindowTest : public ::testing::Test {
 protected:
  std::unique_ptr<CallerWindow> Make(std::u16string skin, uint32_t autoCloseMs = 0) {
    return std::make_unique<CallerWindow>(phone.Context(), std::move(skin), autoCloseMs);
  }
  void Settle() { test::Settle(); }

  DisplayPhone phone;
};

// The text is the number, a space, then the description. Worked: the 170-wide default skin centred
// on a 240-wide screen gives left (240 - 170) / 2 = 35. Sending the timer message directly closes
// the window and resets its handle without waiting five seconds.
TEST_F(CallerWindowTest, PreviewShowsItsTextsAndClosesAfterItsTime) {
  auto window = Make(u"", 5000);
  window->SetTexts(u"This is only for test", u"1234567890", std::nullopt);
  ASSERT_TRUE(window->Create(kNoWindow, true));
  const WindowHandle handle = window->handle();
  EXPECT_EQ(phone.windows().ClassName(handle), kCallerWindowClass);
  EXPECT_EQ(phone.windows().Text(handle), u"1234567890 This is only for test");
  // The default skin, centred, shaped by its picture.
  EXPECT_EQ(phone.windows().WindowRect(handle), Rect::FromSize(35, 27, 170, 130));
  EXPECT_EQ(phone.windows().GetRegion(handle), PictureRegion(*window->skin()->background));
  EXPECT_EQ(window->texts().numberLabel, u"Вызов");
  // The timer's tick closes it.
  phone.windows().Send(handle, wm::kTimer, kAutoCloseTimer, 0);
  EXPECT_FALSE(phone.windows().IsWindow(handle));
  EXPECT_EQ(window->handle(), kNoWindow);
}

// With a 150 ms auto-close, ShowModal returns only after the window has closed itself, and no
// caller-class window remains.
TEST_F(CallerWindowTest, ShowModalReturnsWhenTheWindowClosesItself) {
  auto window = Make(u"", 150);
  window->SetTexts(u"This is only for test", u"1234567890", std::nullopt);
  window->ShowModal();
  EXPECT_EQ(window->handle(), kNoWindow);
  EXPECT_EQ(phone.windows().FindWindow(kCallerWindowClass, std::nullopt), kNoWindow);
}

// The tap is scheduled before PreviewSkin because PreviewSkin blocks until the preview closes; the
// timer fires inside its loop, at a point inside the flat skin's 20,40 200 by 150 area.
TEST_F(CallerWindowTest, PreviewRunsUntilTheFirstTap) {
  const std::u16string photo = std::u16string(test::kPhotoFolder) + u"default.bmp";
  phone.PutPicture(photo, Solid(40, 40, QColor(10, 200, 90)), "BMP");
  bool tapped = false;
  QTimer::singleShot(50, [&] {
    const WindowHandle preview = phone.windows().FindWindow(kCallerWindowClass, std::nullopt);
    EXPECT_EQ(phone.windows().Text(preview), u"1234567890 This is only for test");
    tapped = phone.manager().Tap({120, 100});
  });
  PreviewSkin(phone.Context(), PutFlatSkin(phone, u"Flat"), photo);
  EXPECT_TRUE(tapped);
  EXPECT_EQ(phone.windows().FindWindow(kCallerWindowClass, std::nullopt), kNoWindow);
}

// Without a tap, PreviewSkin returns after kPreviewCloseMs; up to 50 ms early and 3 s late are
// allowed for timer and load jitter.
TEST_F(CallerWindowTest, PreviewClosesByItselfAfterFiveSeconds) {
  const auto start = std::chrono::steady_clock::now();
  PreviewSkin(phone.Context(), u"", u"");
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(kPreviewCloseMs - 50));
  EXPECT_LT(took, std::chrono::milliseconds(kPreviewCloseMs + 3000));
  EXPECT_EQ(phone.windows().FindWindow(kCallerWindowClass, std::nullopt), kNoWindow);
}

// The same object is created three times. A screen tap and then the talk key each close the window
// asynchronously, hence WaitUntil.
TEST_F(CallerWindowTest, TapOrKeyClosesTheBaseWindowOnly) {
  auto window = Make(PutFlatSkin(phone, u"Flat"));
  ASSERT_TRUE(window->Create(kNoWindow, true));
  WindowHandle handle = window->handle();
  ASSERT_TRUE(phone.manager().Tap({100, 100}));  // inside the window at 20,40
  ASSERT_TRUE(test::WaitUntil([&] { return !phone.windows().IsWindow(handle); }));

  ASSERT_TRUE(window->Create(kNoWindow, true));
  handle = window->handle();
  phone.windows().KeyEvent(wm::kVkTalk, wm::kKeyEventSilent);
  ASSERT_TRUE(test::WaitUntil([&] { return !phone.windows().IsWindow(handle); }));

  // After SetCloseOnTap(false), a button-down and the End key handed straight to HandleMessage
  // leave the window open.
  window->SetCloseOnTap(false);
  ASSERT_TRUE(window->Create(kNoWindow, true));
  handle = window->handle();
  window->HandleMessage({handle, wm::kLButtonDown, 1, wm::MakeLong(10, 10)});
  window->HandleMessage({handle, wm::kKeyDownMessage, wm::kVkEnd, 0});
  EXPECT_TRUE(phone.windows().IsWindow(handle));
}

// The window is moved to 0,0 at 10 by 10 first, so the expected rectangle shows that activation
// alone puts it back at the skin's 20,40 200 by 150; a skin that is not full-screen leaves the
// task bar shown.
TEST_F(CallerWindowTest, ActivationPlacesTheWindowAsItsSkinSays) {
  auto window = Make(PutFlatSkin(phone, u"Flat"));
  ASSERT_TRUE(window->Create(kNoWindow, false));
  phone.windows().Move(window->handle(), Rect::FromSize(0, 0, 10, 10), false);
  phone.windows().Show(window->handle(), wm::kShow);  // activates it
  EXPECT_EQ(phone.windows().WindowRect(window->handle()), Rect::FromSize(20, 40, 200, 150));
  EXPECT_TRUE(phone.TaskBarShown());
}

// The skin rectangles are left, top, right, bottom: NumTextRect 80,10,190,40 becomes
// QRect(80,10,110,30), DesTextRect becomes (80,50,110,60), and the two label rectangles together
// span (8,100,62,42).
TEST_F(CallerWindowTest, TextsAreDrawnInTheirRectanglesWithTheirColours) {
  auto window = Make(PutFlatSkin(phone, u"Flat"));
  window->SetTexts(u"Kestrum 研发部\n浙江 杭州", u"张三", std::nullopt);
  ASSERT_TRUE(window->Create(kNoWindow, true));
  Settle();
  const QImage image = Grab(phone, *window);
  ASSERT_EQ(image.size(), QSize(200, 150));
  const QRect number = Ink(image, Qt::red);
  const QRect description = Ink(image, Qt::blue);
  const QRect labels = Ink(image, QColor(0, 160, 0));
  ASSERT_FALSE(number.isEmpty());
  ASSERT_FALSE(description.isEmpty());
  ASSERT_FALSE(labels.isEmpty());
  EXPECT_TRUE(QRect(80, 10, 110, 30).contains(number)) << number.x() << "," << number.y();
  EXPECT_TRUE(QRect(80, 50, 110, 60).contains(description));
  // Two lines of description.
  EXPECT_GT(description.height(), 20);
  EXPECT_TRUE(QRect(8, 100, 62, 42).contains(labels));
}

// ShowNumber=0 leaves no red ink, while the blue description is still drawn.
TEST_F(CallerWindowTest, ShowNumberZeroLeavesTheNumberOut) {
  auto window = Make(PutFlatSkin(phone, u"NoNumber", "ShowNumber=0\r\n"));
  window->SetTexts(u"Kestrum", u"张三", std::nullopt);
  ASSERT_TRUE(window->Create(kNoWindow, true));
  Settle();
  const QImage image = Grab(phone, *window);
  EXPECT_TRUE(Ink(image, Qt::red).isEmpty());
  EXPECT_FALSE(Ink(image, Qt::blue).isEmpty());
}

// Worked: 120 by 90 into 60 by 60 is halved to 60 by 45 and centred vertically, so the top is 24 +
// (60 - 45) / 2 = 31 in integer division.
TEST_F(CallerWindowTest, PhotoIsFittedAndCentred) {
  const std::u16string photo = std::u16string(test::kPhotoFolder) + u"wide.jpg";
  phone.PutPicture(photo, Solid(120, 90, QColor(200, 120, 40)), "PNG");
  auto window = Make(PutFlatSkin(phone, u"Flat"));
  window->SetTexts(std::nullopt, std::nullopt, photo);
  ASSERT_TRUE(window->Create(kNoWindow, true));
  EXPECT_EQ(window->Photo().rect, QRect(8, 31, 60, 45));  // 60 x 45, 7 pixels from the top
  Settle();
  EXPECT_EQ(Ink(Grab(phone, *window), QColor(200, 120, 40)), QRect(8, 31, 60, 45));

  const std::u16string small = std::u16string(test::kPhotoFolder) + u"small.bmp";
  phone.PutPicture(small, Solid(40, 30, QColor(200, 120, 40)), "BMP");
  auto second = Make(PutFlatSkin(phone, u"Flat"));
  second->SetTexts(std::nullopt, std::nullopt, small);
  ASSERT_TRUE(second->Create(kNoWindow, true));
  // A 40 by 30 photo is not enlarged; it is centred at 8 + (60 - 40) / 2 = 18 and 24 + (60 - 30) /
  // 2 = 39.
  EXPECT_EQ(second->Photo().rect, QRect(18, 39, 40, 30));  // at offset (10, 15)
}

// A GIF photo is played by a child GifView instead of Photo(); its rectangle is in screen
// coordinates, the window's 20,40 plus the photo's 8,24, giving 28,64 at 60 by 60.
TEST_F(CallerWindowTest, GifPhotoPlaysInItsViewUnlessTheSkinSeesThrough) {
  const std::u16string gif = std::u16string(test::kPhotoFolder) + u"anim.GIF";
  phone.Put(gif, test::AnimatedGif(120, 120, 4));
  auto window = Make(PutFlatSkin(phone, u"Flat"));
  window->SetTexts(std::nullopt, std::nullopt, gif);
  ASSERT_TRUE(window->Create(kNoWindow, true));
  const WindowHandle view = window->gifView();
  ASSERT_NE(view, kNoWindow);
  EXPECT_EQ(phone.windows().ClassName(view), kGifViewClass);
  EXPECT_EQ(phone.windows().Parent(view), window->handle());
  EXPECT_EQ(phone.windows().WindowRect(view), Rect::FromSize(28, 64, 60, 60));
  EXPECT_TRUE(window->Photo().image.isNull());  // the view draws it
  // The widget of a kGifViewClass window is taken to be a GifView; reaching frame 2 shows that the
  // animation advances.
  auto* player = static_cast<GifView*>(phone.manager().Widget(view));
  ASSERT_TRUE(test::WaitUntil([&] { return player->currentFrame() == 2; }));
  // A tap on the photo is a tap on the window.
  const WindowHandle handle = window->handle();
  // (50,90) lies inside the view (28 to 88, 64 to 124), yet the tap still closes the caller
  // window.
  ASSERT_TRUE(phone.manager().Tap({50, 90}));
  ASSERT_TRUE(test::WaitUntil([&] { return !phone.windows().IsWindow(handle); }));

  // With Permeate=16 there is no view, and the GIF is shown as a still image.
  auto seeThrough = Make(PutFlatSkin(phone, u"Through", "Permeate=16\r\n"));
  seeThrough->SetTexts(std::nullopt, std::nullopt, gif);
  ASSERT_TRUE(seeThrough->Create(kNoWindow, true));
  EXPECT_EQ(seeThrough->gifView(), kNoWindow);
  EXPECT_FALSE(seeThrough->Photo().image.isNull());
}

// The hole is the key colour over x 8 to 37 and y 24 to 83, the left half of the photo rectangle;
// the corner pixel (0,0) carries the same colour.
TEST_F(CallerWindowTest, SeeThroughSkinDrawsThePhotoUnderItsPicture) {
  // A picture with a key-coloured hole over the left half of the photo rectangle.
  QImage picture = Solid(200, 150, QColor(30, 30, 30));
  picture.setPixelColor(0, 0, QColor(255, 0, 255));
  QPainter(&picture).fillRect(QRect(8, 24, 30, 60), QColor(255, 0, 255));
  const std::u16string skin =
      PutFlatSkin(phone, u"Hole", "Permeate=16\r\nTransparentColor=255,0,255\r\n");
  phone.PutPicture(std::u16string(kSkinsFolder) + u"Hole.gif", picture, "GIF");
  const std::u16string photo = std::u16string(test::kPhotoFolder) + u"p.png";
  phone.PutPicture(photo, Solid(60, 60, QColor(0, 200, 200)), "PNG");
  auto window = Make(skin);
  window->SetTexts(std::nullopt, std::nullopt, photo);
  ASSERT_TRUE(window->Create(kNoWindow, true));
  Settle();
  const QImage image = Grab(phone, *window);
  // The photo's colour appears only through the hole, and the picture covers the rest: (50,50)
  // stays dark.
  EXPECT_EQ(Ink(image, QColor(0, 200, 200)), QRect(8, 24, 30, 60));
  EXPECT_EQ(image.pixelColor(50, 50), QColor(30, 30, 30));
  // The window's shape: the picture without its corner colour, plus the photo.
  const Region region = *phone.windows().GetRegion(window->handle());
  EXPECT_EQ(region.back(), (Rect{8, 24, 68, 84}));
}

// Each test uses one flat-skin window made in SetUp.
class CallPhotoTest : public CallerWindowTest {
 protected:
  void SetUp() override {
    window = Make(PutFlatSkin(phone, u"Flat"));
    ASSERT_TRUE(window->Create(kNoWindow, true));
  }
  // The colour of the photo the window shows after a search, or none.
  std::optional<QColor> Found(const CallPhotoSearch& search) {
    window->StartPhotoLoad(search);
    window->WaitForPhotoLoad();
    test::Settle(20);
    // Magenta marks that the GIF view is showing the photo; it is not a colour read from the
    // image.
    if (window->gifView() != kNoWindow) return QColor(Qt::magenta);
    const QImage photo = window->Photo().image;
    if (photo.isNull()) return std::nullopt;
    return photo.pixelColor(photo.width() / 2, photo.height() / 2);
  }
  void PutPhoto(std::u16string_view name, QColor colour, const char* format) {
    phone.PutPicture(std::u16string(test::kPhotoFolder) + std::u16string(name),
                     Solid(30, 30, colour), format);
  }

  std::unique_ptr<CallerWindow> window;
};

// Traced precedence: nothing gives no photo; then the default setting (gray); the rule's
// customPhotoPath (yellow) beats the default; a named .jpg beats the rule; a named .gif beats the
// .jpg; a named .bmp beats both.
TEST_F(CallPhotoTest, NamedPhotosThenTheRulesThenTheDefault) {
  CallPhotoSearch search;
  search.photoName = u"张三";
  EXPECT_EQ(Found(search), std::nullopt);

  phone.settings().DefaultPhoto = u"\\My Documents\\default.png";
  phone.PutPicture(phone.settings().DefaultPhoto, Solid(30, 30, Qt::gray), "PNG");
  EXPECT_EQ(Found(search), QColor(Qt::gray));

  search.customPhotoPath = u"\\My Documents\\rule.bmp";
  phone.PutPicture(search.customPhotoPath, Solid(30, 30, Qt::yellow), "BMP");
  EXPECT_EQ(Found(search), QColor(Qt::yellow));

  // JPEG changes colours, so this only checks that the rule's yellow is gone.
  PutPhoto(u"张三.jpg", Qt::green, "JPG");
  EXPECT_NE(Found(search), QColor(Qt::yellow));  // JPEG: near green
  PutPhoto(u"张三.gif", Qt::blue, "GIF");
  EXPECT_EQ(Found(search), QColor(Qt::magenta));  // in the GIF view
  PutPhoto(u"张三.bmp", Qt::red, "BMP");
  EXPECT_EQ(Found(search), QColor(Qt::red));  // the .bmp wins
  // A .png named photo is not shown during calls.
  phone.files().DeleteFile(std::u16string(test::kPhotoFolder) + u"张三.bmp");
  phone.files().DeleteFile(std::u16string(test::kPhotoFolder) + u"张三.gif");
  phone.files().DeleteFile(std::u16string(test::kPhotoFolder) + u"张三.jpg");
  PutPhoto(u"张三.png", Qt::red, "PNG");
  EXPECT_EQ(Found(search), QColor(Qt::yellow));
  // A name that cannot be a file name finds no photo of the folder.
  search.photoName = u"..\\..\\My Documents\\rule";
  // The rule's yellow is still shown, so the path-like name did not find any photo.
  EXPECT_EQ(Found(search), QColor(Qt::yellow));
}

// The undecodable .bmp is skipped with a log line naming the file, and the missing rule path is
// skipped too, leaving the gray default.
TEST_F(CallPhotoTest, UnreadablePhotosAreSkipped) {
  CallPhotoSearch search;
  search.photoName = u"Broken";
  phone.Put(std::u16string(test::kPhotoFolder) + u"Broken.bmp", std::string("BM not really"));
  search.customPhotoPath = u"\\My Documents\\missing.jpg";
  phone.settings().DefaultPhoto = u"\\My Documents\\default.png";
  phone.PutPicture(phone.settings().DefaultPhoto, Solid(30, 30, Qt::gray), "PNG");
  test::LogCapture log;
  EXPECT_EQ(Found(search), QColor(Qt::gray));
  EXPECT_TRUE(log.Has({"Broken.bmp", "cannot be decoded"}));
}

TEST_F(CallPhotoTest, ContactsOwnPicture) {
  // A contact saved with a picture in the phone's contacts database.
  ContactItem item;
  item.fileAs = u"李四";
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    Solid(90, 60, QColor(0, 128, 255)).save(&buffer, "PNG");
  }
  // The picture is stored in the contact record as PNG bytes; Save fills item.oid, which the
  // search then passes as pictureId.
  item.picture = std::vector<uint8_t>(png.begin(), png.end());
  auto session = phone.device().device().contacts().Logon();
  ASSERT_TRUE(session && session->Save(item));
  ContactCache contacts(phone.device().platform(), test::kProgramFolder);
  CallerDisplayContext context = phone.Context();
  context.contacts = &contacts;
  CallerWindow caller(context, PutFlatSkin(phone, u"Flat"), 0);
  ASSERT_TRUE(caller.Create(kNoWindow, true));
  CallPhotoSearch search;
  search.photoName = u"李四";
  search.pictureId = item.oid;
  caller.StartPhotoLoad(search);
  // StartPhotoLoad returns before the load ends, so the test polls. Worked: 90 by 60 into 60 by 60
  // becomes 60 by 40, with top 24 + (60 - 40) / 2 = 34.
  ASSERT_TRUE(test::WaitUntil([&] { return !caller.Photo().image.isNull(); }));
  // Fitted into the 60 x 60 rectangle as the contact pictures are: 60 x 40, centred.
  EXPECT_EQ(caller.Photo().rect, QRect(8, 34, 60, 40));
  EXPECT_EQ(caller.Photo().image.pixelColor(30, 20), QColor(0, 128, 255));
}

// FindCallPhoto is called directly with a loader that answers only id 7, returning 61 by 41 and
// then 300 by 200; the photo rectangle stays 60 by 40 at (8,34) for both.
TEST_F(CallPhotoTest, ContactPictureOfAnotherSizeIsStillShown) {
  // A directory that fits its picture a pixel differently (or not at all):
  // the picture is kept and drawn stretched into the fitted rectangle.
  for (const auto& [width, height] : {std::pair{61, 41}, std::pair{300, 200}}) {
    const ContactPictureLoader loader = [&](int32_t id, int, int) -> std::optional<Bitmap> {
      if (id != 7) return std::nullopt;
      return FilledBitmap(width, height, 0xFF0080FF);
    };
    CallPhotoSearch search;
    search.photoName = u"李四";
    search.pictureId = 7;
    const auto photo = FindCallPhoto(search, phone.files(), *phone.device().platform().imaging,
                                     loader, Rect{8, 24, 68, 84}, 1);
    ASSERT_TRUE(photo) << width;
    EXPECT_EQ(photo->rect, Rect::FromSize(8, 34, 60, 40)) << width;
    // The picture keeps the width the loader gave.
    EXPECT_EQ(photo->picture.width, width);
  }
}

TEST_F(CallPhotoTest, ReleasedOrNewerLoadsWin) {
  PutPhoto(u"A.bmp", Qt::red, "BMP");
  PutPhoto(u"B.bmp", Qt::blue, "BMP");
  CallPhotoSearch a;
  a.photoName = u"A";
  CallPhotoSearch b;
  b.photoName = u"B";
  // Each round: b started after a is the one shown (blue); a load followed by ReleasePhoto leaves
  // no photo, even after it ends.
  for (int round = 0; round < 20; ++round) {
    window->StartPhotoLoad(a);
    window->StartPhotoLoad(b);
    window->WaitForPhotoLoad();
    ASSERT_EQ(window->Photo().image.pixelColor(10, 10), QColor(Qt::blue));
    window->StartPhotoLoad(a);
    window->ReleasePhoto();
    window->WaitForPhotoLoad();
    ASSERT_TRUE(window->Photo().image.isNull());
  }
  // Painting while loads run (the photo lock keeps them apart).
  for (int round = 0; round < 20; ++round) {
    window->StartPhotoLoad(round % 2 ? a : b);
    Grab(phone, *window);
  }
  window.reset();  // waits for the last load and destroys the window
}

// The call window is a visible popup of class "Dialog" at 0,26, 240 by 294, with one child; its
// light fill sits below a dark band 30 pixels high.
TEST_F(CallerWindowTest, StandardSkinLiesOverThePhonesCallWindow) {
  // A stand-in for the phone application's call window: class "Dialog",
  // with a child, painted light with a dark band.
  auto* screen = new QWidget();
  screen->setAutoFillBackground(true);
  QPalette palette;
  palette.setColor(QPalette::Window, QColor(0xF0, 0xF4, 0xF8));
  screen->setPalette(palette);
  auto* band = new QWidget(screen);
  band->setGeometry(0, 0, 240, 30);
  band->setAutoFillBackground(true);
  palette.setColor(QPalette::Window, QColor(0x20, 0x40, 0x80));
  band->setPalette(palette);
  WindowSpec spec;
  spec.className = u"Dialog";
  spec.style = wm::kStylePopup | wm::kStyleVisible;
  spec.exStyle = wm::kExStyleAboveStartup;
  spec.rect = Rect::FromSize(0, 26, 240, 294);
  auto procedure = [this](const Message& m) { return phone.windows().DefaultProcedure(m); };
  const WindowHandle call = phone.windows().CreateWindow(spec, screen, procedure);
  WindowSpec child;
  child.className = u"Worker";
  child.style = wm::kStyleChild | wm::kStyleVisible;
  child.parent = call;
  child.rect = Rect::FromSize(0, 0, 1, 1);
  phone.windows().CreateWindow(child, nullptr, procedure);
  Settle();

  auto window = Make(u"|", 5000);
  window->SetTexts(u"This is only for test", u"1234567890", std::nullopt);
  ASSERT_TRUE(window->Create(kNoWindow, true));
  // The standard skin finds exactly this one call window.
  EXPECT_EQ(phone.phoneWindows().Found(), std::vector<WindowHandle>{call});
  // At the call window's corner plus the skin's place, also after activation.
  EXPECT_EQ(phone.windows().WindowRect(window->handle()), Rect::FromSize(0, 58, 230, 120));
  phone.windows().SetForeground(window->handle());
  EXPECT_EQ(phone.windows().WindowRect(window->handle()), Rect::FromSize(0, 58, 230, 120));
  // The background is what the screen showed there before the window came.
  const Bitmap& background = *window->skin()->background;
  // Worked: the window starts at y 58, below the band (screen y 26 to 56), so the captured
  // background at (200,5) is the light fill with full alpha.
  EXPECT_EQ(background.At(200, 5), 0xFFF0F4F8u);
  // The region is just two rectangles, so the rest of the window area takes no part in its shape.
  EXPECT_EQ(phone.windows().GetRegion(window->handle()),
            (Region{{6, 87, 135, 120}, {137, 20, 217, 100}}));
}

// The object is destroyed while a photo load is still running; the window must be gone at once.
TEST_F(CallerWindowTest, DestroyingTheObjectClosesItsWindow) {
  PutFlatSkin(phone, u"Flat");
  auto window = Make(std::u16string(kSkinsFolder) + u"Flat.cfg");
  ASSERT_TRUE(window->Create(kNoWindow, true));
  const WindowHandle handle = window->handle();
  CallPhotoSearch search;
  search.photoName = u"nobody";
  window->StartPhotoLoad(search);
  window.reset();
  EXPECT_FALSE(phone.windows().IsWindow(handle));
  // Settle runs the loader's late message after the window is gone.
  Settle();  // the loader's message finds no window
}

}  // namespace
}  // namespace orvane
