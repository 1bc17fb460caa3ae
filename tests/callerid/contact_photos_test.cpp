/*
 * Tests the contact photo functions against a simulated phone file system. SetContactPhoto copies
 * a picture into the photo folder under the contact's name and returns the new path.
 * FindCallerPhoto finds that file again for an incoming call, and RemoveContactPhoto deletes it.
 * Each fixture test first writes its source files through Write, then checks the returned paths,
 * file contents and folder listings.
 */
#include "callerid/contact_photos.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "callerid/contact_picture.h"
#include "tests/support/test_device.h"

namespace orvane {
namespace {

// The trailing backslash matters because the tests build expected paths by plain concatenation
// with this folder.
constexpr char16_t kPhotos[] = u"\\Program Files\\Orvane\\photo\\";

class ContactPhotosTest : public ::testing::Test {
 protected:
  // The parent folder is created first so that writing into a new folder such as My Documents
  // succeeds. An ASSERT here only returns from this helper, not from the calling test.
  void Write(std::u16string_view path, std::string_view bytes) {
    ASSERT_TRUE(CreateDirectories(files(), FolderOf(path)));
    ASSERT_TRUE(WriteFileAtomically(files(), path, bytes.data(), bytes.size()));
  }
  FileSystem& files() { return phone_.files(); }
  // gtest builds a fresh fixture for each test, so files written in one test are never seen by
  // another.
  test::TestDevice phone_;
};

TEST_F(ContactPhotosTest, APhotoIsCopiedUnderTheContactsName) {
  Write(u"\\My Documents\\Me.JPG", "jpeg");
  // Only the text before the line break is taken as the source path. The extension keeps its case,
  // so the copy ends in .JPG.
  const auto target = SetContactPhoto(files(), kPhotos, u"张三", u"\\My Documents\\Me.JPG\r\nrest");
  ASSERT_TRUE(target);
  EXPECT_EQ(*target, u"\\Program Files\\Orvane\\photo\\张三.JPG");
  EXPECT_EQ(ReadWholeFile(files(), *target), (std::vector<uint8_t>{'j', 'p', 'e', 'g'}));
  const auto shown = FindCallerPhoto(files(), kPhotos, u"张三");
  ASSERT_TRUE(shown);
  EXPECT_TRUE(EqualsIgnoreCase(*shown, *target));  // names ignore letter case on the phone
  // Setting the photo to the file that already is it changes nothing.
  EXPECT_FALSE(SetContactPhoto(files(), kPhotos, u"张三", *target));
  // The folder is made when missing, with or without its trailing backslash.
  Write(u"\\My Documents\\a.bmp", "bmp");
  // The folder is given without a trailing backslash, yet exactly one separator appears before the
  // name.
  EXPECT_EQ(SetContactPhoto(files(), u"\\New Photos", u"Anna", u"\\My Documents\\a.bmp"),
            u"\\New Photos\\Anna.bmp");
}

TEST_F(ContactPhotosTest, APngPhotoIsKeptButNotShownDuringCalls) {
  Write(u"\\My Documents\\p.png", "png");
  ASSERT_TRUE(SetContactPhoto(files(), kPhotos, u"Anna", u"\\My Documents\\p.png"));
  EXPECT_TRUE(files().FileExists(u"\\Program Files\\Orvane\\photo\\Anna.png"));
  // The png file is copied, but no caller photo is found for it. Removal still deletes it.
  EXPECT_FALSE(FindCallerPhoto(files(), kPhotos, u"Anna"));
  RemoveContactPhoto(files(), kPhotos, u"Anna");
  EXPECT_FALSE(files().FileExists(u"\\Program Files\\Orvane\\photo\\Anna.png"));
}

TEST_F(ContactPhotosTest, RemovingDeletesEveryExtensionAndOnlyThatName) {
  for (const char16_t* name :
       {u"Anna.jpg", u"Anna.png", u"Anna.gif", u"Anna.bmp", u"Annabel.jpg"}) {
    Write(std::u16string(kPhotos) + name, "x");
  }
  // With all four extensions present, the bmp file is the one returned. Annabel.jpg shares the
  // prefix but is never matched.
  EXPECT_EQ(FindCallerPhoto(files(), kPhotos, u"Anna"),
            u"\\Program Files\\Orvane\\photo\\Anna.bmp");
  RemoveContactPhoto(files(), kPhotos, u"Anna");
  EXPECT_FALSE(FindCallerPhoto(files(), kPhotos, u"Anna"));
  // Only Annabel.jpg is left, because removal matches the whole base name.
  EXPECT_EQ(files().List(kPhotos).size(), 1u);
}

TEST_F(ContactPhotosTest, NamesThatCannotBeFileNamesKeepTheirPhotos) {
  Write(u"\\My Documents\\ok.gif", "gif");
  struct Case {
    const char16_t* name;
    const char16_t* file;
  } cases[] = {
      {u"AC/DC", u"AC_DC"},
      {u"Dr. Who: Tardis", u"Dr. Who_ Tardis"},
      {u"..\\..\\Windows\\x", u".._.._Windows_x"},
      {u"a*?\"<>|b", u"a______b"},
      {u"a\nb\tc", u"a_b_c"},
      {u"张三", u"张三"},
  };
  for (const Case& c : cases) {
    const std::u16string expected = std::u16string(kPhotos) + c.file + u".gif";
    EXPECT_EQ(SetContactPhoto(files(), kPhotos, c.name, u"\\My Documents\\ok.gif"), expected)
        << ToUtf8(c.name);
    // The same name finds the same file every time, and removes it.
    EXPECT_EQ(FindCallerPhoto(files(), kPhotos, c.name), expected) << ToUtf8(c.name);
    RemoveContactPhoto(files(), kPhotos, c.name);
    EXPECT_FALSE(files().FileExists(expected)) << ToUtf8(c.name);
  }
  EXPECT_EQ(files().List(kPhotos).size(), 0u);
  EXPECT_FALSE(files().DirectoryExists(u"\\Windows\\x"));
}

TEST_F(ContactPhotosTest, OnlyPicturesAndUsableNamesAreTaken) {
  Write(u"\\My Documents\\notes.txt", "text");
  Write(u"\\My Documents\\ok.gif", "gif");
  EXPECT_FALSE(SetContactPhoto(files(), kPhotos, u"Anna", u"\\My Documents\\notes.txt"));
  EXPECT_FALSE(SetContactPhoto(files(), kPhotos, u"Anna", u"\\My Documents\\missing.jpg"));
  // The Windows listing is counted beforehand, so the test can show that empty, "." and ".." names
  // wrote nothing outside the photo folder.
  const size_t windows = files().List(u"\\Windows").size();
  for (const char16_t* name : {u"", u".", u".."}) {
    EXPECT_FALSE(ContactPhotoBase(kPhotos, name)) << ToUtf8(name);
    EXPECT_FALSE(SetContactPhoto(files(), kPhotos, name, u"\\My Documents\\ok.gif"))
        << ToUtf8(name);
  }
  EXPECT_EQ(files().List(u"\\Windows").size(), windows);  // nothing was written there
  struct Case {
    const char16_t* path;
    bool picture;
  } names[] = {{u"a.jpg", true}, {u"a.JPEG", false}, {u"a.Png", true},     {u"a.gif", true},
               {u"a.BMP", true}, {u"jpg", false},    {u"a.jpg.txt", false}};
  // Only a final .jpg, .png, .gif or .bmp counts, in any letter case, while .JPEG does not.
  for (const Case& c : names) EXPECT_EQ(IsPhotoFileName(c.path), c.picture) << ToUtf8(c.path);
}

// The picture is scaled to the largest size that fits the box while keeping its proportions. For
// example, 100x50 in 60x60 scales by 0.6 to 60x30. A zero wanted side leaves the size unchanged,
// and a side that would round to 0 stays 1.
TEST(FitPictureSizeTest, PicturesKeepTheirProportions) {
  struct Case {
    int w, h, wantW, wantH;
    PictureSize expected;
  } cases[] = {
      {100, 50, 60, 60, {60, 30}},  // wider than the box
      {50, 100, 60, 60, {30, 60}},  // taller
      {100, 100, 60, 40, {40, 40}},
      {10, 10, 100, 80, {80, 80}},  // enlarged
      {100, 50, 0, 60, {100, 50}},  // no wanted size
      {100, 50, 60, 0, {100, 50}},
      {100000, 1, 60, 60, {60, 1}},  // never 0 wide or high
      {1, 100000, 60, 60, {1, 60}},
      {2000000000, 2000000000, 2000000000, 1999999999, {1999999999, 1999999999}},  // 64-bit
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitPictureSize(c.w, c.h, c.wantW, c.wantH), c.expected)
        << c.w << "x" << c.h << " in " << c.wantW << "x" << c.wantH;
  }
}

}  // namespace
}  // namespace orvane
