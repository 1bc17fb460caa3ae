// orvane-pinyin-table: builds the pinyin table "pyout.src" from the Unihan
// database's kMandarin readings (Unihan_Readings.txt, plain or bzip2), and
// beside it the reading table "pyword.src" of surnames and words.
//
//   orvane-pinyin-table /usr/share/unicode/Unihan_Readings.txt.bz2 pyout.src
//       [pyword.src [--surnames FILE]... [--words FILE]... [--readings FILE]...]
//
// Each character from U+4E00 to U+9FA5 gets its first (most common) reading
// without tone marks, upper case, "ü" written "V". The table holds at most
// 416 syllables; should the readings use more, the rarest are left out (their
// characters get no syllable) and the tool says so. The syllables are stored
// in alphabetical order.
//
// The reading files hold "CHARACTERS|syllable syllable ..." lines ("#" starts
// a comment). "pyword.src" is UTF-16LE with a byte-order mark and CR LF line
// ends: an "S" line for every surname of the surname files; a "W" line for
// every word of the word files that the table alone would spell otherwise,
// or that begins with a surname read otherwise than the word reads it (a
// name that begins with the word reads as the word); the first entry of a
// surname or word counts. Each holds the characters, "|" and one upper-case
// syllable per character ("S曾|ZENG", "W重庆|CHONG QING", "W曾经|CENG JING").
// Then an "R" line for every character with several common readings: those
// of the Unihan field kTGHZ2013 (the readings of the general standard
// characters) and of the readings files ("CHARACTER|syllable ...", readings
// that names give a character), the table's own first, then by kHanyuPinlu
// frequency ("R朝|CHAO ZHAO"). Entries outside U+4E00..U+9FA5, longer than 8
// characters or with a reading that is no syllable are left out.
#include <bzlib.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"

namespace {

constexpr size_t kSyllables = 416;
constexpr size_t kSyllableBytes = 8;
constexpr char32_t kFirst = 0x4E00;
constexpr char32_t kLast = 0x9FA5;

std::optional<std::string> ReadBzip2(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return std::nullopt;
  std::string out;
  int error = BZ_OK;
  std::vector<char> unused;
  // A file may hold several bzip2 streams one after another.
  for (;;) {
    BZFILE* bz = BZ2_bzReadOpen(&error, file, 0, 0, unused.data(), static_cast<int>(unused.size()));
    if (error != BZ_OK) break;
    char buffer[1 << 16];
    while (error == BZ_OK) {
      const int n = BZ2_bzRead(&error, bz, buffer, sizeof buffer);
      if (error == BZ_OK || error == BZ_STREAM_END) out.append(buffer, static_cast<size_t>(n));
    }
    if (error != BZ_STREAM_END) {
      BZ2_bzReadClose(&error, bz);
      std::fclose(file);
      return std::nullopt;
    }
    void* rest = nullptr;
    int restSize = 0;
    BZ2_bzReadGetUnused(&error, bz, &rest, &restSize);
    unused.assign(static_cast<char*>(rest), static_cast<char*>(rest) + restSize);
    BZ2_bzReadClose(&error, bz);
    if (unused.empty() && std::feof(file)) break;
    if (unused.empty()) {
      const int c = std::fgetc(file);
      if (c == EOF) break;
      std::ungetc(c, file);
    }
  }
  std::fclose(file);
  return out;
}

std::optional<std::string> ReadInput(const std::string& path) {
  if (path.size() > 4 && path.substr(path.size() - 4) == ".bz2") return ReadBzip2(path);
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

constexpr size_t kMaxWordLength = 8;
// The most readings an "R" line gives a character.
constexpr size_t kMaxReadings = 8;

std::vector<char32_t> CodePoints(const std::string& text) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < text.size();) out.push_back(orvane::DecodeUtf8(text, &i));
  return out;
}

// The base letter of a pinyin letter with a tone mark.
char BaseLetter(char32_t c) {
  static const std::map<char32_t, char> kLetters = {
      {U'ā', 'A'}, {U'á', 'A'}, {U'ǎ', 'A'}, {U'à', 'A'}, {U'ē', 'E'}, {U'é', 'E'}, {U'ě', 'E'},
      {U'è', 'E'}, {U'ê', 'E'}, {U'ế', 'E'}, {U'ề', 'E'}, {U'ī', 'I'}, {U'í', 'I'}, {U'ǐ', 'I'},
      {U'ì', 'I'}, {U'ō', 'O'}, {U'ó', 'O'}, {U'ǒ', 'O'}, {U'ò', 'O'}, {U'ū', 'U'}, {U'ú', 'U'},
      {U'ǔ', 'U'}, {U'ù', 'U'}, {U'ü', 'V'}, {U'ǖ', 'V'}, {U'ǘ', 'V'}, {U'ǚ', 'V'}, {U'ǜ', 'V'},
      {U'ḿ', 'M'}, {U'ń', 'N'}, {U'ň', 'N'}, {U'ǹ', 'N'}};
  if (orvane::IsAsciiLetter(c)) return static_cast<char>(orvane::AsciiUpper(c));
  const auto it = kLetters.find(c);
  return it == kLetters.end() ? 0 : it->second;
}

