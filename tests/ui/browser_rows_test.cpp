// The file browser's logic: rows and their order, size texts, going up,
// the start folder and the wrapping arrow keys.
#include "ui/browser_rows.h"

#include <gtest/gtest.h>

#include "tests/support/test_device.h"

namespace orvane {
namespace {

// Sizes up to 1024 are written in bytes, larger ones with one decimal in KB and, past 1048576, in
// MB: 1025 gives 1.0KB and 1048576 still 1024.0KB. The last case shows that only the low 32 bits
// count, so 2^32 + 5 reads as 5B.
TEST(BrowserRowsTest, SizeTexts) {
  const std::pair<uint64_t, std::u16string> cases[] = {
      {0, u"0B"},          {1024, u"1024B"},          {1025, u"1.0KB"}, {1048576, u"1024.0KB"},
      {1048577, u"1.0MB"}, {(1ull << 32) + 5, u"5B"},
  };
  for (const auto& [size, text] : cases) EXPECT_EQ(SizeText(size), text) << size;
}

TEST(BrowserRowsTest, FilesAreListedByTheirExtension) {
  const std::u16string_view sounds = u".wav;.wma;.mid;.mp3";
  // A match ignores case (ring.WAV against .wav) and takes the last dot (x.tar.mid); a name with
  // no dot, one with nothing before its dot (.mp3) and an unlisted extension are not listed.
  const std::pair<std::u16string_view, bool> cases[] = {
      {u"ring.WAV", true}, {u"a.mp", true},      {u"readme", false},
      {u".mp3", false},    {u"song.ogg", false}, {u"x.tar.mid", true},
  };
  for (const auto& [name, listed] : cases) {
    EXPECT_EQ(ExtensionListed(name, sounds), listed) << std::string(name.begin(), name.end());
  }
}

TEST(BrowserRowsTest, GoingUpAFolder) {
  // Going up drops the last folder and keeps the trailing backslash, and the root is its own
  // parent.
  EXPECT_EQ(ParentFolder(u"\\A\\B\\C\\"), u"\\A\\B\\");
  EXPECT_EQ(ParentFolder(u"\\Storage Card\\"), u"\\");
  EXPECT_EQ(ParentFolder(u"\\A\\"), u"\\");
  EXPECT_EQ(ParentFolder(u"\\"), u"\\");
}

TEST(BrowserRowsTest, FoldersFirstThenFilesInReverseOrder) {
  test::TestDevice phone;
  FileSystem& files = phone.files();
  ASSERT_TRUE(CreateDirectories(files, u"\\Music\\D1"));
  ASSERT_TRUE(WriteFileAtomically(files, u"\\Music\\F1.mp3", "a", 1));
  ASSERT_TRUE(WriteFileAtomically(files, u"\\Music\\F2.mp3", "ab", 2));
  ASSERT_TRUE(WriteFileAtomically(files, u"\\Music\\notes.txt", "x", 1));
  // File mode with .mp3 leaves out notes.txt; the last argument is the text a folder row shows in
  // its size column.
  const auto rows = BrowserRows(files, u"\\Music\\", BrowseMode::File, u".mp3", u"Folder");
  // The way up, the one folder, then the files with F2.mp3 before F1.mp3, the reverse of their
  // name order; F2's two bytes read 2B.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].kind, BrowserRow::Kind::Up);
  EXPECT_EQ(rows[1].name, u"D1");
  EXPECT_EQ(rows[1].size, u"Folder");
  EXPECT_EQ(rows[2].name, u"F2.mp3");
  EXPECT_EQ(rows[2].size, u"2B");
  EXPECT_EQ(rows[3].name, u"F1.mp3");
  // Folder mode lists no files; the root has no way up.
  const auto folders = BrowserRows(files, u"\\Music\\", BrowseMode::Folder, u"", u"Folder");
  // Below the root the up row still comes first, so D1 is second.
  ASSERT_EQ(folders.size(), 2u);
  EXPECT_EQ(folders[1].name, u"D1");
  for (const BrowserRow& row : BrowserRows(files, u"\\", BrowseMode::Folder, u"", u"Folder")) {
    EXPECT_NE(row.kind, BrowserRow::Kind::Up);
  }
}

TEST(BrowserRowsTest, AStartFolderThatIsNoFolderStartsAtTheRoot) {
  test::TestDevice phone;
  FileSystem& files = phone.files();
  ASSERT_TRUE(CreateDirectories(files, u"\\My Documents"));
  ASSERT_TRUE(WriteFileAtomically(files, u"\\file", "x", 1));
  // A folder is returned with its trailing backslash whether or not it was given one.
  EXPECT_EQ(CheckStartFolder(files, u"\\My Documents\\"), u"\\My Documents\\");
  EXPECT_EQ(CheckStartFolder(files, u"\\My Documents"), u"\\My Documents\\");
  // A missing folder, a path naming a file and an empty string all fall back to the root.
  EXPECT_EQ(CheckStartFolder(files, u"\\Missing\\"), u"\\");
  EXPECT_EQ(CheckStartFolder(files, u"\\file\\"), u"\\");
  EXPECT_EQ(CheckStartFolder(files, u"\\"), u"\\");
  EXPECT_EQ(CheckStartFolder(files, u""), u"\\");
}

TEST(BrowserRowsTest, ArrowsWrapAtTheEnds) {
  // Moving with false from row 0 of 5 wraps to 4 and with true from row 4 wraps to 0; a move that
  // needs no wrap, or a list of one row, gives no row.
  EXPECT_EQ(WrappedRow(false, 0, 5), std::optional<int>(4));
  EXPECT_EQ(WrappedRow(true, 4, 5), std::optional<int>(0));
  EXPECT_EQ(WrappedRow(true, 2, 5), std::nullopt);
  EXPECT_EQ(WrappedRow(true, 0, 1), std::nullopt);
}

}  // namespace
}  // namespace orvane
