// Line splitting shared by the source parsers.
#pragma once

#include <string_view>
#include <vector>

namespace orvane::areadb {

// The lines of a text, without their LF or CR LF ends.
std::vector<std::string_view> SourceLines(std::string_view text);

// The text without leading and trailing blanks.
std::string_view TrimBlanks(std::string_view text);

}  // namespace orvane::areadb