// "zhāng" -> "ZHANG", "lǜ" -> "LV"; nullopt for anything else.
std::optional<std::string> Toneless(const std::string& reading) {
  std::string out;
  for (size_t i = 0; i < reading.size();) {
    const char32_t c = orvane::DecodeUtf8(reading, &i);
    if (c == 0x0308 && !out.empty() && out.back() == 'U') {
      out.back() = 'V';  // combining diaeresis
    } else if (c >= 0x0300 && c <= 0x036F) {
      continue;  // other combining tone marks
    } else if (const char letter = BaseLetter(c)) {
      out.push_back(letter);
    } else {
      return std::nullopt;
    }
  }
  if (out.empty() || out.size() > kSyllableBytes) return std::nullopt;
  return out;
}

bool WriteFile(const std::filesystem::path& target, const std::vector<uint8_t>& bytes) {
  const std::filesystem::path temporary = target.string() + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    if (!file.flush()) {
      std::cerr << "orvane-pinyin-table: cannot write " << temporary << '\n';
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, target, ec);
  if (ec) {
    std::cerr << "orvane-pinyin-table: cannot write " << target << ": " << ec.message() << '\n';
    return false;
  }
  return true;
}

struct Reading {
  std::u16string characters;
  std::vector<std::string> syllables;  // upper case
};

// The "CHARACTERS|syllable ..." lines of a reading file; nullopt when it cannot be read.
std::optional<std::vector<Reading>> ReadReadings(const std::string& path, size_t* rejected) {
  const auto text = ReadInput(path);
  if (!text) return std::nullopt;
  std::vector<Reading> out;
  std::istringstream lines(*text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t bar = line.find('|');
    Reading r;
    bool ok = bar != std::string::npos;
    if (ok) {
      for (char32_t c : CodePoints(line.substr(0, bar))) {
        ok = ok && c >= kFirst && c <= kLast;
        r.characters.push_back(static_cast<char16_t>(c));
      }
      std::istringstream words(line.substr(bar + 1));
      for (std::string w; words >> w;) {
        const auto syllable = Toneless(w);
        ok = ok && syllable.has_value();
        if (syllable) r.syllables.push_back(*syllable);
      }
    }
    if (!ok || r.characters.empty() || r.characters.size() > kMaxWordLength ||
        r.characters.size() != r.syllables.size()) {
      ++*rejected;
      continue;
    }
    out.push_back(std::move(r));
  }
  return out;
}

void AppendUtf16(std::vector<uint8_t>& out, std::u16string_view text) {
  for (char16_t unit : text) {
    out.push_back(static_cast<uint8_t>(unit & 0xFF));
    out.push_back(static_cast<uint8_t>(unit >> 8));
  }
}

void AppendLine(std::vector<uint8_t>& out, char16_t tag, const Reading& r) {
  std::u16string line(1, tag);
  line += r.characters;
  line += u'|';
  for (size_t i = 0; i < r.syllables.size(); ++i) {
    if (i > 0) line += u' ';
    for (char c : r.syllables[i]) line += static_cast<char16_t>(c);
  }
  line += u"\r\n";
  AppendUtf16(out, line);
}

// The readings of a Unihan field: "040.080:cháo 467.170:zhāo" (kTGHZ2013)
// or "cháo(296) zhāo(10)" (kHanyuPinlu, with counts), toneless, in order.
std::vector<std::pair<std::string, long>> FieldReadings(std::string_view value) {
  std::vector<std::pair<std::string, long>> out;
  std::istringstream items{std::string(value)};
  for (std::string item; items >> item;) {
    if (const size_t colon = item.find(':'); colon != std::string::npos) item.erase(0, colon + 1);
    long count = 0;
    if (const size_t open = item.find('('); open != std::string::npos) {
      count = std::strtol(item.c_str() + open + 1, nullptr, 10);
      item.erase(open);
    }
    if (const auto syllable = Toneless(item)) out.emplace_back(*syllable, count);
  }
  return out;
}

