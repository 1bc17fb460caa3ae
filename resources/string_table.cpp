/*
 * Holds every user-visible text of the program in Russian and English, in one compile-time table
 * keyed by a numeric identifier. LoadString finds an entry by binary search, which works only
 * while the table is sorted; a static_assert checks this when the program is built, so an entry
 * inserted out of order stops the build rather than making lookups miss. The one-argument
 * LoadString uses a process-wide language, which is Russian until SetLanguage changes it. Results
 * are views of string literals with static storage, so they stay valid for the whole run. Where an
 * entry holds format specifiers such as %s, %d, %u or %.2d, both languages carry the same ones in
 * the same order. In the semicolon-separated entries, both languages have the same number of
 * items.
 */
#include "resources/string_table.h"

#include <algorithm>
#include <atomic>
#include <iterator>

namespace orvane {
namespace {

// The texts are pointers to null-terminated literals; LoadString turns the chosen one into a view,
// whose length comes from scanning to the terminator.
struct StringEntry {
  // The search key; entries must stay in ascending order of it.
  uint32_t id;
  // Every entry gives both texts. Building a u16string_view from a null pointer is undefined, so
  // neither may be null.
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
    {40112, u"Размер", u"Size"},
    {40113, u"Имя файла", u"File name"},
    {40114, u"Папка", u"Folder"},
    {40120, u"Открыть", u"Open"},
    {40199, u"Добавить", u"Add"},
    {40203, u"Длина номера должна быть от 1 до 19", u"The number length must be from 1 to 19"},
    {40205, u"Номер может содержать только цифры (и «+» в начале)",
     u"The number may hold only digits (and a + at its start)"},
    {40260, u"Содержит", u"Includes"},
    {40261, u"Не содержит", u"Excludes"},
    {40293, u"Правило %d", u"Rule %d"},
    {40300, u"Предупреждение", u"Warning"},
    {40339, u"Равно", u"Equals"},
    {40340, u"Не равно", u"Does not equal"},
    {40341, u"Обычный скин", u"Default skin"},
    {40344, u"Сбросить", u"Hang up"},
    {40346, u"Ответить", u"Answer"},
    {40348, u"Ответить и сбросить", u"Answer and hang up"},
    {40356, u".wav;.wma;.mid;.mp3", u".wav;.wma;.mid;.mp3"},
    {40377, u"Правило группы", u"Group rule"},
    {40379, u"Правило пользователя", u"User rule"},
    {40382, u".jpg;.bmp;.gif;.png", u".jpg;.bmp;.gif;.png"},
    {40383, u"Неизвестные", u"Unknown callers"},
    {40384, u"Контакты", u"Contacts"},
    {40397, u"Старый пароль неверен", u"The old password is wrong"},
    {40398, u"BlackList", u"BlackList"},
    {40402, u"Стандартная картинка", u"Standard picture"},
    {40403, u"Новые пароли не совпадают", u"The new passwords differ"},
    {40404, u"Введите пароль", u"Enter the password"},
    {40405, u"Нет", u"None"},
    {40406, u"Вибрация", u"Vibrate"},
    {40407, u"Звук", u"Sound"},
    {40408, u"Вибрация и звук", u"Vibrate and sound"},
    {40411, u".mp3;.mp2;.wav", u".mp3;.mp2;.wav"},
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
    {40427, u"Мобильный", u"Mobile"},
    {40428, u"Профиль", u"Profile"},
    {40429, u"Пейджер", u"Pager"},
    {40431, u"Домашний", u"Home"},
    {40433, u"Рабочий", u"Work"},
    {40434, u"Домашний 2", u"Home 2"},
    {40435, u"Рабочий 2", u"Work 2"},
    {40440, u"Нет", u"None"},
    {40441, u"Вибрация", u"Vibrate"},
    {40442, u"Рабочий факс", u"Work fax"},
    {40443, u"Звук", u"Sound"},
    {40444, u"Введите номер!", u"Enter a number!"},
    {40445, u"Помощник", u"Assistant"},
    {40446, u"Введите имя!", u"Enter a name!"},
    {40447, u"Радио", u"Radio"},
    {40448, u"Номер добавлен в чёрный список", u"The number is in the blacklist"},
    {40449, u"Случайный скин", u"Random skin"},
    {40450, u"Домашний факс", u"Home fax"},
    {40451, u"Без звука", u"Silent"},
    {40452, u"Автомобильный", u"Car"},
    {40453, u"Громкость 1", u"Volume 1"},
    {40454, u"Громкость 2", u"Volume 2"},
    {40455, u"Громкость 3", u"Volume 3"},
    {40456, u"Громкость 4", u"Volume 4"},
    {40457, u"Максимальная", u"Maximum"},
    {40458, u"По умолчанию", u"Default"},
    {40459, u"BlackList;Правила;Контакты;Сигналы;Настройки;Звонки;Профиль;Расписание;Описание",
     u"Blacklist;Rules;Contacts;Alerts;Settings;Calls;Profile;Schedule;About"},
    {40462, u"Ещё...", u"More..."},
    {40466, u"Текущий:", u"Current:"},
    {40467, u"По умолчанию", u"Default"},
    {40468, u"Нет звонков", u"No calls"},
    {40469, u"Полёт", u"Flight"},
    {40472, u"Сбрасывать все", u"Reject all"},
    {40473, u"Все без звука", u"All silent"},
    {40475, u"Неверный пароль", u"Wrong password"},
    {40476, u"Супер полёт", u"Super flight"},
    {40494, u"Изменить %s", u"Switch to %s"},
    {40497, u"Вс;Пн;Вт;Ср;Чт;Пт;Сб;", u"Su;Mo;Tu;We;Th;Fr;Sa;"},
    {40498, u"<Новый контакт>", u"<New contact>"},
    {40558, u"Введите имя", u"Enter a name"},
    {40572, u"ork -Ringlyn", u"ork -Ringlyn"},  // the update check's command line
    {40573, u"Найдена новая версия программы. Загрузить её?",
     u"A new version of the program has been found. Download it?"},
    {40574, u"Новая версия!", u"New version!"},
    {40575, u"Сброс: занято", u"Reject: busy signal"},
    {40576, u"Сброс: номер не существует", u"Reject: number does not exist"},
    {40577, u"Сброс: телефон выключен", u"Reject: phone switched off"},
    {40578, u"%s\n%s %s\nВсего исходящих %d:%.2d:%.2d\nВсего входящих %d:%.2d:%.2d",
     u"%s\n%s %s\nTotal outgoing %d:%.2d:%.2d\nTotal incoming %d:%.2d:%.2d"},
    {40580, u"Сегодня %.2d:%.2d", u"Today %.2d:%.2d"},
    {42000, u"ОК", u"OK"},
    {42001, u"Отмена", u"Cancel"},
    {42002, u"Обзор", u"Browse"},
    {42003, u"Клавиатура", u"Keypad"},
    {42004, u"%s: не длиннее %u знаков (сейчас %u)", u"%s: at most %u characters (now %u)"},
    {42005, u"Путь длиннее 259 знаков", u"The path would be longer than 259 characters"},
    {42100, u"Настройки", u"Options"},
    {42101, u"Сигналы", u"Alerts"},
    {42102, u"Режим недоступности", u"Unavailable mode"},
    {42103, u"Безопасность", u"Security"},
    {42104, u"О программе", u"About"},
    {42105, u"Описание", u"Description"},
    {42110, u"Запускать вместе с телефоном", u"Start with the phone"},
    {42111, u"Запускать свёрнутой", u"Start hidden"},
    {42112, u"Значок на панели задач", u"Icon on the task bar"},
    {42113, u"Показывать системное сообщение о звонке", u"Show the phone's call message"},
    {42114, u"Гасить экран после соединения", u"Screen off once a call connects"},
    {42115, u"Заменить журнал звонков телефона", u"Replace the phone's call history"},
    {42116, u"Убирать звонки из чёрного списка из журнала",
     u"Remove blacklisted calls from the call history"},
    {42117, u"Показывать записи SIM-карты", u"Show the SIM card's entries"},
    {42118, u"Проверять обновления", u"Check for updates"},
    {42119, u"Папка случайных мелодий", u"Random ring folder"},
    {42120, u"Папка фотографий", u"Photo folder"},
    {42121, u"Фото по умолчанию", u"Default photo"},
    {42122, u"Значки главного экрана", u"Main screen icons"},
    {42123, u"IP-префикс набора", u"IP dial prefix"},
    {42124, u"База кодов", u"Area database"},
    {42125, u"Ярлык в меню «Пуск»", u"Start menu shortcut"},
    {42126, u"Ярлык журнала звонков", u"Call history shortcut"},
    {42127, u"Ярлык контактов", u"Contacts shortcut"},
    {42128, u"Ярлык последнего звонка", u"Last call shortcut"},
    {42130, u"Сигнал каждую минуту разговора", u"Alert every minute of a call"},
    {42131, u"Звук ежеминутного сигнала", u"Minute alert sound"},
    {42132, u"Начиная с минуты", u"From minute"},
    {42133, u"На секунде каждой минуты", u"At second of each minute"},
    {42134, u"Сигнал при соединении", u"Alert when a call connects"},
    {42135, u"Звук при соединении", u"Connect alert sound"},
    {42136, u"Длительность сигнала, мс", u"Alert length, ms"},
    {42137, u"Прерывистая вибрация", u"Pulsed vibration"},
    {42138, u"Напоминание о пропущенных звонках", u"Missed call reminder"},
    {42139, u"Звук напоминания", u"Reminder sound"},
    {42140, u"Интервал напоминания, с", u"Reminder interval, s"},
    {42141, u"Число напоминаний", u"Number of reminders"},
    {42142, u"Показывать окно принятия звонка", u"Show the call accept window"},
    {42143, u"Музыка при соединении", u"Music when a call connects"},
    {42144, u"Файл музыки", u"Music file"},
    {42145, u"Показывать номер", u"Show the number"},
    {42146, u"Показывать компанию", u"Show the company"},
    {42147, u"Показывать отдел", u"Show the department"},
    {42148, u"Показывать должность", u"Show the job title"},
    {42149, u"Показывать регион и оператора", u"Show the area and carrier"},
    {42150, u"Интервал напоминания должен быть больше нуля",
     u"The reminder's interval must be more than 0"},
    {42151, u"Выберите звук напоминания", u"Choose the reminder's sound"},
    {42152, u"Секунда минуты должна быть числом больше нуля",
     u"The second of the minute must be a number above 0"},
    {42153, u"Длительность сигнала должна быть числом больше нуля",
     u"The alert length must be a number above 0"},
    {42161, u"Номер «не существует»", u"“Does not exist” number"},
    {42162, u"Номер «телефон выключен»", u"“Switched off” number"},
    {42170, u"Старый пароль", u"Old password"},
    {42171, u"Новый пароль", u"New password"},
    {42172, u"Новый пароль ещё раз", u"New password again"},
    {42181, u"Версия %s", u"Version %s"},
    {42182, u"Менеджер звонков: кто звонит, чёрный список и правила, профили и расписание",
     u"Call manager: who is calling, blacklist and rules, profiles and schedule"},
    {42190,
     u"Orvane называет звонящего, применяет ваши правила к каждому звонку и ведёт свой журнал. "
     u"Разделы главного экрана:",
     u"Orvane names each caller, applies your rules to every call and keeps its own call history. "
     u"The sections of the main screen:"},
    {42191,
     u"Номера, звонки с которых сбрасываются (или получают ответ по SMS), и как им отвечать.",
     u"Numbers whose calls are rejected (or answered by SMS), and how they are answered."},
    {42192,
     u"Правила для номеров, групп контактов, контактов и неизвестных: мелодия, громкость, окно "
     u"звонка, ответ, сброс, SMS.",
     u"Rules for numbers, contact groups, contacts and unknown callers: ring tone, volume, caller "
     u"window, answer, reject, SMS."},
    {42193, u"Контакты телефона с поиском по клавишам и пиньиню; фото и мелодия для контакта.",
     u"The phone's contacts, searched by keypad letters and pinyin; a photo and a ring tone for a "
     u"contact."},
    {42194,
     u"Сигналы во время разговора, напоминания о пропущенных звонках и что показывает окно звонка.",
     u"Alerts during a call, reminders of missed calls, and what the caller window shows."},
    {42195, u"Запуск, значок, журнал звонков, папки мелодий и фото, база кодов и ярлыки.",
     u"Start-up, tray icon, call history, ring and photo folders, area database and shortcuts."},
    {42196, u"Журнал звонков программы: кто звонил и какое правило сработало.",
     u"The program's call history: who called and which rule decided."},
    {42197, u"Наборы правил: сохранить текущие, переключиться на другой набор.",
     u"Sets of rules: save the current one, switch to another."},
    {42198, u"Смена профилей и режимов по дням недели и времени.",
     u"Profiles and phone modes switched by weekday and time."},
    {42199, u"Эта страница.", u"This page."},
    {42200, u"Правила", u"Rules"},
    {42201, u"Сигналы", u"Alerts"},
    {42202, u"Звонки", u"Calls"},
    {42203, u"Расписание", u"Schedule"},
    {42204, u"Описание", u"Description"},
    {42290, u"нет правила", u"no rule"},
    {42291, u"правило номеров %d «%s»", u"number rule %d \"%s\""},
    {42292, u"правило «Неизвестные»", u"Unknown rule"},
    {42293, u"правило «Контакты»", u"Contact rule"},
    {42294, u"чёрный список «%s»", u"blacklist \"%s\""},
    {42295, u"правило группы «%s»", u"group rule \"%s\""},
    {42300, u"Контакт", u"Contacts"},
    {42301, u"Телефонный номер", u"Phone number"},
    {42302, u"Добавить номер", u"Add number"},
    {42303, u"Имя", u"Name"},
    {42304, u"Номер", u"Number"},
    {42305, u"Журнал звонков", u"Call history"},
    {42306, u"Статистика", u"Statistics"},
    {42307, u"Правила, решившие звонки:", u"Rules that decided the calls:"},
    {42308, u"Изменить и набрать", u"Edit and dial"},
    {42309, u"Сохранить в контакты", u"Save to contacts"},
    {42310, u"Поиск", u"Search"},
    {42311, u"Список контактов", u"Contact list"},
    {42312, u"Номера контакта", u"The contact's numbers"},
    {42313, u"Компания", u"Company"},
    {42314, u"Фото (файл)", u"Photo (file)"},
    {42315, u"Удалить фото", u"Remove the photo"},
    {42316, u"%d раз: %s", u"%d times: %s"},
};

// Atomic so that SetLanguage on one thread and LoadString on another read and write whole values
// without a data race.
std::atomic<Language> g_language{Language::Russian};

}  // namespace

// Affects only later one-argument LoadString calls; views already handed out keep the text of the
// language they were looked up in.
void SetLanguage(Language language) {
  g_language = language;
}
Language CurrentLanguage() {
  return g_language;
}

// Only the first two characters count and the comparison is case-sensitive. "en", "en-US" and
// "english" give English, while "ru", "EN" or "e" give Russian. substr with position 0 never
// throws, even on a code shorter than two characters.
Language LanguageFromCode(std::string_view code) {
  return code.substr(0, 2) == "en" ? Language::English : Language::Russian;
}

std::u16string_view LoadString(uint32_t id, Language language) {
  // is_sorted is constexpr in C++20 and kStrings is constexpr, so this check runs at compile time.
  // Its strict less-than accepts two entries with the same identifier; lower_bound would then
  // always return the first of them.
  static_assert(
      std::is_sorted(std::begin(kStrings), std::end(kStrings),
                     [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; }),
      "the string table must stay sorted by identifier");
  // lower_bound yields the first entry whose identifier is not below id. For example, 40013 lands
  // on 40021 and 50000 lands past the end.
  const auto* it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                    [](const StringEntry& e, uint32_t v) { return e.id < v; });
  // An unknown identifier gives an empty view rather than an error, so callers see blank text
  // instead of a failure. For example, 40013 ends here because 40021 differs from it.
  if (it == std::end(kStrings) || it->id != id) return {};
  // Any language value other than English selects the Russian text.
  return language == Language::English ? it->english : it->russian;
}

// Reads the global language once per call, so a concurrent SetLanguage affects either the whole
// lookup or none of it.
std::u16string_view LoadString(uint32_t id) {
  return LoadString(id, g_language);
}

}  // namespace orvane
