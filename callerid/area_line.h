// The pieces of an area-file line: fields separated by colons, and a
// prefix field that may hold a range "low-high".
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace orvane {

// A line (already cut at its line end) split at its colons. A missing field
// reads as empty.
class AreaLineFields {
 public:
  explicit AreaLineFields(std::u16string_view line);

  // Field i up to the next colon.
  std::u16string_view Field(size_t index) const;
  // From the start of field i to the end of the line, colons included.
  std::u16string_view Rest(size_t index) const;
  // Where field i starts in the line; npos when the line has no such field.
  size_t Start(size_t index) const;

 private:
  std::u16string_view line_;
  std::vector<size_t> starts_;
};

struct AreaPrefix {
  std::u16string_view low;   // up to the first '-', the whole field without one
  std::u16string_view high;  // after the first '-'
  bool hasHigh = false;
};
AreaPrefix ParseAreaPrefix(std::u16string_view field);

}  // namespace orvane
