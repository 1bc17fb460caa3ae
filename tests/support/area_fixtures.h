// Small area-database files written onto a test phone.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "base/text_file.h"
#include "callerid/area_database.h"
#include "callerid/area_file_format.h"
#include "platform/file_system.h"

namespace orvane::test {

inline void PutBytes(FileSystem& files, std::u16string_view path,
                     const std::vector<uint8_t>& bytes) {
  ASSERT_TRUE(CreateDirectories(files, FolderOf(path)));
  ASSERT_TRUE(WriteFileAtomically(files, path, bytes.data(), bytes.size()));
}

// The bytes of a main file: lines that begin with ';' are plain comments,
// every other line is scrambled.
inline std::vector<uint8_t> MainFileBytes(std::initializer_list<std::u16string_view> lines) {
  AreaMainFileWriter writer;
  for (std::u16string_view line : lines) {
    const bool written =
        !line.empty() && line[0] == u';' ? writer.Comment(line.substr(1)) : writer.Line(line);
    EXPECT_TRUE(written) << "fixture line cannot be stored";
  }
  return writer.bytes();
}

inline void PutMainFile(FileSystem& files, std::u16string_view path,
                        std::initializer_list<std::u16string_view> lines) {
  PutBytes(files, path, MainFileBytes(lines));
}

// A user file: the byte-order mark and then the text as it stands.
inline void PutUserFile(FileSystem& files, std::u16string_view path, std::u16string_view text) {
  Utf16TextWriter writer;
  writer.Mark();
  writer.Append(text);
  PutBytes(files, path, writer.bytes());
}

// A record file of 4-byte little-endian words.
inline void PutRecords(FileSystem& files, std::u16string_view path,
                       const std::vector<uint32_t>& words) {
  std::vector<uint8_t> bytes;
  for (uint32_t word : words) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
  }
  PutBytes(files, path, bytes);
}

// A number and the text a plain lookup must give it.
struct LookupCase {
  std::u16string number, text;
  const char* why = "";
};

inline void ExpectLookups(AreaDatabase& db, std::initializer_list<LookupCase> cases) {
  for (const LookupCase& c : cases) {
    EXPECT_EQ(db.LookupArea(c.number), c.text) << ToUtf8(c.number) << ": " << c.why;
  }
}

}  // namespace orvane::test
