// The area database's files: the scrambled main file ("86.dat") with its
// binary record files, and the plain user file ("user.dat").
//
// Main file: UTF-16LE with a plain byte-order mark. Each line ends with a
// plain line feed; every other code unit of the line (a CR before the LF
// included) is stored exclusive-or'ed with kAreaScramble. A line whose first
// stored unit is a plain ';' is a comment; the first line of a database is
// such a comment naming it, so that a list of database files can show it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The scramble constant. 0xFDDA is chosen so that the two stored units that
// mean something before unscrambling, the line feed 0x000A and the comment
// mark ';' 0x003B, arise only from the noncharacters U+FDD0 and U+FDE1,
// which no text holds: a scrambled line never ends early and never passes
// for a comment.
inline constexpr char16_t kAreaScramble = 0xFDDA;

inline constexpr char16_t ScrambleAreaUnit(char16_t unit) {
  return static_cast<char16_t>(unit ^ kAreaScramble);
}

// Lines are read into a 2048-unit buffer; longer lines are cut.
inline constexpr size_t kAreaLineMaxUnits = 2047;
// A lookup returns its text in a 260-unit buffer; longer texts are cut.
inline constexpr size_t kAreaTextMaxUnits = 259;
// The chain table has rows for M and columns for n from 0 to 19.
inline constexpr int kAreaChainSize = 20;

inline constexpr char16_t kAreaSectionBinfile[] = u"[binfile]";
inline constexpr char16_t kAreaSectionProvince[] = u"[province]";
inline constexpr char16_t kAreaSectionCity[] = u"[city]";
inline constexpr char16_t kAreaSectionCard[] = u"[card]";
inline constexpr char16_t kAreaSectionContent[] = u"[content]";

inline constexpr char16_t kUserAreaFileName[] = u"user.dat";

// Builds the bytes of a main file, the byte-order mark first.
class AreaMainFileWriter {
 public:
  AreaMainFileWriter();

  // A comment line, stored plain. False (nothing written) when the text
  // holds a CR or LF.
  bool Comment(std::u16string_view text);
  // A line stored scrambled, ended by a scrambled CR and a plain LF. False
  // (nothing written) when the line could not be read back as written: it
  // holds a CR, LF or NUL, a unit that scrambles into a line feed or a NUL
  // (which ends a text that a lookup reads), or begins with one that
  // scrambles into ';'.
  bool Line(std::u16string_view text);

  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  void Put(char16_t unit);

  std::vector<uint8_t> bytes_;
};

// The line the program appends to the user file for an entry ("\r\n%s:%d:%s").
std::u16string UserAreaLine(std::u16string_view prefix, int maxLength, std::u16string_view text);

}  // namespace orvane
