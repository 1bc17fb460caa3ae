/*
 * Maps a slot's choice code, a condition type or a caller-window skin to the resource identifier
 * of its label, with 0 where no label applies.
 */
#include "firewall/slot_choices.h"

#include <iterator>

#include "firewall/action_slots.h"

namespace orvane {

uint32_t PhoneActionText(char16_t code) {
  static constexpr uint32_t kTexts[] = {40344, 40346, 40348};
  return code < std::size(kTexts) ? kTexts[code] : 0;
}

uint32_t RingTypeText(char16_t code) {
  static constexpr uint32_t kTexts[] = {0,     40417, 40419, 40420, 40421,
                                        40422, 40423, 40424, 40425, 40426};
  // Code 0 is in the table but maps to 0, so it gets no label, the same as a code past the end.
  return code < std::size(kTexts) ? kTexts[code] : 0;
}

uint32_t RingVolumeText(char16_t code) {
  static constexpr uint32_t kTexts[] = {0, 40451, 40453, 40454, 40455, 40456, 40457};
  return code < std::size(kTexts) ? kTexts[code] : 0;
}

uint32_t ConditionTypeText(int32_t type) {
  static constexpr uint32_t kTexts[] = {40339, 40340, 40260, 40261};
  // Negative types such as kConditionTypeOutOfRange are refused before indexing.
  return type >= 0 && static_cast<size_t>(type) < std::size(kTexts) ? kTexts[type] : 0;
}

uint32_t CallerWindowText(std::u16string_view skin) {
  if (skin.empty()) return 40341;
  if (skin == kStandardPicture) return 40402;
  if (skin == kRandomSkin) return 40449;
  return 0;
}

}  // namespace orvane
