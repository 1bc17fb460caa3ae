// Reads the lines of an area file from an open file: the code units up to
// each line feed (which is consumed but not kept), at most
// kAreaLineMaxUnits of them; the rest of a longer line is skipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace orvane {

class AreaLineReader {
 public:
  // Starts reading at a byte offset of the file.
  AreaLineReader(File& file, int64_t start);

  // The next line and the byte offset where it starts; false at the end of
  // the file. A trailing odd byte is ignored.
  bool Next(std::u16string* line, int64_t* lineStart);

 private:
  bool NextUnit(char16_t* unit);
  bool Fill();

  File& file_;
  std::vector<uint8_t> buffer_;
  size_t pos_ = 0;
  int64_t bufferStart_ = 0;  // file offset of buffer_[0]
  bool end_ = false;
};

}  // namespace orvane
