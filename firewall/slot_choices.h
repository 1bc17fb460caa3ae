// The string resources that name the choices of the choice slots and of the
// condition types, shared by the rule editors and the listings. Each returns
// 0 for a code outside its table.
#pragma once

#include <cstdint>
#include <string_view>

namespace orvane {

uint32_t PhoneActionText(char16_t code);
uint32_t RingTypeText(char16_t code);
uint32_t RingVolumeText(char16_t code);
uint32_t ConditionTypeText(int32_t type);
// Slot 2: the default skin, the standard picture or a random skin; 0 for a
// skin file path.
uint32_t CallerWindowText(std::u16string_view skin);

}  // namespace orvane
