// The menus of the contacts view, the number chooser and the call history:
// their commands, the texts of their items and the menus built from them.
// Commands keep the numbers the program's menus have always had, since
// other windows post them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/shell_ui.h"

namespace orvane {

// --- Commands of the contacts view (menu 133) and the number chooser.
inline constexpr uint32_t kCmdViewOk = 1;
inline constexpr uint32_t kCmdViewCancel = 2;
inline constexpr uint32_t kCmdAllCategories = 39000;
// 39001 + i: the category of index i of the contact cache.
inline constexpr uint32_t kCmdFirstCategory = 39001;
inline constexpr uint32_t kCmdLastCategory = 39200;
inline constexpr uint32_t kCmdCheckAll = 40195;
inline constexpr uint32_t kCmdUncheckAll = 40254;
inline constexpr uint32_t kCmdDeleteContact = 40363;
inline constexpr uint32_t kCmdRefresh = 40364;
inline constexpr uint32_t kCmdDial = 40386;
inline constexpr uint32_t kCmdSetPhoto = 40404;
inline constexpr uint32_t kCmdRemovePhoto = 40409;
inline constexpr uint32_t kCmdAssignRing = 40412;
inline constexpr uint32_t kCmdRemoveRing = 40414;
inline constexpr uint32_t kCmdPlayRing = 40416;
inline constexpr uint32_t kCmdShowPhotos = 40442;
inline constexpr uint32_t kCmdComposeSms = 40450;
inline constexpr uint32_t kCmdDialWithIp = 40452;
inline constexpr uint32_t kCmdEditAndDial = 40483;
inline constexpr uint32_t kCmdOpenContact = 40485;
inline constexpr uint32_t kCmdShowSim = 40489;
inline constexpr uint32_t kCmdComposeWithSibling = 40507;
inline constexpr uint32_t kCmdSearchMode = 40612;

// --- Commands of the call history (menus 132 and 144).
inline constexpr uint32_t kCmdDeleteEntry = 40072;
inline constexpr uint32_t kCmdFilterAll = 40190;
inline constexpr uint32_t kCmdFilterMissed = 40193;
inline constexpr uint32_t kCmdFilterIncoming = 40196;
inline constexpr uint32_t kCmdFilterOutgoing = 40198;
inline constexpr uint32_t kCmdCreateRule = 40201;
inline constexpr uint32_t kCmdAddToBlacklist = 40447;
inline constexpr uint32_t kCmdSaveToContacts = 40505;
inline constexpr uint32_t kCmdDeleteContactEntries = 40508;
inline constexpr uint32_t kCmdDeleteAllEntries = 40509;
inline constexpr uint32_t kCmdGoToContact = 40511;
inline constexpr uint32_t kCmdStatistics = 40518;
inline constexpr uint32_t kCmdFilterOwnHistory = 40521;
inline constexpr uint32_t kCmdTwoLineRows = 40522;

// --- Commands of the program's own contact editor (menu 209).
// 30000 + i: the i-th candidate number into the selected row.
inline constexpr uint32_t kCmdFirstCandidate = 30000;
inline constexpr uint32_t kCmdEditorCancel = 40204;
inline constexpr uint32_t kCmdClearNumber = 40561;
inline constexpr uint32_t kCmdChangeNumber = 40563;

// Texts of sub-menus and soft keys (no command of their own).
inline constexpr uint32_t kMenuTextMenu = 61001;
inline constexpr uint32_t kMenuTextCategories = 61002;
inline constexpr uint32_t kMenuTextPhoto = 61003;
inline constexpr uint32_t kMenuTextRing = 61004;
inline constexpr uint32_t kMenuTextAction = 61005;
inline constexpr uint32_t kMenuTextOptions = 61006;
inline constexpr uint32_t kMenuTextShow = 61007;
inline constexpr uint32_t kMenuTextDelete = 61008;
inline constexpr uint32_t kMenuTextCall = 61009;
inline constexpr uint32_t kMenuTextPrefix = 61010;

// The text of a command's item or of a sub-menu, in the phone's language.
std::u16string ScreenMenuText(uint32_t id);
MenuItem ScreenMenuItem(uint32_t command);
MenuItem ScreenMenuSeparator();
MenuItem ScreenSubmenu(uint32_t textId, MenuHandle menu);

// The pop-up of the contacts view's "Меню" soft key (menu 133): with the
// check commands only for a list with check boxes, and with "Отмена" only
// on the soft key (the context menu leaves it out).
MenuHandle BuildContactsMenu(ShellUi& shell, bool checkBoxes, bool withCancel);
// The chooser's pop-up over a number: dial, SMS, the sibling program's SMS,
// edit and dial.
MenuHandle BuildNumberMenu(ShellUi& shell);
// The call history's "Меню" soft key (menu 132): the filters, refresh, the
// row layout and every command on the selected row.
MenuHandle BuildHistoryMenu(ShellUi& shell);
// The pop-up over a history row (tap and hold, Enter): the commands on it.
MenuHandle BuildHistoryRowMenu(ShellUi& shell);
// The contact editor's "Меню": the candidate numbers, clear, change, the
// prefix removals and cancel.
MenuHandle BuildContactEditorMenu(ShellUi& shell, const std::vector<std::u16string>& candidates);

}  // namespace orvane
