// orvane-pinyin-table: builds the pinyin table "pyout.src" from the Unihan
// database's kMandarin readings (Unihan_Readings.txt, plain or bzip2).
//
//   orvane-pinyin-table /usr/share/unicode/Unihan_Readings.txt.bz2 pyout.src
//
// Each character from U+4E00 to U+9FA5 gets its first (most common) reading
// without tone marks, upper case, "ü" written "V". The table holds at most
// 416 syllables; should the readings use more, the rarest are left out (their
// characters get no syllable) and the tool says so. The syllables are stored
// in alphabetical order.
#include <bzlib.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: orvane-pinyin-table Unihan_Readings.txt[.bz2] OUTPUT\n";
    return 2;
  }
  const auto text = ReadInput(argv[1]);
  if (!text) {
    std::cerr << "orvane-pinyin-table: cannot read " << argv[1] << '\n';
    return 1;
  }
  std::map<uint32_t, std::string> readings;
  std::map<std::string, size_t> uses;
  size_t rejected = 0;
  std::istringstream lines(*text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("U+", 0) != 0) continue;
    const size_t tab1 = line.find('\t');
    const size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string::npos || line.compare(tab1 + 1, tab2 - tab1 - 1, "kMandarin") != 0) {
      continue;
    }
    uint32_t cp = 0;
    const auto [end, ec] = std::from_chars(line.data() + 2, line.data() + tab1, cp, 16);
    if (ec != std::errc() || end != line.data() + tab1 || cp < kFirst || cp > kLast) continue;
    std::string value = line.substr(tab2 + 1);
    while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
    const auto syllable = Toneless(value.substr(0, value.find(' ')));
    if (!syllable) {
      ++rejected;
      continue;
    }
    readings[cp] = *syllable;
    ++uses[*syllable];
  }
  if (readings.empty()) {
    std::cerr << "orvane-pinyin-table: no kMandarin readings in " << argv[1] << '\n';
    return 1;
  }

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
  for (const auto& [cp, syllable] : readings) {
    const auto it = std::lower_bound(syllables.begin(), syllables.end(), syllable);
    if (it == syllables.end() || *it != syllable) continue;
    const auto number = static_cast<uint16_t>(it - syllables.begin() + 1);
    const size_t at = kSyllables * kSyllableBytes + 2 * (cp - kFirst);
    out[at] = static_cast<uint8_t>(number & 0xFF);
    out[at + 1] = static_cast<uint8_t>(number >> 8);
    ++indexed;
  }

  const std::filesystem::path target = argv[2];
  const std::filesystem::path temporary = target.string() + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!file.flush()) {
      std::cerr << "orvane-pinyin-table: cannot write " << temporary << '\n';
      return 1;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, target, ec);
  if (ec) {
    std::cerr << "orvane-pinyin-table: cannot write " << target << ": " << ec.message() << '\n';
    return 1;
  }
  std::cout << target.filename().string() << ": " << indexed << " characters, " << syllables.size()
            << " syllables";
  if (rejected) std::cout << ", " << rejected << " readings not understood";
  std::cout << '\n';
  return 0;
}
