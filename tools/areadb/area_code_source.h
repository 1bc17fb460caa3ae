// The public list of Chinese fixed-line area codes: lines "86CODE|PLACE"
// (country code 86, then the area code without its trunk 0), "#" comments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvane::areadb {

struct AreaCode {
  std::string code;   // without the trunk 0: "10", "571"
  std::string place;  // "浙江省杭州市"
};

// Parses the list. False with a message naming the line on a line of
// another form or a code listed twice.
bool ParseAreaCodes(std::string_view text, std::vector<AreaCode>* codes, std::string* error);

}  // namespace orvane::areadb
