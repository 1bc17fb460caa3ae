#include "resources/string_table.h"

#include <algorithm>
#include <atomic>
#include <iterator>

namespace orvane {
namespace {

struct StringEntry {
  uint32_t id;
  const char16_t* russian;
  const char16_t* english;
};

// Keep sorted by identifier.
constexpr StringEntry kStrings[] = {
    {40021, u"Orvane", u"Orvane"},
    {40062, u"Ошибка", u"Error"},
    {40093, u"86.dat", u"86.dat"},
    {40300, u"Предупреждение", u"Warning"},
    {40498, u"<Новый контакт>", u"<New contact>"},
};

std::atomic<Language> g_language{Language::Russian};

}  // namespace

void SetLanguage(Language language) { g_language = language; }
Language CurrentLanguage() { return g_language; }

Language LanguageFromCode(std::string_view code) {
  return code.substr(0, 2) == "en" ? Language::English : Language::Russian;
}

std::u16string_view LoadString(uint32_t id, Language language) {
  static_assert(std::is_sorted(std::begin(kStrings), std::end(kStrings),
                               [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; }),
                "the string table must stay sorted by identifier");
  const auto* it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                    [](const StringEntry& e, uint32_t v) { return e.id < v; });
  if (it == std::end(kStrings) || it->id != id) return {};
  return language == Language::English ? it->english : it->russian;
}

std::u16string_view LoadString(uint32_t id) { return LoadString(id, g_language); }

}  // namespace orvane