struct UnihanReadings {
  std::map<uint32_t, std::string> everyday;                // kMandarin, the first
  std::map<uint32_t, std::vector<std::string>> common;     // kTGHZ2013
  std::map<uint32_t, std::map<std::string, long>> counts;  // kHanyuPinlu
  size_t rejected = 0;
};

UnihanReadings ParseUnihan(const std::string& text) {
  UnihanReadings out;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("U+", 0) != 0) continue;
    const size_t tab1 = line.find('\t');
    const size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string::npos) continue;
    const std::string_view field = std::string_view(line).substr(tab1 + 1, tab2 - tab1 - 1);
    if (field != "kMandarin" && field != "kTGHZ2013" && field != "kHanyuPinlu") continue;
    uint32_t cp = 0;
    const auto [end, ec] = std::from_chars(line.data() + 2, line.data() + tab1, cp, 16);
    if (ec != std::errc() || end != line.data() + tab1 || cp < kFirst || cp > kLast) continue;
    std::string value = line.substr(tab2 + 1);
    while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
    if (field == "kMandarin") {
      const auto syllable = Toneless(value.substr(0, value.find(' ')));
      if (syllable) {
        out.everyday[cp] = *syllable;
      } else {
        ++out.rejected;
      }
    } else if (field == "kTGHZ2013") {
      for (auto& [syllable, count] : FieldReadings(value)) out.common[cp].push_back(syllable);
    } else {
      for (auto& [syllable, count] : FieldReadings(value)) out.counts[cp][syllable] += count;
    }
  }
  return out;
}

