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
    {40012, u"Неизвестный", u"Unknown"},
    {40021, u"Orvane", u"Orvane"},
    {40062, u"Ошибка", u"Error"},
    {40087, u"Вызов", u"Call"},       // the caller window's number label
    {40088, u"Информация", u"Info"},  // the caller window's description label
    {40093, u"86.dat", u"86en.dat"},  // the default area database of the language
    {40199, u"Добавить", u"Add"},
    {40203, u"Длина номера должна быть от 1 до 19", u"The number length must be from 1 to 19"},
    {40205, u"Номер может содержать только цифры (и «+» в начале)",
     u"The number may hold only digits (and a + at its start)"},
    {40260, u"Содержит", u"Includes"},
    {40261, u"Не содержит", u"Excludes"},
    {40300, u"Предупреждение", u"Warning"},
    {40339, u"Равно", u"Equals"},
    {40340, u"Не равно", u"Does not equal"},
    {40341, u"Обычный скин", u"Default skin"},
    {40344, u"Сбросить", u"Hang up"},
    {40346, u"Ответить", u"Answer"},
    {40348, u"Ответить и сбросить", u"Answer and hang up"},
    {40377, u"Правило группы", u"Group rule"},
    {40379, u"Правило пользователя", u"User rule"},
    {40383, u"Неизвестные", u"Unknown callers"},
    {40384, u"Контакты", u"Contacts"},
    {40398, u"BlackList", u"BlackList"},
    {40402, u"Стандартная картинка", u"Standard picture"},
    {40415, u"Нет", u"None"},
    {40417, u"Звонок", u"Ring"},
    {40419, u"Один звонок", u"Single ring"},
    {40420, u"Нарастающий", u"Increasing"},
    {40421, u"Вибрация", u"Vibrate"},
    {40422, u"Вибрация и звонок", u"Vibrate and ring"},
    {40423, u"Вибрация, затем звонок", u"Vibrate then ring"},
    {40424, u"Без звука", u"Silent"},
    {40425, u"Звонок, затем вибрация", u"Ring then vibrate"},
    {40426, u"Системный", u"System"},
    {40449, u"Случайный скин", u"Random skin"},
    {40451, u"Без звука", u"Silent"},
    {40453, u"Громкость 1", u"Volume 1"},
    {40454, u"Громкость 2", u"Volume 2"},
    {40455, u"Громкость 3", u"Volume 3"},
    {40456, u"Громкость 4", u"Volume 4"},
    {40457, u"Максимальная", u"Maximum"},
    {40458, u"По умолчанию", u"Default"},
    {40467, u"По умолчанию", u"Default"},
    {40469, u"Полёт", u"Flight"},
    {40472, u"Сбрасывать все", u"Reject all"},
    {40473, u"Все без звука", u"All silent"},
    {40476, u"Супер полёт", u"Super flight"},
    {40494, u"Изменить %s", u"Switch to %s"},
    {40497, u"Вс;Пн;Вт;Ср;Чт;Пт;Сб;", u"Su;Mo;Tu;We;Th;Fr;Sa;"},
    {40498, u"<Новый контакт>", u"<New contact>"},
    {40572, u"ork -Ringlyn", u"ork -Ringlyn"},  // the update check's command line
    {40573, u"Найдена новая версия программы. Загрузить её?",
     u"A new version of the program has been found. Download it?"},
    {40574, u"Есть новая версия", u"New version"},
    {40575, u"Сброс: занято", u"Reject: busy signal"},
    {40576, u"Сброс: номер не существует", u"Reject: number does not exist"},
    {40577, u"Сброс: телефон выключен", u"Reject: phone switched off"},
};

std::atomic<Language> g_language{Language::Russian};

}  // namespace

void SetLanguage(Language language) {
  g_language = language;
}
Language CurrentLanguage() {
  return g_language;
}

Language LanguageFromCode(std::string_view code) {
  return code.substr(0, 2) == "en" ? Language::English : Language::Russian;
}

std::u16string_view LoadString(uint32_t id, Language language) {
  static_assert(
      std::is_sorted(std::begin(kStrings), std::end(kStrings),
                     [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; }),
      "the string table must stay sorted by identifier");
  const auto* it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                    [](const StringEntry& e, uint32_t v) { return e.id < v; });
  if (it == std::end(kStrings) || it->id != id) return {};
  return language == Language::English ? it->english : it->russian;
}

std::u16string_view LoadString(uint32_t id) {
  return LoadString(id, g_language);
}

}  // namespace orvane
