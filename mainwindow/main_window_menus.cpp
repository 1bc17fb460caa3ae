// The main window's menus (the menu bar on the soft keys, the tray pop-up),
// the tray icon and the mode's title.
#include "base/log.h"
#include "base/text.h"
#include "mainwindow/main_content.h"
#include "mainwindow/main_window.h"
#include "mainwindow/menu_texts.h"
#include "mainwindow/tray_pictures.h"
#include "resources/string_table.h"
#include "ui/tab_grid.h"

namespace orvane {
namespace {

// Builds a plain command item whose words come from MenuText, so the text follows the program's
// current language.
MenuItem Item(uint32_t command) {
  return MenuItem{command, MenuText(command)};
}
// A separator carries no command and no text; only its separator flag is set.
MenuItem Separator() {
  MenuItem item;
  item.separator = true;
  return item;
}
// A sub-menu entry has command 0 and takes its label from one of the kMenu ids, which MenuText
// also resolves.
MenuItem Submenu(uint32_t textId, MenuHandle menu) {
  MenuItem item{0, MenuText(textId)};
  item.submenu = menu;
  return item;
}

// The mode commands in the order SetMenuChecks walks them; only the entry equal to
// ModeCommand(callMode()) gets a check.
constexpr uint32_t kModeCommands[] = {kCmdModeNormal, kCmdModeRejectAll, kCmdModeAllSilent,
                                      kCmdModeFlight, kCmdModeSuperFlight};
// Indexed by the settings' HangupMode: entry 0 is checked when HangupMode is 0, entry 1 for 1,
// entry 2 for 2; any other value leaves all three unchecked.
constexpr uint32_t kUnavailableCommands[] = {kCmdUnavailableBusy, kCmdUnavailableNotExist,
                                             kCmdUnavailableSwitchedOff};

// Maps the current call mode to the menu command that stands for it, so the mode sub-menus can
// show which mode is active.
uint32_t ModeCommand(CallMode mode) {
  switch (mode) {
    case CallMode::Normal:
      return kCmdModeNormal;
    case CallMode::RejectAll:
      return kCmdModeRejectAll;
    case CallMode::AllSilent:
      return kCmdModeAllSilent;
    case CallMode::Flight:
      return kCmdModeFlight;
    case CallMode::SuperFlight:
      return kCmdModeSuperFlight;
  }
  // Reached only for a value outside the named modes; such a value checks the Normal item.
  return kCmdModeNormal;
}

// The profile's name: its file name without folder and extension.
std::u16string ProfileNameOf(std::u16string_view path) {
  // Both slash kinds count as folder separators, and the dot is searched only after the last one:
  // "my.dir\Work" keeps "Work", "a\Home.ini" gives "Home". Only the last dot is cut, so "x.y.ini"
  // gives "x.y".
  const size_t slash = path.find_last_of(u"\\/");
  std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of(u'.');
  if (dot != std::u16string_view::npos) name = name.substr(0, dot);
  return std::u16string(name);
}

// The sub-menus of the phone modes and of the unavailable modes.
MenuHandle ModesMenu(ShellUi& shell) {
  // Each call creates a new menu, so every parent that needs a modes sub-menu gets its own handle.
  return shell.CreateMenu({Item(kCmdModeNormal), Item(kCmdModeRejectAll), Item(kCmdModeAllSilent),
                           Item(kCmdModeFlight), Item(kCmdModeSuperFlight)});
}
// Unlike the tray's version built in BuildMenus, this one ends with the unavailability settings
// command after a separator.
MenuHandle UnavailableMenu(ShellUi& shell) {
  return shell.CreateMenu({Item(kCmdUnavailableBusy), Item(kCmdUnavailableNotExist),
                           Item(kCmdUnavailableSwitchedOff), Separator(),
                           Item(kCmdUnavailabilitySettings)});
}

}  // namespace

// Builds the main menu (opened by the right soft key) and the tray menu once, and keeps the
// handles that DestroyMenus and the pop-up handlers use. Without a shell UI nothing is built and
// every handle stays empty.
void MainWindow::BuildMenus() {
  ShellUi* shell = platform_.shellUi;
  if (!shell) return;
  const MenuHandle modes = ModesMenu(*shell);
  const MenuHandle unavailable = UnavailableMenu(*shell);
  // The profile menu's four fixed items (save as, manage, separator, default) come first; the
  // saved profiles go after them, hence the 4 passed to RebuildProfileItems below.
  profileMenu_ = shell->CreateMenu(
      {Item(kCmdSaveAs), Item(kCmdManageProfiles), Separator(), Item(kCmdDefaultProfile)});
  mainMenu_ = shell->CreateMenu(
      {Item(kCmdCallHistory), Item(kCmdContacts), Submenu(kMenuProfile, profileMenu_),
       Submenu(kMenuMode, modes), Submenu(kMenuUnavailable, unavailable), Item(kCmdFakeCall),
       Item(kCmdSchedule), Item(kCmdSignals), Item(kCmdSettings), Item(kCmdSetPassword),
       Item(kCmdDescription), Item(kCmdAbout), Separator(), Item(kCmdExit)});

  const MenuHandle trayModes = ModesMenu(*shell);
  // The tray's unavailable sub-menu has only the three modes, without the settings entry.
  const MenuHandle trayUnavailable = shell->CreateMenu(
      {Item(kCmdUnavailableBusy), Item(kCmdUnavailableNotExist), Item(kCmdUnavailableSwitchedOff)});
  // Only the default profile is fixed here, so ShowTrayMenu refills the saved profiles from
  // position 1.
  trayProfileMenu_ = shell->CreateMenu({Item(kCmdDefaultProfile)});
  trayMenu_ =
      shell->CreateMenu({Item(kCmdExpand), Item(kCmdCallHistory), Item(kCmdLastCall),
                         Item(kCmdContacts), Submenu(kMenuProfile, trayProfileMenu_),
                         Submenu(kMenuMode, trayModes), Submenu(kMenuUnavailable, trayUnavailable),
                         Item(kCmdFakeCall), Separator(), Item(kCmdExit)});

  // The left soft key hides the window through kCmdMinimise; the right one carries no command and
  // opens mainMenu_.
  menuBar_ = shell->CreateMenuBar(window_, SoftKey{MenuText(kMenuHide), kCmdMinimise},
                                  SoftKey{MenuText(kMenuMenu), 0, mainMenu_});
  // Fills the saved profiles once at start; OnInitMenuPopup refreshes them each time the main menu
  // opens.
  RebuildProfileItems(profileMenu_, 4);
}

// Destroys the menu bar window and the two top-level menus; the two profile handles are cleared
// without a DestroyMenu of their own.
void MainWindow::DestroyMenus() {
  ShellUi* shell = platform_.shellUi;
  if (!shell) return;
  if (menuBar_ != kNoWindow) platform_.windows->DestroyWindow(menuBar_);
  menuBar_ = kNoWindow;
  for (MenuHandle* menu : {&mainMenu_, &trayMenu_}) {
    if (*menu) shell->DestroyMenu(*menu);
    *menu = 0;
  }
  profileMenu_ = trayProfileMenu_ = 0;
}

// Replaces the profile items after the fixed ones of the menu with one item
// per saved profile, numbered from kCmdFirstProfile.
void MainWindow::RebuildProfileItems(MenuHandle menu, size_t firstItem) {
  ShellUi* shell = platform_.shellUi;
  if (!shell || !menu) return;
  // Removes the item at firstItem until only the fixed items remain; the counter caps the loop at
  // kMaxProfileItems removals even if the shell keeps reporting more items.
  for (uint32_t removed = 0;
       shell->MenuItems(menu).size() > firstItem && removed < kMaxProfileItems; ++removed) {
    shell->RemoveMenuItem(menu, firstItem);
  }
  // The list is kept in profileItems_ because item i's command is kCmdFirstProfile + i: command
  // 50003 means profileItems_[3], so the list must match the menu as it was filled.
  profileItems_ = ListProfiles(*platform_.files, settings_->programFolder());
  // At most 200 profiles get items, which keeps their commands within 50000 to 50199.
  if (profileItems_.size() > kMaxProfileItems) profileItems_.resize(kMaxProfileItems);
  for (size_t i = 0; i < profileItems_.size(); ++i) {
    shell->InsertMenuItem(menu, firstItem + i,
                          MenuItem{kCmdFirstProfile + static_cast<uint32_t>(i), profileItems_[i]});
  }
}

// Sets check marks, a text and enabled states from the current mode, hangup mode and profile just
// before a menu shows.
void MainWindow::SetMenuChecks(MenuHandle menu) {
  ShellUi* shell = platform_.shellUi;
  const uint32_t mode = ModeCommand(callMode());
  for (const uint32_t command : kModeCommands) shell->CheckMenuItem(menu, command, command == mode);
  for (size_t i = 0; i < std::size(kUnavailableCommands); ++i) {
    shell->CheckMenuItem(menu, kUnavailableCommands[i], settings_->HangupMode == i);
  }
  // A profile path containing "ringlyn.ini" counts as the default profile, and then none of the
  // saved-profile items is checked.
  const bool isDefault = settings_->CurrentProfile.find(u"ringlyn.ini") != std::u16string::npos;
  shell->CheckMenuItem(menu, kCmdDefaultProfile, isDefault);
  const std::u16string current = ProfileNameOf(settings_->CurrentProfile);
  // Names compare without case: a current profile "...\Work.ini" checks an item listed as "work".
  for (size_t i = 0; i < profileItems_.size(); ++i) {
    shell->CheckMenuItem(menu, kCmdFirstProfile + static_cast<uint32_t>(i),
                         !isDefault && EqualsIgnoreCase(profileItems_[i], current));
  }
  shell->SetMenuItemText(menu, kCmdFakeCall, MenuText(kCmdFakeCall));
  // Call history needs a loaded call log; the last-call item needs the last match to have a
  // contact with a non-zero id, the same test ShowLastCall makes before opening the card.
  shell->EnableMenuItem(menu, kCmdCallHistory, callLog_ != nullptr);
  shell->EnableMenuItem(menu, kCmdLastCall,
                        actions_.load() && actions_.load()->LastMatch().contact &&
                            actions_.load()->LastMatch().contact->id != 0);
}

// Runs as a menu is about to open. Only the main menu refreshes its profile list here; the tray
// menu does so in ShowTrayMenu before it tracks.
void MainWindow::OnInitMenuPopup(MenuHandle menu) {
  if (menu == mainMenu_) RebuildProfileItems(profileMenu_, 4);
  if (menu == mainMenu_ || menu == trayMenu_) SetMenuChecks(menu);
}

// Builds a throw-away menu for a press on the title area, shows it, and destroys it once
// TrackPopupMenu returns.
void MainWindow::ShowProfilePopup() {
  ShellUi* shell = platform_.shellUi;
  if (!shell || window_ == kNoWindow) return;
  // The profile menu without "save as", "manage" and the separator, with the
  // modes and the unavailable modes after it.
  const MenuHandle modes = ModesMenu(*shell);
  const MenuHandle unavailable = UnavailableMenu(*shell);
  const MenuHandle popup =
      shell->CreateMenu({Item(kCmdDefaultProfile), Separator(), Submenu(kMenuMode, modes),
                         Submenu(kMenuUnavailable, unavailable)});
  RebuildProfileItems(popup, 1);
  SetMenuChecks(popup);
  // Below the title band, at its left end.
  const Rect window = platform_.windows->WindowRect(window_);
  const QRect title = content_->grid().TileRect(-2);
  const QPoint at = content_->grid().mapTo(content_, title.bottomLeft());
  shell->TrackPopupMenu(popup, kTrackVertical, {window.left + at.x(), window.top + at.y() + 1},
                        window_);
  shell->DestroyMenu(popup);
}

void MainWindow::ShowTrayMenu() {
  ShellUi* shell = platform_.shellUi;
  if (!shell || !trayMenu_) return;
  RebuildProfileItems(trayProfileMenu_, 1);
  SetMenuChecks(trayMenu_);
  // trayMenuOpen_ is true only while TrackPopupMenu runs, so an OnTray press arriving during it
  // does not start a second tray menu.
  trayMenuOpen_ = true;
  const WindowSystem& windows = *platform_.windows;
  // Anchored at the screen's bottom-right corner, 25 pixels above the bottom, with the menu
  // extending up and to the left from there.
  shell->TrackPopupMenu(trayMenu_, kTrackRightAlign | kTrackBottomAlign,
                        {windows.ScreenWidth(), windows.ScreenHeight() - 25}, window_);
  trayMenuOpen_ = false;
}

// A double click shows the window; a single press opens the tray menu only when the window is
// enabled and no tray menu is already open.
void MainWindow::OnTray(int64_t mouseMessage) {
  if (mouseMessage == wm::kLButtonDblClk) {
    Show();
  } else if (mouseMessage == wm::kLButtonDown && platform_.windows->IsEnabled(window_) &&
             !trayMenuOpen_) {
    ShowTrayMenu();
  }
}

// Picks the tray picture from the call mode; in normal mode the rule set chooses it, or picture 0
// without rules. A rejected call overrides every mode. Nothing happens while the tray icon setting
// is off.
void MainWindow::RefreshTray(bool rejected) {
  ShellUi* shell = platform_.shellUi;
  if (!shell || !settings_->TrayIcon || window_ == kNoWindow) return;
  int image = 0;
  switch (callMode()) {
    case CallMode::RejectAll:
      image = kTrayRejectAll;
      break;
    case CallMode::AllSilent:
      image = kTrayAllSilent;
      break;
    case CallMode::Flight:
    case CallMode::SuperFlight:
      image = kTrayFlight;
      break;
    case CallMode::Normal:
      image = rules_ ? rules_->iconIndex() : 0;
      break;
  }
  if (rejected) image = kTrayRejected;
  TrayIcon icon{window_, window_, kTrayMessage, TrayPicture(image), {}};
  // trayAdded_ records whether the add succeeded, so a failed add is tried again on the next
  // refresh and later refreshes only modify.
  if (trayAdded_) {
    shell->ModifyTrayIcon(icon);
  } else {
    trayAdded_ = shell->AddTrayIcon(icon);
  }
}

// The flag is cleared even without a shell, so the next RefreshTray adds the icon afresh.
void MainWindow::RemoveTray() {
  if (trayAdded_ && platform_.shellUi) platform_.shellUi->DeleteTrayIcon(window_, window_);
  trayAdded_ = false;
}

// The special modes show their own string; in normal mode the title names the profile, with a
// separate string for the default one.
std::u16string MainWindow::ModeTitle() const {
  switch (callMode()) {
    case CallMode::RejectAll:
      return std::u16string(LoadString(40472));
    case CallMode::AllSilent:
      return std::u16string(LoadString(40473));
    case CallMode::Flight:
      return std::u16string(LoadString(40469));
    case CallMode::SuperFlight:
      return std::u16string(LoadString(40476));
    case CallMode::Normal:
      break;
  }
  if (settings_->CurrentProfile.find(u"ringlyn.ini") != std::u16string::npos) {
    return std::u16string(LoadString(40467));
  }
  return ProfileNameOf(settings_->CurrentProfile);
}

void MainWindow::RefreshModeTitle() {
  if (content_) content_->SetModeTitle(ModeTitle());
}

// Returns false only when takeOver is asked and the phone's call-log window or its child is
// absent; otherwise the content is refreshed and true returned.
bool MainWindow::OpenCallHistory(bool takeOver) {
  // The phone's call-log window is taken over once it exists.
  const WindowHandle log = platform_.windows->FindWindow(u"MSClog", std::nullopt);
  if (log == kNoWindow || platform_.windows->GetWindow(log, WindowRelation::Child) == kNoWindow) {
    if (takeOver) return false;
  }
  LogDebug("orvane.app", "the call history shows in the main window for now");
  content_->Refresh();
  return true;
}

// Opens the contact card of the last matched caller; nothing happens without the actions, the
// contacts, or a matched contact with a non-zero id.
void MainWindow::ShowLastCall() {
  CallActions* actions = actions_.load();
  if (!actions || !contacts_) return;
  const CallMatch match = actions->LastMatch();
  if (match.contact && match.contact->id != 0) contacts_->ShowContactCard(match.contact->id);
}

void MainWindow::NoDialogYet(uint32_t command, const char* what) {
  LogDebug("orvane.app", "command " + std::to_string(command) + ": " + what + " has no dialog yet");
}

}  // namespace orvane
