/*
 * Parses the 2015 prefix data set one line at a time, tracking which block it is in. A separator
 * line ends the current block. The next line names the new block, and every line after it goes to
 * the carrier map, the area map, or, in a numbered block, to the next seven-digit prefix in turn.
 * A prefix may name an area or carrier that appears later in the text, so Finish checks every
 * reference only after all lines are read, and then sorts the prefixes. The source is reset first,
 * so a failed parse leaves it partly filled.
 */
#include "tools/areadb/mobile_prefix_source.h"

#include <algorithm>
#include <set>

#include "base/ascii.h"
#include "tools/areadb/source_lines.h"

namespace orvane::areadb {
namespace {

constexpr std::string_view kBlockSeparator = "----------";
// Each "number-NNN" block covers NNN0000 to NNN9999. For example, "number-139" starts at 1390000.
constexpr uint32_t kPrefixesPerBlock = 10000;

bool IsDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), orvane::IsAsciiDigit<char>);
}

class Parser {
 public:
  Parser(MobilePrefixSource* source, std::string* error) : source_(*source), error_(*error) {}

  // The line number is kept only so that Fail can name the line in its message.
  bool Line(size_t number, std::string_view line) {
    number_ = number;
    if (line == kBlockSeparator) {
      block_.clear();
      return true;
    }
    // The first line, and each line after a separator, names the block that follows.
    if (block_.empty()) return StartBlock(line);
    if (block_ == "type") return Pair(line, source_.carriers);
    if (block_ == "area") return Area(line);
    return Prefix(line);
  }

  bool Finish() {
    for (const MobilePrefix& p : source_.prefixes) {
      const std::string prefix = "prefix " + std::to_string(p.prefix);
      if (!source_.areas.contains(p.area)) {
        error_ = prefix + " names the unknown area " + p.area;
        return false;
      }
      if (!source_.carriers.contains(p.carrier)) {
        error_ = prefix + " names the unknown carrier " + p.carrier;
        return false;
      }
    }
    // Each prefix comes from its own line of a block that appears only once, so no two entries
    // share a prefix and sort order cannot change between equal keys.
    std::sort(source_.prefixes.begin(), source_.prefixes.end(),
              [](const MobilePrefix& a, const MobilePrefix& b) { return a.prefix < b.prefix; });
    return true;
  }

 private:
  bool Fail(const std::string& message) {
    error_ = "line " + std::to_string(number_) + ": " + message;
    return false;
  }

  bool StartBlock(std::string_view name) {
    block_ = name;
    if (block_ == "type" || block_ == "area") return true;
    // Takes whatever follows the seven characters of "number-". The min keeps substr in range for
    // shorter names. "number-1391" gives four digits and is rejected.
    const std::string_view digits = name.substr(std::min<size_t>(name.size(), 7));
    if (!name.starts_with("number-") || digits.size() != 3 || !IsDigits(digits)) {
      return Fail("unknown block '" + block_ + "'");
    }
    // Repeating a block would give its prefixes a second time.
    if (!seenBlocks_.insert(block_).second) return Fail("block " + block_ + " appears twice");
    blockBase_ = static_cast<uint32_t>(std::stoul(std::string(digits))) * kPrefixesPerBlock;
    lineInBlock_ = 0;
    return true;
  }

  bool Pair(std::string_view line, std::map<std::string, std::string>& into) {
    const size_t comma = line.find(',');
    if (comma == std::string_view::npos || comma == 0) return Fail("expected KEY,VALUE");
    const std::string key(line.substr(0, comma));
    // The value is trimmed but the key is not. A key must be non-empty, but a value may be empty.
    if (!into.emplace(key, TrimBlanks(line.substr(comma + 1))).second) {
      return Fail("key " + key + " defined twice");
    }
    return true;
  }

  bool Area(std::string_view line) {
    std::map<std::string, std::string> one;
    if (!Pair(line, one)) return false;
    // A successful Pair put exactly one entry into the map, so begin() is that entry.
    const auto& [key, place] = *one.begin();
    // The province runs up to the first blank or tab, and the trimmed rest is the city. "浙江 杭州"
    // gives {"浙江", "杭州"}; text with no blank leaves the city empty.
    const size_t blank = place.find_first_of(" \t");
    MobilePlace parsed;
    parsed.province = place.substr(0, blank);
    if (blank != std::string::npos) parsed.city = TrimBlanks(std::string_view(place).substr(blank));
    if (parsed.province.empty()) return Fail("area " + key + " names no province");
    if (!source_.areas.emplace(key, std::move(parsed)).second) {
      return Fail("key " + key + " defined twice");
    }
    return true;
  }

  bool Prefix(std::string_view line) {
    if (lineInBlock_ >= kPrefixesPerBlock) return Fail("more than 10000 prefixes in " + block_);
    // The counter advances on every line, including lines without data, so line i of the block
    // always maps to base + i. The sixth line of "number-139" is 1390005.
    const uint32_t prefix = blockBase_ + lineInBlock_++;
    const size_t comma = line.find(',');
    // The text before the comma is the area key and the text after it is the carrier key; neither
    // is trimmed.
    if (comma == std::string_view::npos) return true;  // no data for this prefix
    source_.prefixes.push_back(
        {prefix, std::string(line.substr(0, comma)), std::string(line.substr(comma + 1))});
    return true;
  }

  MobilePrefixSource& source_;
  std::string& error_;
  size_t number_ = 0;
  std::string block_;
  std::set<std::string> seenBlocks_;
  uint32_t blockBase_ = 0;
  uint32_t lineInBlock_ = 0;
};

}  // namespace

// Lines are numbered from 1 in error messages.
bool ParseMobilePrefixes(std::string_view text, MobilePrefixSource* source, std::string* error) {
  *source = MobilePrefixSource();
  Parser parser(source, error);
  const std::vector<std::string_view> lines = SourceLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!parser.Line(i + 1, lines[i])) return false;
  }
  return parser.Finish();
}

}  // namespace orvane::areadb
