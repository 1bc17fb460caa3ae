/*
 * Parses the messaging program's command line into a ComposeRequest in two passes. SplitWords
 * first breaks the text into words and removes the double quotes. ParseComposeArguments then reads
 * those words as option and value pairs. Any failure sets *error and returns nullopt.
 */
#include "device/live/compose_arguments.h"

#include <vector>

#include "base/ascii.h"

namespace orvane::device {
namespace {

// A quote may open inside a word and joins the surrounding letters: a"b c"d gives the single word
// "ab cd", and "" gives an empty word. Spaces and tabs separate words.
bool SplitWords(std::u16string_view text, std::vector<std::u16string>* words, std::string* error) {
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == u' ' || text[i] == u'\t') {
      ++i;
      continue;
    }
    std::u16string word;
    while (i < text.size() && text[i] != u' ' && text[i] != u'\t') {
      if (text[i] == u'"') {
        const size_t close = text.find(u'"', i + 1);
        if (close == std::u16string_view::npos) {
          *error = "unclosed quote";
          return false;
        }
        word.append(text.substr(i + 1, close - i - 1));
        i = close + 1;
      } else {
        word.push_back(text[i++]);
      }
    }
    words->push_back(std::move(word));
  }
  return true;
}

// Only spaces are trimmed, not tabs; an all-space value gives an empty string.
std::u16string Trimmed(std::u16string_view text) {
  const size_t first = text.find_first_not_of(u' ');
  if (first == std::u16string_view::npos) return {};
  const size_t last = text.find_last_not_of(u' ');
  return std::u16string(text.substr(first, last - first + 1));
}

}  // namespace

std::optional<ComposeRequest> ParseComposeArguments(std::u16string_view arguments,
                                                    std::string* error) {
  std::vector<std::u16string> words;
  if (!SplitWords(arguments, &words, error)) return std::nullopt;
  ComposeRequest request;
  request.service = u"SMS";
  for (size_t i = 0; i < words.size(); ++i) {
    const std::u16string& word = words[i];
    // Empty words, which come from "", are skipped here too.
    if (word.empty() || word[0] != u'-') continue;  // stray words are ignored
    if (i + 1 >= words.size()) {
      *error = "option without a value";
      return std::nullopt;
    }
    // The next word is always taken as the value, even when it starts with '-': "-to -body" makes
    // "-body" the recipient.
    const std::u16string& value = words[++i];
    if (EqualsIgnoreCase(word, u"-service")) {
      request.service = value;
    } else if (EqualsIgnoreCase(word, u"-to")) {
      // "Ann <555>" gives name "Ann" and number "555"; any text after '>' is ignored.
      const size_t open = value.find(u'<');
      if (open == std::u16string::npos) {
        request.number = Trimmed(value);
      } else {
        const size_t close = value.find(u'>', open);
        if (close == std::u16string::npos) {
          *error = "recipient without its closing \">\"";
          return std::nullopt;
        }
        request.name = Trimmed(value.substr(0, open));
        request.number = Trimmed(value.substr(open + 1, close - open - 1));
      }
    } else if (EqualsIgnoreCase(word, u"-body")) {
      request.body = value;
    }
  }
  // A later -service overrides an earlier one, and the match ignores case, so "sms" is accepted.
  if (!EqualsIgnoreCase(request.service, u"SMS")) {
    *error = "no such messaging service";
    return std::nullopt;
  }
  return request;
}

}  // namespace orvane::device
