/*
 * Connects the options dialog's controls to AppSettings fields and to the shortcut files. Two
 * tables drive most of the work: kOptionsBits ties check boxes to whole 0/1 values or to single
 * mask bits of shared fields, and kOptionsTexts ties edits to string fields. Load and Store walk
 * the same tables in opposite directions. The photo folder, the five shortcut boxes and the
 * area-database drop-down are handled one by one. Store picks the database by an index into the
 * databases_ list that Load filled, so Load must run first.
 */
#include "ui/options_dialog.h"

#include "ui/dialog_texts.h"

namespace orvane {
namespace {

// The fifth value in a row is the id of its browse button. Folder rows get a folder picker, and
// file rows get a file picker filtered by the string id that follows.
constexpr ControlSpec kOptionsControls[] = {
    {1007, ControlKind::Check, 42110, u"autostart shortcut"},
    {1009, ControlKind::Check, 42111, u"StartHide"},
    {1012, ControlKind::Check, 42112, u"TrayIcon"},
    {1010, ControlKind::Check, 42113, u"ShowCompany 0x100"},
    {1018, ControlKind::Check, 42114, u"ShowCompany 0x200"},
    {1011, ControlKind::Check, 42115, u"DeleteCallLog 0x2"},
    {1013, ControlKind::Check, 42116, u"DeleteCallLog 0x1"},
    {11637, ControlKind::Check, 42117, u"ShowSIM"},
    {1008, ControlKind::Check, 42118, u"AutoUpdate"},
    {1166, ControlKind::Edit, 42119, u"RandomRing", 1027, BrowseKind::Folder, 0, {}, kMaxPathText},
    {1169, ControlKind::Edit, 42120, u"PhotoPath", 1028, BrowseKind::Folder, 0, {}, kMaxPathText},
    {1171,
     ControlKind::Edit,
     42121,
     u"DefaultPhoto",
     1030,
     BrowseKind::File,
     40382,
     {},
     kMaxPathText},
    {1175, ControlKind::Edit, 42122, u"IconList", 1031, BrowseKind::File, 40382, {}, kMaxPathText},
    {11627, ControlKind::Number, 42123, u"IPNumber", 0, BrowseKind::None, 0, {}, 19},
    {1134, ControlKind::DropDown, 42124, u"Database"},
    {1014, ControlKind::Check, 42125, u"Start-menu shortcut"},
    {1015, ControlKind::Check, 42126, u"callhistory.lnk"},
    {1016, ControlKind::Check, 42127, u"contact.lnk"},
    {1017, ControlKind::Check, 42128, u"viewinfo.lnk"},
};
constexpr DialogTemplate kOptionsTemplate{kOptionsDialog, 42100, kOptionsControls};

// Two rows may point at one field with different masks: ShowCompany and DeleteCallLog each carry
// two bits set by separate boxes.
struct OptionsBit {
  uint16_t control;
  uint32_t AppSettings::*field;
  uint32_t mask;  // 0: the whole value is 0 or 1
};
constexpr OptionsBit kOptionsBits[] = {
    {1009, &AppSettings::StartHide, 0},
    {1012, &AppSettings::TrayIcon, 0},
    {1010, &AppSettings::ShowCompany, kShowCalledArea},
    {1018, &AppSettings::ShowCompany, kDisplayOffOnConnect},
    {1011, &AppSettings::DeleteCallLog, kTakeOverCallLog},
    {1013, &AppSettings::DeleteCallLog, kDeleteBlacklistedCalls},
    {11637, &AppSettings::ShowSIM, 0},
    {1008, &AppSettings::AutoUpdate, 0},
};

// PhotoPath is not listed here because it goes through PhotoFolder and SetPhotoFolder.
struct OptionsText {
  uint16_t control;
  std::u16string AppSettings::*field;
};
constexpr OptionsText kOptionsTexts[] = {
    {1166, &AppSettings::RandomRing},
    {1171, &AppSettings::DefaultPhoto},
    {1175, &AppSettings::IconList},
    {11627, &AppSettings::IPNumber},
};

}  // namespace

OptionsDialog::OptionsDialog(const Platform& platform, AppSettings& settings)
    : PhoneDialog(platform, kOptionsTemplate), settings_(settings) {}

void OptionsDialog::Load() {
  for (const OptionsBit& bit : kOptionsBits) {
    const uint32_t value = settings_.*bit.field;
    // With a mask only that bit counts; for example, if ShowCompany holds only
    // kDisplayOffOnConnect, box 1010 is unchecked and 1018 is checked. Without a mask, any nonzero
    // value checks the box.
    SetChecked(bit.control, bit.mask ? (value & bit.mask) != 0 : value != 0);
  }
  for (const OptionsText& text : kOptionsTexts) SetText(text.control, settings_.*text.field);
  SetText(1169, settings_.PhotoFolder());
  // The shortcut boxes reflect what ReadShortcuts finds under the program folder, not stored
  // settings.
  const ShortcutState shortcuts = ReadShortcuts(platform(), settings_.programFolder());
  SetChecked(1007, shortcuts.autostart);
  SetChecked(1014, shortcuts.startMenu);
  SetChecked(1015, shortcuts.callHistory);
  SetChecked(1016, shortcuts.contacts);
  SetChecked(1017, shortcuts.lastCall);

  // Without a file system the drop-down stays empty and nothing is chosen.
  databases_ = platform().files ? ListAreaDatabases(*platform().files, settings_.programFolder())
                                : std::vector<AreaDatabaseEntry>{};
  std::vector<std::u16string> entries;
  int chosen = -1;
  // An empty Database setting stands for the default path, so the default database's entry is
  // still selected.
  const std::u16string current =
      settings_.Database.empty() ? settings_.DefaultDatabasePath() : settings_.Database;
  for (size_t i = 0; i < databases_.size(); ++i) {
    entries.push_back(databases_[i].description);
    // When several entries share the path the last one wins. With no match chosen stays -1 and no
    // entry is selected.
    if (databases_[i].path == current) chosen = static_cast<int>(i);
  }
  SetEntries(1134, entries);
  SetChoice(1134, chosen);
}

void OptionsDialog::Store() {
  ShortcutState shortcuts;
  shortcuts.autostart = Checked(1007);
  shortcuts.startMenu = Checked(1014);
  shortcuts.callHistory = Checked(1015);
  shortcuts.contacts = Checked(1016);
  shortcuts.lastCall = Checked(1017);
  // Shortcuts are made or removed before any setting is written.
  ApplyShortcuts(platform(), settings_.programFolder(), shortcuts);

  for (const OptionsBit& bit : kOptionsBits) {
    uint32_t& value = settings_.*bit.field;
    // Mask 0 overwrites the whole value with 0 or 1. Otherwise only that bit changes, so the other
    // box's bit survives; clearing 1011 while DeleteCallLog holds both bits removes only
    // kTakeOverCallLog.
    if (bit.mask == 0) {
      value = Checked(bit.control) ? 1 : 0;
    } else if (Checked(bit.control)) {
      value |= bit.mask;
    } else {
      value &= ~bit.mask;
    }
  }
  for (const OptionsText& text : kOptionsTexts) settings_.*text.field = Text(text.control);
  settings_.SetPhotoFolder(Text(1169));
  const int database = Choice(1134);
  // No selection (-1) or an out-of-range index keeps the previous Database.
  if (database >= 0 && static_cast<size_t>(database) < databases_.size()) {
    settings_.Database = databases_[static_cast<size_t>(database)].path;
  }
}

}  // namespace orvane
