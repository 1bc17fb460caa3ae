// The command line of the phone's messaging program "tmail":
//   -service "SMS" -to "Name<number>" [-body "text"]
// Words are separated by spaces; a word in double quotes may hold spaces.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane::device {

struct ComposeRequest {
  std::u16string service;  // "SMS" when not given
  std::u16string name;     // of "Name<number>"; empty for a plain number
  std::u16string number;
  std::u16string body;
};

// Nullopt with *error for a command line the program does not take: an
// option without its value, an unclosed quote, "Name<" without ">", or a
// service other than SMS. Unknown options are skipped with their value.
std::optional<ComposeRequest> ParseComposeArguments(std::u16string_view arguments,
                                                    std::string* error);

}  // namespace orvane::device
