// Matching a keypad search against a list entry's spelled name.
//
// The search text is a sequence of keypad keys ("2".."9", "1" for a word
// gap, "#" for a digit of the name). An entry matches when the text occurs
// in the digits of its spelling. The first key of a full-spelling search
// must fall where a character's spelling begins (so "4" does not find ZHANG
// by its H); by first letters, and from the second key on, any place is
// taken. A key typed as a letter on a keyboard must also stand for that
// very letter at its place.
#pragma once

#include <optional>
#include <string_view>

#include "callerid/name_spelling.h"

namespace orvane {

// The position of the match of the whole search text in the entry's digits,
// or nullopt. firstKey: the text is the first key of a search. letter: the
// keyboard letter of the last key, or 0.
std::optional<size_t> FindSearchMatch(const NameSpelling& spelling, std::u16string_view text,
                                      bool fullSpelling, bool firstKey, char16_t letter);

}  // namespace orvane
