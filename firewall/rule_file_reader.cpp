// Reading the firewall data file: UTF-16LE, one tagged line after another,
// read in pieces of at most 259 code units.
#include <new>

#include "base/log.h"
#include "base/text.h"
#include "base/text_file.h"
#include "callerid/number_rules.h"
#include "firewall/rule_store.h"
#include "firewall/rule_text.h"
#include "resources/string_table.h"

namespace orvane {
namespace {

// A flag is one decimal digit at a fixed place; anything else reads as 0.
int32_t FlagAt(std::u16string_view line, size_t i) {
  return i < line.size() && IsAsciiDigit(line[i]) ? line[i] - u'0' : 0;
}

std::u16string_view RestFrom(std::u16string_view line, size_t i) {
  return i < line.size() ? line.substr(i) : std::u16string_view();
}

// "A" + one digit + the slot's text, its line breaks encoded.
void ReadSlotLine(std::u16string_view line, ActionSlots& slots) {
  if (line.size() < 2 || !IsAsciiDigit(line[1])) return;
  const int index = line[1] - u'0';
  if (line.size() > 2) {
    slots.Set(index, DecodeLineBreaks(CutAtLineEnd(line.substr(2))));
  } else {
    slots.SetPresent(index);
  }
}

// Reads a rule body up to its "E" line (or the end of the file): slot lines
// go into the slots, every other line to the rule's own handler.
template <typename Other>
void ReadBody(Utf16TextReader& reader, ActionSlots& slots, Other other) {
  std::u16string line;
  while (reader.ReadLine(&line)) {
    if (line[0] == u'E') return;
    if (line[0] == u'A') {
      ReadSlotLine(line, slots);
    } else {
      other(std::u16string_view(line));
    }
  }
}

std::vector<std::u16string> Fields(std::u16string_view line) {
  return SplitFields(RestFrom(line, 1), u"|\r\n");
}

// Creates a rule, reads its body and appends it; false when there is no
// memory for the rule.
template <typename T, typename ReadBody>
bool AppendRule(std::vector<std::unique_ptr<T>>& list, ReadBody readBody) {
  std::unique_ptr<T> rule(new (std::nothrow) T);
  if (!rule) return false;
  readBody(*rule);
  list.push_back(std::move(rule));
  return true;
}

}  // namespace

void RuleStore::ApplyMissingFileDefaults() {
  contactRule_.slots.Set(kSlotCallerWindow, kRandomSkin);
  unknownRule_.slots.Set(kSlotCallerWindow, kRandomSkin);
}

int RuleStore::Refuse(std::string problem) {
  LogDebug("orvane.firewall", "cannot use " + ToUtf8(path_) + ": " + problem);
  DropContactLinks();
  ResetToDefaults();
  ApplyMissingFileDefaults();
  unreadFile_ = true;
  loadProblem_ = std::move(problem);
  return kRulesUnreadable;
}

bool RuleStore::CountRule() {
  overLimit_ = overLimit_ || ++rulesRead_ > kMaxRules;
  return !overLimit_;
}

bool RuleStore::CountEntry() {
  overLimit_ = overLimit_ || ++entriesRead_ > kMaxRuleEntries;
  return !overLimit_;
}

int RuleStore::LoadRules(std::u16string_view path) {
  const EditLock lock(*this);
  DropContactLinks();
  ResetToDefaults();
  path_ = path;
  unreadFile_ = false;
  loadProblem_.clear();
  rulesRead_ = entriesRead_ = 0;
  overLimit_ = false;
  FileReadError error = FileReadError::None;
  auto file = OpenForReading(files_, path, kMaxRuleFileBytes, &error);
  if (!file) {
    if (error != FileReadError::Missing) {
      return Refuse(error == FileReadError::TooLarge
                        ? "larger than " + std::to_string(kMaxRuleFileBytes >> 20) + " MB"
                        : std::string(FileReadErrorText(error)));
    }
    LogDebug("orvane.firewall", "cannot open " + ToUtf8(path) + "; the defaults apply");
    ApplyMissingFileDefaults();
    return kRulesFileMissing;
  }
  const bool empty = file->Size() == 0;  // nothing to lose: an empty configuration
  Utf16TextReader reader(std::move(file));
  if (!empty && !reader.ReadMark()) {
    return Refuse("no UTF-16 byte-order mark (a firewall data file is UTF-16LE)");
  }
  std::u16string line;
  while (!overLimit_ && reader.ReadLine(&line)) {
    switch (line[0]) {
      case u'I':
        iconIndex_ = static_cast<uint16_t>(ParseDecimal(RestFrom(line, 1)));
        break;
      case u'D':
        ReadGroupRuleBody(reader, contactRule_);
        break;
      case u'F':
        ReadNumberRuleBody(reader, unknownRule_);
        break;
      case u'B':
        ReadGroupRuleBody(reader, blacklist_);
        break;
      case u'C':
        if (!CountRule()) break;
        if (!AppendRule(groupRules_, [&](GroupRule& r) { ReadGroupRuleBody(reader, r); })) {
          return kRulesOutOfMemory;
        }
        break;
      case u'U':
        if (!CountRule()) break;
        if (!AppendRule(numberRules_, [&](NumberRule& r) { ReadNumberRuleBody(reader, r); })) {
          return kRulesOutOfMemory;
        }
        break;
      case u'R':
        ReadRingLines(reader);
        break;
      default:
        break;  // "E", "End" and unknown tags
    }
  }
  if (overLimit_) {
    return Refuse("more than " + std::to_string(kMaxRules) + " rules or " +
                  std::to_string(kMaxRuleEntries) + " members, numbers and ring tones");
  }
  if (reader.failed()) return Refuse("a read of the file failed");
  unknownRule_.SetName(LoadString(kStrUnknownRule));
  contactRule_.SetName(LoadString(kStrContactRule));
  return kRulesRead;
}

void RuleStore::ReadNumberRuleBody(Utf16TextReader& reader, NumberRule& rule) {
  bool haveCondition = false;
  ReadBody(reader, rule.slots, [&](std::u16string_view line) {
    if (line[0] == u'H') {
      rule.allNumbers = FlagAt(line, 1);
      rule.enabled = FlagAt(line, 2);
      rule.SetName(RestFrom(line, 3));
    } else if (line[0] == u'R' && !haveCondition) {  // only the first condition counts
      haveCondition = true;
      rule.condition = std::make_unique<RuleCondition>(RuleCondition{
          // A type that is no digit is out of range: the rule then matches
          // every number.
          line.size() > 1 && IsAsciiDigit(line[1]) ? line[1] - u'0' : kConditionTypeOutOfRange,
          std::u16string(CutAtLineEnd(RestFrom(line, 2)))});
    }
  });
}

void RuleStore::ReadGroupRuleBody(Utf16TextReader& reader, GroupRule& rule) {
  ReadBody(reader, rule.slots, [&](std::u16string_view line) {
    if (line[0] == u'H') {
      rule.enabled = FlagAt(line, 1);
      rule.SetName(RestFrom(line, 2));
    } else if (line[0] == u'R') {
      const std::vector<std::u16string> fields = Fields(line);
      const int32_t id = ParseDecimal(fields[0]);
      if (id == 0 || !CountEntry()) return;  // no contact has id 0
      rule.members.push_back(GroupMember{id, fields.size() > 1 ? fields[1] : u""});
    } else if (line[0] == u'N') {
      const std::vector<std::u16string> fields = Fields(line);
      if (fields.size() < 2 || !CountEntry()) return;  // nothing follows the name
      std::u16string number = fields[1];
      CleanNumber(&number);
      rule.numbers.push_back(ListedNumber{fields[0], std::move(number)});
    }
  });
}

void RuleStore::ReadRingLines(Utf16TextReader& reader) {
  std::u16string line;
  while (reader.ReadLine(&line)) {
    if (line[0] == u'E') return;
    if (line[0] != u'R') continue;
    const std::vector<std::u16string> fields = Fields(line);
    if (fields.size() < 3) continue;  // no sound-file field
    if (!CountEntry()) return;
    // AddRing skips id 0 and an empty sound file; the first line of an id wins.
    AddRing(ParseDecimal(fields[0]), fields[1], fields[2]);
  }
}

}  // namespace orvane
