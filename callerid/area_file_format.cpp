/*
 * Builds the bytes of a main file: the constructor puts the byte-order mark first, Put stores each
 * unit low byte first, Comment adds plain lines and Line adds scrambled ones; UserAreaLine formats
 * one user-file line.
 */
#include "callerid/area_file_format.h"

#include "base/text.h"
#include "base/text_file.h"

namespace orvane {

AreaMainFileWriter::AreaMainFileWriter() {
  Put(kByteOrderMark);
}

void AreaMainFileWriter::Put(char16_t unit) {
  bytes_.push_back(static_cast<uint8_t>(unit & 0xFF));
  bytes_.push_back(static_cast<uint8_t>(unit >> 8));
}

bool AreaMainFileWriter::Comment(std::u16string_view text) {
  if (text.find_first_of(u"\r\n") != std::u16string_view::npos) return false;
  Put(u';');
  for (char16_t unit : text) Put(unit);
  Put(u'\r');
  Put(u'\n');
  return true;
}

bool AreaMainFileWriter::Line(std::u16string_view text) {
  for (char16_t unit : text) {
    const char16_t stored = ScrambleAreaUnit(unit);
    // Both forms are tested, because a reader stops at a stored LF or NUL and at an unscrambled
    // CR, LF or NUL.
    if (unit == u'\r' || unit == u'\n' || unit == 0 || stored == u'\n' || stored == 0) {
      return false;
    }
  }
  // A stored ';' first would make the reader skip the line as a comment.
  if (!text.empty() && ScrambleAreaUnit(text[0]) == u';') return false;
  for (char16_t unit : text) Put(ScrambleAreaUnit(unit));
  Put(ScrambleAreaUnit(u'\r'));
  Put(u'\n');
  return true;
}

std::u16string UserAreaLine(std::u16string_view prefix, int maxLength, std::u16string_view text) {
  // The leading CR LF starts a new line even when the file's last line has no end.
  return Format(u"\r\n%s:%d:%s", prefix, maxLength, text);
}

}  // namespace orvane
