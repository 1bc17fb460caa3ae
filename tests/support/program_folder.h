// Where the program keeps its files on a test phone.
#pragma once

namespace orvane::test {

inline constexpr char16_t kProgramFolder[] = u"\\Program Files\\Orvane\\";

}  // namespace orvane::test
