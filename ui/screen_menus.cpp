/*
 * Builds the program's soft-key and pop-up menus through ShellUi from a fixed table of item texts.
 * Each item's text is looked up in kMenuTexts by id and given in English or Russian after the
 * current language; an id with no entry gets an empty text. Submenus are created before the menus
 * that hold them, because a submenu item needs the child's handle. Each Build call creates fresh
 * handles for every menu it uses.
 */
#include "ui/screen_menus.h"

#include "resources/string_table.h"

namespace orvane {
namespace {

// One row of the text table: an id, which is either a command or a submenu's text id, and its text
// in both languages.
struct MenuText {
  uint32_t id;
  const char16_t* russian;
  const char16_t* english;
};

// An id listed twice would only ever get its first text, because the lookup stops at the first
// match; different ids may share a text, as the two cancel commands do.
constexpr MenuText kMenuTexts[] = {
    {kCmdViewOk, u"ОК", u"OK"},
    {kCmdViewCancel, u"Отмена", u"Cancel"},
    {kCmdAllCategories, u"Все", u"All"},
    {kCmdCheckAll, u"Выбрать всё", u"Check all"},
    {kCmdUncheckAll, u"Снять выбор", u"Uncheck all"},
    {kCmdDeleteContact, u"Удалить контакт", u"Delete contact"},
    {kCmdRefresh, u"Обновить", u"Refresh"},
    {kCmdDial, u"Набрать номер", u"Dial"},
    {kCmdSetPhoto, u"Установить фото", u"Set photo"},
    {kCmdRemovePhoto, u"Удалить фото", u"Remove photo"},
    {kCmdAssignRing, u"Назначить сигнал", u"Assign ring tone"},
    {kCmdRemoveRing, u"Удалить сигнал", u"Remove ring tone"},
    {kCmdPlayRing, u"Играть", u"Play"},
    {kCmdShowPhotos, u"Показать фото", u"Show photos"},
    {kCmdComposeSms, u"Отпр.SMS(Системное)", u"Send SMS (system)"},
    {kCmdDialWithIp, u"IP-набор", u"IP dial"},
    {kCmdEditAndDial, u"Изменить и набрать", u"Edit and dial"},
    {kCmdOpenContact, u"Изменить контакт", u"Edit contact"},
    {kCmdShowSim, u"Показать контакты SIM", u"Show SIM contacts"},
    {kCmdComposeWithSibling, u"Отпр.SMS", u"Send SMS"},
    {kCmdSearchMode, u"Изменить режим поиска", u"Change search mode"},
    {kCmdDeleteEntry, u"Удалить запись", u"Delete entry"},
    {kCmdFilterAll, u"Все звонки", u"All calls"},
    {kCmdFilterMissed, u"Пропущенные", u"Missed"},
    {kCmdFilterIncoming, u"Входящие", u"Incoming"},
    {kCmdFilterOutgoing, u"Исходящие", u"Outgoing"},
    {kCmdCreateRule, u"Создать правило", u"Create rule"},
    {kCmdAddToBlacklist, u"В чёрный список", u"Add to blacklist"},
    {kCmdSaveToContacts, u"Сохранить в контакты", u"Save to contacts"},
    {kCmdDeleteContactEntries, u"Удалить все записи контакта", u"Delete the contact's entries"},
    {kCmdDeleteAllEntries, u"Удалить все записи", u"Delete all entries"},
    {kCmdGoToContact, u"Перейти к контакту", u"Go to contact"},
    {kCmdStatistics, u"Статистика", u"Statistics"},
    {kCmdFilterOwnHistory, u"Журнал программы", u"The program's history"},
    {kCmdTwoLineRows, u"Строки в две линии", u"Two-line rows"},
    {kMenuTextMenu, u"Меню", u"Menu"},
    {kMenuTextCategories, u"Категории", u"Categories"},
    {kMenuTextPhoto, u"Фото", u"Photo"},
    {kMenuTextRing, u"Сигнал", u"Ring tone"},
    {kMenuTextAction, u"Действие", u"Action"},
    {kMenuTextOptions, u"Опции", u"Options"},
    {kMenuTextShow, u"Показать", u"Show"},
    {kMenuTextDelete, u"Удалить", u"Delete"},
    {kMenuTextCall, u"Вызов", u"Call"},
    {kMenuTextPrefix, u"Убрать префикс", u"Remove prefix"},
    {kCmdEditorCancel, u"Отмена", u"Cancel"},
    {kCmdClearNumber, u"Очистить", u"Clear"},
    {kCmdChangeNumber, u"Изменить номер", u"Change number"},
    {40565, u"Убрать +86", u"Remove +86"},
    {40568, u"Убрать 106", u"Remove 106"},
    {40570, u"Убрать 17951", u"Remove 17951"},
};

}  // namespace

// A linear search over the table. Any language other than English gets the Russian text, and an id
// missing from the table gives an empty string rather than an error.
std::u16string ScreenMenuText(uint32_t id) {
  for (const MenuText& t : kMenuTexts) {
    if (t.id == id) return CurrentLanguage() == Language::English ? t.english : t.russian;
  }
  return {};
}

MenuItem ScreenMenuItem(uint32_t command) {
  // The command id also serves as the key into the text table.
  return MenuItem{command, ScreenMenuText(command)};
}

MenuItem ScreenMenuSeparator() {
  // Only separator is set; the command and text keep MenuItem's defaults.
  MenuItem item;
  item.separator = true;
  return item;
}

MenuItem ScreenSubmenu(uint32_t textId, MenuHandle menu) {
  // Command 0, because the item only opens the submenu; its text comes from a text id rather than
  // a command.
  MenuItem item{0, ScreenMenuText(textId)};
  item.submenu = menu;
  return item;
}

MenuHandle BuildContactsMenu(ShellUi& shell, bool checkBoxes, bool withCancel) {
  // A local alias for ScreenMenuItem that keeps the item lists short.
  const auto item = ScreenMenuItem;
  // Here the categories submenu holds only the command for all categories.
  const MenuHandle categories = shell.CreateMenu({item(kCmdAllCategories)});
  const MenuHandle photo = shell.CreateMenu({item(kCmdSetPhoto), item(kCmdRemovePhoto)});
  const MenuHandle ring =
      shell.CreateMenu({item(kCmdAssignRing), item(kCmdRemoveRing), item(kCmdPlayRing)});
  const MenuHandle action =
      shell.CreateMenu({item(kCmdDial), item(kCmdComposeSms), ScreenMenuSeparator(),
                        item(kCmdOpenContact), item(kCmdDeleteContact)});
  const MenuHandle options =
      shell.CreateMenu({item(kCmdSearchMode), item(kCmdShowPhotos), item(kCmdShowSim)});
  // Top-level order: refresh, the four submenus, the check commands when asked, a separator,
  // options and, last, cancel when asked. With neither flag set the menu has seven items.
  std::vector<MenuItem> items = {
      item(kCmdRefresh),
      ScreenSubmenu(kMenuTextCategories, categories),
      ScreenSubmenu(kMenuTextPhoto, photo),
      ScreenSubmenu(kMenuTextRing, ring),
      ScreenSubmenu(kMenuTextAction, action),
  };
  if (checkBoxes) {
    items.push_back(item(kCmdCheckAll));
    items.push_back(item(kCmdUncheckAll));
  }
  items.push_back(ScreenMenuSeparator());
  items.push_back(ScreenSubmenu(kMenuTextOptions, options));
  if (withCancel) items.push_back(item(kCmdViewCancel));
  return shell.CreateMenu(std::move(items));
}

MenuHandle BuildNumberMenu(ShellUi& shell) {
  // A flat menu of four commands with no submenus.
  return shell.CreateMenu({ScreenMenuItem(kCmdDial), ScreenMenuItem(kCmdComposeSms),
                           ScreenMenuItem(kCmdComposeWithSibling),
                           ScreenMenuItem(kCmdEditAndDial)});
}

namespace {

// The commands on one history row, shared by the soft key's menu and the
// row's pop-up.
std::vector<MenuItem> HistoryRowItems(ShellUi& shell) {
  const auto item = ScreenMenuItem;
  const MenuHandle call =
      shell.CreateMenu({item(kCmdDial), item(kCmdDialWithIp), item(kCmdEditAndDial),
                        item(kCmdComposeSms), item(kCmdComposeWithSibling)});
  const MenuHandle remove = shell.CreateMenu(
      {item(kCmdDeleteEntry), item(kCmdDeleteContactEntries), item(kCmdDeleteAllEntries)});
  // The submenus are created on every call, so the history's soft-key menu and the row pop-up each
  // get their own call and delete submenus.
  return {ScreenSubmenu(kMenuTextCall, call),
          item(kCmdSaveToContacts),
          item(kCmdGoToContact),
          item(kCmdStatistics),
          item(kCmdAddToBlacklist),
          item(kCmdCreateRule),
          ScreenSubmenu(kMenuTextDelete, remove)};
}

}  // namespace

MenuHandle BuildHistoryMenu(ShellUi& shell) {
  const auto item = ScreenMenuItem;
  const MenuHandle show = shell.CreateMenu({item(kCmdFilterAll), item(kCmdFilterMissed),
                                            item(kCmdFilterIncoming), item(kCmdFilterOutgoing),
                                            ScreenMenuSeparator(), item(kCmdFilterOwnHistory)});
  // The view's own items come first, and a separator divides them from the row commands; the
  // result has eleven items in all.
  std::vector<MenuItem> items = {ScreenSubmenu(kMenuTextShow, show), item(kCmdRefresh),
                                 item(kCmdTwoLineRows), ScreenMenuSeparator()};
  // The row items are moved out of the temporary vector into the top-level list.
  for (MenuItem& row : HistoryRowItems(shell)) items.push_back(std::move(row));
  return shell.CreateMenu(std::move(items));
}

MenuHandle BuildHistoryRowMenu(ShellUi& shell) {
  return shell.CreateMenu(HistoryRowItems(shell));
}

MenuHandle BuildContactEditorMenu(ShellUi& shell, const std::vector<std::u16string>& candidates) {
  std::vector<MenuItem> items;
  // Candidate i becomes command kCmdFirstCandidate + i, e.g. the third candidate is 30002; its
  // text is the number itself, not a table entry.
  for (size_t i = 0; i < candidates.size(); ++i) {
    items.push_back(MenuItem{kCmdFirstCandidate + static_cast<uint32_t>(i), candidates[i]});
  }
  // The separator is added only when at least one candidate was listed, so an empty list starts
  // straight with clear.
  if (!items.empty()) items.push_back(ScreenMenuSeparator());
  items.push_back(ScreenMenuItem(kCmdClearNumber));
  items.push_back(ScreenMenuItem(kCmdChangeNumber));
  const MenuHandle prefixes =
      shell.CreateMenu({ScreenMenuItem(40565), ScreenMenuItem(40568), ScreenMenuItem(40570)});
  items.push_back(ScreenSubmenu(kMenuTextPrefix, prefixes));
  items.push_back(ScreenMenuSeparator());
  // Cancel always comes last, after a separator.
  items.push_back(ScreenMenuItem(kCmdEditorCancel));
  return shell.CreateMenu(std::move(items));
}

}  // namespace orvane
