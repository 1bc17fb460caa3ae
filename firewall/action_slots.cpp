/*
 * Stores slot texts, trimming each one to what a data file line can carry once its line breaks are
 * encoded.
 */
#include "firewall/action_slots.h"

#include "firewall/rule_text.h"

namespace orvane {
namespace {

// The longest start of text whose encoded form fits in limit units.
std::u16string FitEncoded(std::u16string_view text, size_t limit) {
  size_t encoded = 0;
  size_t i = 0;
  while (i < text.size()) {
    size_t take = 1;
    size_t cost = 1;
    // A line break costs two encoded units, and CR LF is taken together as one break, so the pair
    // is never split: with limit 3, "ab\r\nc" keeps "ab".
    if (text[i] == u'\r' || text[i] == u'\n') {
      cost = 2;
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') take = 2;
    }
    if (encoded + cost > limit) break;
    encoded += cost;
    i += take;
  }
  return CutToUnits(text, i);
}

}  // namespace

void ActionSlots::Set(int index, std::u16string_view text) {
  if (index < 0 || index > kLastSettable) return;
  // The text is cut at its first zero unit before fitting, so nothing after it counts against the
  // limit.
  slots_[index] = FitEncoded(text.substr(0, text.find(u'\0')), kMaxSlotTextUnits);
}

bool ActionSlots::Empty() const {
  for (const auto& slot : slots_) {
    // A present slot with an empty text still makes the slots non-empty.
    if (slot) return false;
  }
  return true;
}

}  // namespace orvane
