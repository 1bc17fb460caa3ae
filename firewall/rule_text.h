// Text rules shared by the firewall data file and the entries that go into
// it: the line-break encoding of slot texts and the limits that keep every
// written line readable as one line.
#pragma once

#include <string>
#include <string_view>

namespace orvane {

// The longest line piece the reader takes (a 260-unit buffer).
inline constexpr size_t kMaxLineUnits = 259;

// Slot texts on file: every line break (CR LF, or a lone CR or LF) becomes
// two backquotes. Reading turns each backquote into CR and the code unit
// after it into LF.
std::u16string EncodeLineBreaks(std::u16string_view text);
std::u16string DecodeLineBreaks(std::u16string_view text);

// The first units of a text, never splitting a surrogate pair.
std::u16string CutToUnits(std::u16string_view text, size_t units);
// The text up to the first of the stop units.
std::u16string_view CutAtAny(std::u16string_view text, std::u16string_view stops);

}  // namespace orvane
