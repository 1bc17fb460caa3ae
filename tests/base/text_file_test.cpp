/*
 * Tests the UTF-16 little-endian text reader and writer over in-memory files. The reader keeps
 * line ends, skips a leading byte-order mark only through ReadMark, cuts long lines into pieces
 * and reports byte offsets. It also hands its file back through Release. The writer emits a mark,
 * CRLF-ended lines and appended text without a line end.
 */
#include "base/text_file.h"

#include <gtest/gtest.h>

#include "tests/support/memory_file.h"

namespace orvane {
namespace {

Utf16TextReader ReaderOf(std::u16string_view text, bool oddByte = false) {
  std::vector<uint8_t> bytes = ToUtf16LeBytes(text);
  // A trailing 0x41 byte cannot make a whole UTF-16 unit; the tests show the reader leaves it
  // unread.
  if (oddByte) bytes.push_back(0x41);
  return Utf16TextReader(std::make_unique<test::MemoryFile>(std::move(bytes)));
}

// The default of 259 units per piece matches the limit the long-line test checks.
std::vector<std::u16string> ReadAll(Utf16TextReader& reader, size_t max = 259) {
  std::vector<std::u16string> pieces;
  std::u16string piece;
  while (reader.ReadLine(&piece, max)) pieces.push_back(piece);
  return pieces;
}

TEST(Utf16TextReader, KeepsLineEndsAndSkipsTheMark) {
  auto reader = ReaderOf(u"\uFEFFI0\r\nHabc\r\nEnd");
  ASSERT_TRUE(reader.ReadMark());
  EXPECT_EQ(ReadAll(reader), (std::vector<std::u16string>{u"I0\r\n", u"Habc\r\n", u"End"}));
}

TEST(Utf16TextReader, SplitsLongLinesIntoPiecesOf259Units) {
  const std::u16string longLine(600, u'x');
  auto reader = ReaderOf(longLine + u"\r\nnext\r\n");
  const auto pieces = ReadAll(reader);
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(pieces[0].size(), 259u);
  EXPECT_EQ(pieces[1].size(), 259u);
  // 600 units split as 259 + 259, leaving 82, which come with the CRLF in the third piece.
  EXPECT_EQ(pieces[2], std::u16string(82, u'x') + u"\r\n");
  EXPECT_EQ(pieces[3], u"next\r\n");
}

TEST(Utf16TextReader, TellsTheOffsetOfEachPieceAndGivesTheFileBack) {
  const std::u16string longLine(300, u'x');
  auto reader = ReaderOf(u"\uFEFFab\r\n" + longLine + u"\nz", true);
  ASSERT_TRUE(reader.ReadMark());
  std::vector<int64_t> offsets;
  std::u16string piece;
  // Offset is read before each ReadLine, so it names where that piece starts.
  for (int64_t at = reader.Offset(); reader.ReadLine(&piece); at = reader.Offset()) {
    offsets.push_back(at);
  }
  // Mark, "ab\r\n", 259 units, 41 units and the line feed, "z", an odd byte.
  EXPECT_EQ(offsets, (std::vector<int64_t>{2, 10, 528, 612}));
  // With two bytes per unit: 2 + 8 = 10, 10 + 518 = 528, 528 + 84 = 612. "z" ends at 614, and the
  // odd byte stays unread.
  EXPECT_EQ(reader.Offset(), 614);
  std::unique_ptr<File> file = reader.Release();
  ASSERT_TRUE(file);
  char16_t unit = 0;
  // Byte 4 holds the second unit after the mark, 'b', so the released file can still be read at
  // any offset.
  EXPECT_EQ(file->ReadAt(4, &unit, 2), 2);
  EXPECT_EQ(unit, u'b');
}

TEST(Utf16TextReader, CopesWithEmptyFilesAndOddBytes) {
  auto empty = ReaderOf(u"");
  EXPECT_FALSE(empty.ReadMark());
  EXPECT_TRUE(ReadAll(empty).empty());

  auto odd = ReaderOf(u"ab", true);
  EXPECT_EQ(ReadAll(odd), (std::vector<std::u16string>{u"ab"}));

  auto noMark = ReaderOf(u"x\n");
  EXPECT_FALSE(noMark.ReadMark());
}

TEST(Utf16TextWriter, WritesMarkAndCrLfLines) {
  Utf16TextWriter writer;
  writer.Mark();
  writer.Line(u"I3");
  writer.Append(u"张");
  // FF FE is the mark; I, 3, CR and LF each take a low byte then a zero; 张, U+5F20, is 20 5F, with
  // no line end after Append.
  const std::vector<uint8_t> expected = {0xFF, 0xFE, 'I', 0, '3', 0, '\r', 0, '\n', 0, 0x20, 0x5F};
  EXPECT_EQ(writer.bytes(), expected);
}

}  // namespace
}  // namespace orvane
