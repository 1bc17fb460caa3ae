/*
 * Test helpers that write and read text files in the layout the header describes: UTF-16LE, a
 * leading byte-order mark, CR LF after each line. WriteUtf16File converts its UTF-8 lines and
 * hands them to WriteUtf16Lines, which builds the whole text in one writer and stores it with one
 * WriteTextFile call. ReadUtf16File undoes that layout and reports each departure from it as a
 * test failure.
 */
#include "tests/support/utf16_file.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "base/text_file.h"

namespace orvane::test {

void WriteUtf16Lines(FileSystem& fs, std::u16string_view path,
                     const std::vector<std::u16string>& lines, bool lastLineBreak) {
  Utf16TextWriter out;
  out.Mark();
  for (size_t i = 0; i < lines.size(); ++i) {
    // Only the last line may go without CR LF; an empty lines vector writes nothing after Mark().
    if (i + 1 == lines.size() && !lastLineBreak) {
      out.Append(lines[i]);
    } else {
      out.Line(lines[i]);
    }
  }
  // ASSERT_TRUE in a void helper returns only from this helper, not from the calling test.
  ASSERT_TRUE(WriteTextFile(fs, path, out));
}

void WriteUtf16File(FileSystem& fs, std::u16string_view path, const std::vector<std::string>& lines,
                    bool lastLineBreak) {
  std::vector<std::u16string> wide;
  for (const std::string& line : lines) wide.push_back(ToU16(line));
  WriteUtf16Lines(fs, path, wide, lastLineBreak);
}

std::vector<std::string> ReadUtf16File(FileSystem& fs, std::u16string_view path) {
  std::vector<std::string> lines;
  const auto bytes = ReadWholeFile(fs, path);
  EXPECT_TRUE(bytes) << ToUtf8(path);
  if (!bytes) return lines;
  const std::u16string text = FromUtf16LeBytes(bytes->data(), bytes->size());
  EXPECT_FALSE(text.empty());
  if (text.empty()) return lines;
  EXPECT_EQ(text[0], kByteOrderMark);
  // Index 1 skips the mark, so a file holding only the mark yields no lines.
  size_t start = 1;
  while (start < text.size()) {
    const size_t end = text.find(u"\r\n", start);
    EXPECT_NE(end, std::u16string::npos) << "a line without CR LF: " << ToUtf8(text.substr(start));
    if (end == std::u16string::npos) break;
    lines.push_back(ToUtf8(text.substr(start, end - start)));
    start = end + 2;
  }
  return lines;
}

}  // namespace orvane::test
