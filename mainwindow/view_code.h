// The view a start of the program asks for, from its command line.
#pragma once

#include <string_view>

namespace orvane {

inline constexpr int kViewMain = 0;
inline constexpr int kViewCallHistory = 1;
inline constexpr int kViewContacts = 2;
inline constexpr int kViewLastCall = 3;

// Searches the whole command line for "-callhistory", "-contact" and
// "-viewinfo" (plain substring tests); the last of those present wins.
int ViewCodeFromCommandLine(std::u16string_view commandLine);

}  // namespace orvane
