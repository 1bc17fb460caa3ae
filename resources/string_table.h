// The program's string table: texts by resource identifier in the base
// language (Russian) and in English.
#pragma once

#include <cstdint>
#include <string_view>

namespace orvane {

enum class Language { Russian, English };

void SetLanguage(Language language);
Language CurrentLanguage();
// "ru" or "en" (anything else keeps the base language).
Language LanguageFromCode(std::string_view code);

// The text of a string resource; empty for an unknown identifier.
std::u16string_view LoadString(uint32_t id);
std::u16string_view LoadString(uint32_t id, Language language);

}  // namespace orvane
