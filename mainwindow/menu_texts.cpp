/*
 * Maps menu command ids and the sub-menu ids of menu_texts.h to their words, in Russian and in
 * English. MenuText walks the table in order, returns the first row with the id, and picks the
 * column by the current language.
 */
#include "mainwindow/menu_texts.h"

#include "mainwindow/main_window_ids.h"
#include "resources/string_table.h"

namespace orvane {
namespace {

// One table row: an id and its text in each of the two languages.
struct Text {
  uint32_t id;
  const char16_t* russian;
  const char16_t* english;
};

constexpr Text kTexts[] = {
    {kMenuProfile, u"Профиль", u"Profile"},
    {kMenuMode, u"Режим", u"Mode"},
    {kMenuUnavailable, u"Сброс звонков", u"Rejected callers hear"},
    {kMenuMenu, u"Меню", u"Menu"},
    {kMenuHide, u"Скрыть", u"Hide"},
    {kCmdExit, u"Выход", u"Exit"},
    {kCmdAbout, u"О программе", u"About"},
    {kCmdMinimise, u"Скрыть", u"Hide"},
    {kCmdSettings, u"Настройки", u"Settings"},
    {kCmdSetPassword, u"Пароль...", u"Password..."},
    {kCmdCallHistory, u"Журнал звонков", u"Call history"},
    {kCmdDescription, u"Описание", u"Description"},
    {kCmdSignals, u"Сигналы", u"Alerts"},
    {kCmdContacts, u"Контакты", u"Contacts"},
    {kCmdSaveAs, u"Сохранить как...", u"Save as..."},
    {kCmdManageProfiles, u"Управление...", u"Manage..."},
    {kCmdDefaultProfile, u"По умолчанию", u"Default"},
    {kCmdExpand, u"Развернуть", u"Open"},
    {kCmdModeNormal, u"Обычный", u"Normal"},
    {kCmdModeRejectAll, u"Сбрасывать все", u"Reject all"},
    {kCmdModeAllSilent, u"Все без звука", u"All silent"},
    {kCmdModeSuperFlight, u"Супер полёт", u"Super flight"},
    {kCmdFakeCall, u"Ложный звонок", u"Fake call"},
    {kCmdSchedule, u"Расписание", u"Schedule"},
    {kCmdModeFlight, u"Полёт", u"Flight"},
    {kCmdUnavailabilitySettings, u"Недоступность...", u"Unavailability..."},
    {kCmdUnavailableBusy, u"Занято", u"Busy signal"},
    {kCmdUnavailableNotExist, u"Номер не существует", u"Number does not exist"},
    {kCmdUnavailableSwitchedOff, u"Телефон выключен", u"Phone switched off"},
    {kCmdLastCall, u"Последний звонок", u"Last call"},
};

}  // namespace

// A linear search over the 30 rows, so an id present twice would always give its first row. Any
// language other than English gets the Russian text, and an id not in the table gives an empty
// text.
std::u16string MenuText(uint32_t id) {
  for (const Text& t : kTexts) {
    if (t.id == id) return CurrentLanguage() == Language::English ? t.english : t.russian;
  }
  return {};
}

}  // namespace orvane
