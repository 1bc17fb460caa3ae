/*
 * Finds the first place where a keypad search matches an entry's spelled digits. It tries every
 * occurrence from left to right and skips those that break the first-key rule or the typed-letter
 * rule.
 */
#include "ui/keypad_search.h"

#include <algorithm>

#include "base/text.h"

namespace orvane {

std::optional<size_t> FindSearchMatch(const NameSpelling& spelling, std::u16string_view text,
                                      bool fullSpelling, bool firstKey, char16_t letter) {
  if (text.empty()) return std::nullopt;
  const std::u16string& digits = spelling.digits;
  for (size_t at = digits.find(text); at != std::u16string::npos; at = digits.find(text, at + 1)) {
    if (firstKey && fullSpelling &&
        !std::binary_search(spelling.characterStarts.begin(), spelling.characterStarts.end(), at)) {
      continue;
    }
    if (letter != 0) {
      // The letter the new key stands for at its place in this entry.
      const size_t place = at + text.size() - 1;
      if (place >= spelling.digitLetters.size() ||
          KeypadLetter(spelling.digitLetters[place]) != KeypadLetter(letter)) {
        continue;
      }
    }
    return at;
  }
  return std::nullopt;
}

}  // namespace orvane
