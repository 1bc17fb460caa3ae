// Writing the firewall data file: the byte-order mark, then one tagged line
// after another, each ending in CR LF; the file is replaced atomically.
#include "base/log.h"
#include "base/text.h"
#include "base/text_file.h"
#include "firewall/rule_store.h"
#include "firewall/rule_text.h"

namespace orvane {
namespace {

// Flags are single digits on file; only 0 and 1 are written.
int Flag(int32_t value) {
  return value != 0 ? 1 : 0;
}

// A line is never longer than the reader's buffer, so that no part of it
// can be read as a line of its own.
void PutLine(Utf16TextWriter& out, std::u16string_view text) {
  out.Line(CutToUnits(text, kMaxLineUnits - 2));
}

void PutSlots(Utf16TextWriter& out, const ActionSlots& slots) {
  for (int i = 0; i < kSlotCount; ++i) {
    if (const std::u16string* text = slots.Text(i)) {
      PutLine(out, Format(u"A%d%s", i, EncodeLineBreaks(*text)));
    }
  }
}

void PutNumberRuleBody(Utf16TextWriter& out, const NumberRule& rule) {
  PutLine(out, Format(u"H%d%d%s", Flag(rule.allNumbers), Flag(rule.enabled), rule.name()));
  if (const RuleCondition* c = rule.condition.get()) {
    // A type is one digit on file; any other value is kept as "-", which
    // reads back as a type out of range (one that matches every number).
    PutLine(out, c->type >= 0 && c->type <= 9 ? Format(u"R%d%s", c->type, c->pattern)
                                              : Format(u"R-%s", c->pattern));
  }
  PutSlots(out, rule.slots);
}

void PutGroupRuleBody(Utf16TextWriter& out, const GroupRule& rule) {
  PutLine(out, Format(u"H%d%s", Flag(rule.enabled), rule.name()));
  for (const GroupMember& m : rule.members) {
    PutLine(out, Format(u"R%d|%s", m.id, FieldText(m.name)));
  }
  for (const ListedNumber& n : rule.numbers) {
    PutLine(out, Format(u"N%s|%s", FieldText(n.name), FieldText(n.number)));
  }
  PutSlots(out, rule.slots);
}

void PutRingLine(Utf16TextWriter& out, int32_t id, std::u16string_view name,
                 std::u16string_view sound) {
  PutLine(out, Format(u"R%d|%s|%s", id, FieldText(name), FieldText(sound)));
}

}  // namespace

void RuleStore::WriteRingLines(Utf16TextWriter& out) {
  if (directory_ != nullptr && linked_) {
    // The contacts in the directory's order that have a ring tone attached.
    std::lock_guard lock(directory_->Lock());
    directory_->ForEachContact([&](Contact& c) {
      if (c.ring != nullptr) PutRingLine(out, c.id, c.name, c.ring->sound);
    });
    return;
  }
  // Not attached to contacts (no directory, or not linked yet): the ring map
  // is all there is, and must not be lost.
  for (const auto& [id, ring] : ringMap_) PutRingLine(out, id, ring->name, ring->sound);
}

int RuleStore::SaveRules(std::u16string_view path, int iconIndex) {
  const EditLock lock(*this);
  const std::u16string target(path.empty() ? std::u16string_view(path_) : path);
  if (target.empty()) return 0;
  if (unreadFile_ && EqualsIgnoreCase(target, path_)) {
    // What is there could not be read; writing the defaults over it would lose it.
    LogDebug("orvane.firewall", "not writing over " + ToUtf8(target) + ", which could not be read");
    return 0;
  }
  Utf16TextWriter out;
  out.Mark();
  PutLine(out, Format(u"I%d", iconIndex == kKeepIconIndex
                                  ? static_cast<int>(iconIndex_)
                                  : static_cast<int>(static_cast<uint16_t>(iconIndex))));
  PutLine(out, u"D");
  PutGroupRuleBody(out, contactRule_);
  PutLine(out, u"E");
  PutLine(out, u"F");
  PutNumberRuleBody(out, unknownRule_);
  PutLine(out, u"E");
  PutLine(out, u"B");
  PutGroupRuleBody(out, blacklist_);
  PutLine(out, u"E");
  for (const auto& rule : groupRules_) {
    PutLine(out, u"C");
    PutGroupRuleBody(out, *rule);
    PutLine(out, u"E");
  }
  for (const auto& rule : numberRules_) {
    PutLine(out, u"U");
    PutNumberRuleBody(out, *rule);
    PutLine(out, u"E");
  }
  PutLine(out, u"R");
  WriteRingLines(out);
  PutLine(out, u"E");
  PutLine(out, u"End");
  if (!WriteTextFile(files_, target, out)) {
    LogDebug("orvane.firewall", "cannot write " + ToUtf8(target));
    return 0;
  }
  if (!path.empty()) {
    path_ = target;
    unreadFile_ = false;  // a file written here is another than the one not read
  }
  return 1;
}

}  // namespace orvane
