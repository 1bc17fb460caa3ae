#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"

namespace orvane::test {

// Writes a UTF-16LE text file as the program writes its own: the
// byte-order mark, then each line (given in UTF-8) ending in CR LF; with
// lastLineBreak false the last line has no CR LF.
void WriteUtf16File(FileSystem& fs, std::u16string_view path, const std::vector<std::string>& lines,
                    bool lastLineBreak = true);
// The same from UTF-16 lines (for texts that hold control characters).
void WriteUtf16Lines(FileSystem& fs, std::u16string_view path,
                     const std::vector<std::u16string>& lines, bool lastLineBreak = true);

// The lines of such a file in UTF-8, without their CR LF. Fails the test
// when the mark is missing or a line does not end in CR LF.
std::vector<std::string> ReadUtf16File(FileSystem& fs, std::u16string_view path);

}  // namespace orvane::test
