/*
 * Records once the offset after each colon, so fields and line tails come back as views into the
 * caller's line, which must outlive the object; ParseAreaPrefix cuts a field at its first dash.
 */
#include "callerid/area_line.h"

namespace orvane {

AreaLineFields::AreaLineFields(std::u16string_view line) : line_(line) {
  starts_.push_back(0);
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == u':') starts_.push_back(i + 1);
  }
}

size_t AreaLineFields::Start(size_t index) const {
  return index < starts_.size() ? starts_[index] : std::u16string_view::npos;
}

std::u16string_view AreaLineFields::Rest(size_t index) const {
  return index < starts_.size() ? line_.substr(starts_[index]) : std::u16string_view();
}

std::u16string_view AreaLineFields::Field(size_t index) const {
  if (index >= starts_.size()) return {};
  // A field followed by another ends at that next field's colon: "a:bc:d" gives starts 0, 2, 5, so
  // field 1 ends at 5 - 1 = 4 and reads "bc".
  const size_t end = index + 1 < starts_.size() ? starts_[index + 1] - 1 : line_.size();
  return line_.substr(starts_[index], end - starts_[index]);
}

AreaPrefix ParseAreaPrefix(std::u16string_view field) {
  AreaPrefix prefix;
  const size_t dash = field.find(u'-');
  prefix.low = field.substr(0, dash);
  if (dash != std::u16string_view::npos) {
    prefix.high = field.substr(dash + 1);
    prefix.hasHigh = true;
  }
  return prefix;
}

}  // namespace orvane