// The common readings of a character, the table's own first, then the
// more frequent before the rarer, each once.
std::vector<std::string> CharacterReadings(const std::string& own,
                                           const std::vector<std::string>& readings,
                                           const std::map<std::string, long>& counts) {
  std::vector<std::string> out;
  if (!own.empty()) out.push_back(own);
  std::vector<std::string> others;
  for (const std::string& r : readings) {
    if (std::find(out.begin(), out.end(), r) == out.end() &&
        std::find(others.begin(), others.end(), r) == others.end()) {
      others.push_back(r);
    }
  }
  const auto count = [&counts](const std::string& r) {
    const auto it = counts.find(r);
    return it == counts.end() ? 0L : it->second;
  };
  std::stable_sort(others.begin(), others.end(),
                   [&](const std::string& a, const std::string& b) { return count(a) > count(b); });
  out.insert(out.end(), others.begin(), others.end());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const auto usage = [] {
    std::cerr << "usage: orvane-pinyin-table Unihan_Readings.txt[.bz2] pyout.src "
                 "[pyword.src [--surnames FILE]... [--words FILE]... [--readings FILE]...]\n";
    return 2;
  };
  if (argc != 3 && (argc < 6 || argc % 2 != 0)) return usage();
  for (int i = 4; i < argc; i += 2) {
    const std::string option = argv[i];
    if (option != "--surnames" && option != "--words" && option != "--readings") return usage();
  }
  const auto text = ReadInput(argv[1]);
  if (!text) {
    std::cerr << "orvane-pinyin-table: cannot read " << argv[1] << '\n';
    return 1;
  }
  const UnihanReadings unihan = ParseUnihan(*text);
  if (unihan.everyday.empty()) {
    std::cerr << "orvane-pinyin-table: no kMandarin readings in " << argv[1] << '\n';
    return 1;
  }
  std::map<std::string, size_t> uses;
  for (const auto& [cp, syllable] : unihan.everyday) ++uses[syllable];

  // The most used syllables, at most 416, then alphabetically.
  std::vector<std::pair<std::string, size_t>> byUse(uses.begin(), uses.end());
  std::stable_sort(byUse.begin(), byUse.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  if (byUse.size() > kSyllables) {
    std::cerr << "orvane-pinyin-table: " << byUse.size() - kSyllables
              << " rare syllables left out\n";
    byUse.resize(kSyllables);
  }
  std::vector<std::string> syllables;
  for (const auto& [s, n] : byUse) syllables.push_back(s);
  std::sort(syllables.begin(), syllables.end());

  std::vector<uint8_t> out(kSyllables * kSyllableBytes + 2 * (kLast - kFirst + 1), 0);
  for (size_t i = 0; i < syllables.size(); ++i) {
    std::copy(syllables[i].begin(), syllables[i].end(),
              out.begin() + static_cast<long>(i * kSyllableBytes));
  }
  size_t indexed = 0;
  for (const auto& [cp, syllable] : unihan.everyday) {
    const auto it = std::lower_bound(syllables.begin(), syllables.end(), syllable);
    if (it == syllables.end() || *it != syllable) continue;
    const auto number = static_cast<uint16_t>(it - syllables.begin() + 1);
    const size_t at = kSyllables * kSyllableBytes + 2 * (cp - kFirst);
    out[at] = static_cast<uint8_t>(number & 0xFF);
    out[at + 1] = static_cast<uint8_t>(number >> 8);
    ++indexed;
  }

  const std::filesystem::path target = argv[2];
  if (!WriteFile(target, out)) return 1;
  std::cout << target.filename().string() << ": " << indexed << " characters, " << syllables.size()
            << " syllables";
  if (unihan.rejected) std::cout << ", " << unihan.rejected << " readings not understood";
  std::cout << '\n';
  if (argc == 3) return 0;

  // The syllable the table gives a character, as the program reads it.
  const auto tableSyllable = [&](char16_t c) -> std::string {
    const size_t at = kSyllables * kSyllableBytes + 2 * (c - kFirst);
    const unsigned number = out[at] | (out[at + 1] << 8);
    return number == 0 ? std::string() : syllables[number - 1];
  };
  std::map<std::string, std::vector<Reading>> files;  // by option
  size_t unread = 0;
  for (int i = 5; i < argc; i += 2) {
    const auto readings = ReadReadings(argv[i], &unread);
    if (!readings) {
      std::cerr << "orvane-pinyin-table: cannot read " << argv[i] << '\n';
      return 1;
    }
    auto& into = files[argv[i - 1]];
    into.insert(into.end(), readings->begin(), readings->end());
  }

  std::vector<uint8_t> words = {0xFF, 0xFE};
  std::map<std::u16string, const Reading*> surnames;
  for (const Reading& r : files["--surnames"]) {
    AppendLine(words, u'S', r);
    surnames.emplace(r.characters, &r);  // the first entry wins
  }
  // Whether a name beginning with the word would take a surname's reading
  // that differs from the word's.
  const auto beginsWithOtherSurname = [&surnames](const Reading& word) {
    for (size_t length : {size_t{2}, size_t{1}}) {
      if (word.characters.size() <= length) continue;
      const auto it = surnames.find(word.characters.substr(0, length));
      if (it == surnames.end()) continue;
      return !std::equal(it->second->syllables.begin(), it->second->syllables.end(),
                         word.syllables.begin());
    }
    return false;
  };
  size_t kept = 0, same = 0;
  for (const Reading& r : files["--words"]) {
    bool differs = false;
    for (size_t k = 0; k < r.characters.size(); ++k) {
      differs = differs || tableSyllable(r.characters[k]) != r.syllables[k];
    }
    if (!differs && !beginsWithOtherSurname(r)) {
      ++same;
      continue;
    }
    AppendLine(words, u'W', r);
    ++kept;
  }

  // Every character with several common readings: those of the standard
  // characters, and those names give it.
  std::map<uint32_t, std::vector<std::string>> common = unihan.common;
  for (const Reading& r : files["--readings"]) {
    if (r.characters.size() != 1) {
      ++unread;
      continue;
    }
    auto& list = common[r.characters[0]];
    if (list.empty()) list.push_back(tableSyllable(r.characters[0]));
    list.insert(list.end(), r.syllables.begin(), r.syllables.end());
  }
  size_t polyphonic = 0;
  static const std::map<std::string, long> kNoCounts;
  for (const auto& [cp, readings] : common) {
    const auto counts = unihan.counts.find(cp);
    std::vector<std::string> ordered =
        CharacterReadings(tableSyllable(static_cast<char16_t>(cp)), readings,
                          counts == unihan.counts.end() ? kNoCounts : counts->second);
    if (ordered.size() < 2) continue;
    ordered.resize(std::min(ordered.size(), kMaxReadings));
    AppendLine(words, u'R', Reading{std::u16string(1, static_cast<char16_t>(cp)), ordered});
    ++polyphonic;
  }

  const std::filesystem::path wordsTarget = argv[3];
  if (!WriteFile(wordsTarget, words)) return 1;
  std::cout << wordsTarget.filename().string() << ": " << surnames.size() << " surnames, " << kept
            << " words (" << same << " read as their characters), " << polyphonic
            << " characters of several readings";
  if (unread) std::cout << ", " << unread << " lines not understood";
  std::cout << '\n';
  return 0;
}
