// The main window's screens: the icon grid of the sections and what its
// tabs open, the settings dialogs with what their OK applies, and the
// settings lock before the locked screens.
#include <QImage>

#include "base/log.h"
#include "base/text.h"
#include "mainwindow/main_content.h"
#include "mainwindow/main_window.h"
#include "resources/string_table.h"
#include "ui/about_dialog.h"
#include "ui/alerts_dialog.h"
#include "ui/description_page.h"
#include "ui/options_dialog.h"
#include "ui/password_dialogs.h"
#include "ui/tab_grid.h"
#include "ui/unavailable_dialog.h"

namespace orvane {
namespace {

// String-table id of the tab labels, separated by semicolons; label i becomes tab code
// kFirstTabCode + i.
constexpr uint32_t kTabLabels = 40459;
constexpr uint32_t kFirstTabCode = 1025;
// Upper bound on the bytes read for one icon strip: 8 MiB.
constexpr uint64_t kMaxIconStripBytes = 8u << 20;

// Tab codes in label order from 1025, so label 0 is 1025 (kTabBlacklist) and label 8 is 1033
// (kTabDescription); OnTabSelect routes on these.
enum TabCode : uint32_t {
  kTabBlacklist = 1025,
  kTabRules,
  kTabContacts,
  kTabAlerts,
  kTabSettings,
  kTabCalls,
  kTabProfile,
  kTabSchedule,
  kTabDescription,
};

// Example: 0x000000FF gives pure red and 0x00FF0000 pure blue.
QColor ThemeQColor(uint32_t rgb) {
  // The registry's colours are stored as COLORREF: red in the low byte.
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// "NAME.png" -> "NAME@2x.png", the picture for the double-density screen.
std::u16string DoubleDensityName(std::u16string_view path) {
  const size_t dot = path.rfind(u'.');
  const size_t slash = path.rfind(u'\\');
  if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && dot < slash)) {
    return {};
  }
  return std::u16string(path.substr(0, dot)) + u"@2x" + std::u16string(path.substr(dot));
}

}  // namespace

// Fills the grid from the label string (at most nine tabs, picture i for tab i), sets its colours
// and icons, and routes its activations back through the window.
void MainWindow::BuildTabView() {
  TabGrid& grid = content_->grid();
  const std::vector<std::u16string> labels = SplitFields(LoadString(kTabLabels), u";");
  for (size_t i = 0; i < labels.size() && i < 9; ++i) {
    grid.AddItem(kFirstTabCode + static_cast<uint32_t>(i), labels[i], static_cast<int32_t>(i), 0);
  }
  // The theme's accent fading into its window colour; plain defaults when
  // the phone has no theme.
  const uint32_t accent = settings_->ThemeColour(2);
  const uint32_t window = settings_->ThemeColour(0);
  // An accent of 0xFFFFFF is taken as no theme and keeps the grid's own colours; otherwise the
  // accent, lightened by factor 185, fades into the window colour.
  if (accent != 0xFFFFFF) grid.SetGradient(ThemeQColor(accent).lighter(185), ThemeQColor(window));
  // The grid only posts the code, so OnTabSelect runs later from the message loop and not inside
  // the grid's own callback.
  grid.SetActivated([this](uint32_t code) {
    platform_.windows->Post(window_, kTabSelectMessage, 0, static_cast<int64_t>(code));
  });
  LoadTabIcons();
}

// Returns true once a strip was read, decoded and accepted by the grid. At 192 pixels per inch or
// more the "@2x" strip is tried first with 96-pixel icons; if it is absent or unreadable, the
// plain strip is loaded with 48-pixel icons.
bool MainWindow::LoadIconStrip(const std::u16string& path) {
  FileSystem& files = *platform_.files;
  const auto read = [&files](const std::u16string& file, QImage* image) {
    const auto bytes = ReadWholeFile(files, file, kMaxIconStripBytes);
    return bytes && image->loadFromData(bytes->data(), static_cast<int>(bytes->size()));
  };
  QImage strip;
  const bool doubleDensity = platform_.windows->PixelsPerInch() >= 192;
  if (doubleDensity) {
    const std::u16string sharper = DoubleDensityName(path);
    if (!sharper.empty() && read(sharper, &strip)) {
      return content_->grid().LoadIcons(strip, 2 * kTabIconWidth);
    }
  }
  if (!read(path, &strip)) return false;
  return content_->grid().LoadIcons(strip, kTabIconWidth);
}

// On failure the configured path is replaced in the settings by the program folder's ringlyn.png,
// so from then on the settings name the fallback strip.
void MainWindow::LoadTabIcons() {
  if (LoadIconStrip(settings_->IconList)) return;
  LogDebug("orvane.app", "the icon strip cannot be read: " + ToUtf8(settings_->IconList));
  settings_->IconList = settings_->programFolder() + u"ringlyn.png";
  if (!LoadIconStrip(settings_->IconList)) {
    LogDebug("orvane.app", "the default icon strip cannot be read either");
  }
}

// The flag is stored even before the content exists, so the notice state survives until the grid
// is made.
void MainWindow::SetNewVersionNotice(bool shown) {
  newVersionNotice_ = shown;
  if (content_) content_->grid().SetNewVersion(shown);
}

bool MainWindow::PasswordChecked() {
  return AskPassword(platform_, window_, *settings_);
}

// Most tabs go through OnCommand so a tab and its menu item behave alike; the rules tab asks for
// the password itself, and the title area opens the profile pop-up.
void MainWindow::OnTabSelect(uint32_t code) {
  switch (code) {
    case kTabBlacklist:
      OnCommand(kCmdEditBlacklist);
      return;
    case kTabRules:
      if (PasswordChecked()) NoDialogYet(kTabRules, "the rule list");
      return;
    case kTabContacts:
      OnCommand(kCmdContacts);
      return;
    case kTabAlerts:
      OnCommand(kCmdSignals);
      return;
    case kTabSettings:
      OnCommand(kCmdSettings);
      return;
    case kTabCalls:
      OnCommand(kCmdCallHistory);
      return;
    case kTabProfile:
      OnCommand(kCmdManageProfiles);
      return;
    case kTabSchedule:
      OnCommand(kCmdSchedule);
      return;
    case kTabDescription:
      OnCommand(kCmdDescription);
      return;
    case kTitleAreaCode:
      ShowProfilePopup();
      return;
    default:
      LogDebug("orvane.app", "tab code " + std::to_string(code) + " is none of the program's");
      return;
  }
}

void MainWindow::RunOptions() {
  // The start-up loading reads the areas and ring folder the options change;
  // the worker then runs the update check cycle, which is not waited for.
  if (startupWorker_.joinable()) startupLoaded_.wait();
  // Copies of the settings the dialog may change; after OK only what differs from them is applied.
  const std::u16string database = settings_->Database;
  const std::u16string randomRing = settings_->RandomRing;
  const std::u16string iconList = settings_->IconList;
  const uint32_t trayIcon = settings_->TrayIcon;
  const uint32_t deleteCallLog = settings_->DeleteCallLog;
  OptionsDialog dialog(platform_, *settings_);
  // Any result other than 1 skips every follow-up below.
  if (dialog.Run(window_) != 1) return;
  OnSettingsChanged();

  if (settings_->Database != database) LoadAreas(settings_->Database);
  settings_->Save();
  if (settings_->RandomRing != randomRing) ScanRingSounds(settings_->RandomRing);
  if (settings_->IconList != iconList) LoadTabIcons();
  // Only a switch between zero and non-zero touches the tray; a change from one non-zero value to
  // another does nothing here.
  if ((settings_->TrayIcon != 0) != (trayIcon != 0)) {
    if (settings_->TrayIcon) {
      RefreshTray();
    } else {
      RemoveTray();
    }
  }
  // DeleteCallLog is a set of bits and XOR keeps those that changed, e.g. old 0b01 and new 0b11
  // give 0b10, so each feature below reacts only to its own bit.
  const uint32_t changed = settings_->DeleteCallLog ^ deleteCallLog;
  if (changed & kDeleteBlacklistedCalls) {
    rules_->SetBlacklistLogRemoval((settings_->DeleteCallLog & kDeleteBlacklistedCalls) != 0);
  }
  if (changed & kTakeOverCallLog) {
    if (settings_->DeleteCallLog & kTakeOverCallLog) {
      // The window comes forward only when this call made a new host; with a host already present
      // nothing changes.
      if (!historyHost_ && TakeOverCallLog()) platform_.windows->SetForeground(window_);
    } else {
      CloseCallHistoryHost();
    }
  }
}

void MainWindow::RunAlerts() {
  AlertsDialog dialog(platform_, *settings_);
  // Saves only when the dialog returns 1.
  if (dialog.Run(window_) == 1) settings_->Save();
}

void MainWindow::RunUnavailableSettings() {
  UnavailableDialog dialog(platform_, *settings_);
  if (dialog.Run(window_) != 1) return;
  // The dialog's choice is applied through ChangeUnavailableMode rather than stored here.
  ChangeUnavailableMode(static_cast<UnavailableMode>(dialog.ChosenMode()));
}

void MainWindow::RunSetPassword() {
  SetPasswordDialog dialog(platform_, *settings_);
  // Kept at once: a lock the user set is not lost to a crash.
  if (dialog.Run(window_) == 1) settings_->Save();
}

void MainWindow::RunAbout() {
  AboutDialog dialog(platform_);
  dialog.Run(window_);
}

void MainWindow::RunDescription() {
  DescriptionPage page(platform_);
  page.Run(window_);
}

// Collects the window's shared objects for the screens; the pointers come from the window's own
// members, so a screen must not outlive them.
ContactsViewContext MainWindow::ScreenContext() {
  ContactsViewContext context;
  context.platform = platform_;
  context.settings = settings_.get();
  context.contacts = contacts_.get();
  context.rules = rules_.get();
  context.areas = &areas_;
  return context;
}

// --- The call history

void MainWindow::ShowCallHistory(bool takeOver, bool allCalls) {
  // A host whose window still exists is reused and brought up; otherwise a new one replaces any
  // old host.
  if (historyHost_ && historyHost_->window() != kNoWindow) {
    historyHost_->BringUp();
    return;
  }
  CallHistoryContext context;
  context.base = ScreenContext();
  context.log = callLog_.get();
  // Numbers chosen in the history come back to EditNewNumberRule.
  context.createRule = [this](std::u16string_view number) { EditNewNumberRule(number); };
  historyHost_ = std::make_unique<CallHistoryHost>(context, allCalls, window_);
  historyHost_->Open(window_, takeOver, true);
}

// Returns false when a host already exists or the phone's call-log window has no child yet;
// otherwise opens a host over all calls and returns true.
bool MainWindow::TakeOverCallLog() {
  WindowSystem& windows = *platform_.windows;
  if (historyHost_) return false;
  const WindowHandle log = windows.FindWindow(kCallLogWindowClass, std::nullopt);
  if (log == kNoWindow || windows.GetWindow(log, WindowRelation::Child) == kNoWindow) return false;
  CallHistoryContext context;
  context.base = ScreenContext();
  context.log = callLog_.get();
  context.createRule = [this](std::u16string_view number) { EditNewNumberRule(number); };
  historyHost_ = std::make_unique<CallHistoryHost>(context, true, window_);
  historyHost_->Open(window_, true, false);
  return true;
}

void MainWindow::CloseCallHistoryHost() {
  if (!historyHost_) return;
  // TearDown runs before the host is destroyed.
  historyHost_->TearDown();
  historyHost_.reset();
}

void MainWindow::EditNewNumberRule(std::u16string_view number) {
  NoDialogYet(kCmdAddRule, "the number-rule editor");
  LogDebug("orvane.app", "a rule for " + ToUtf8(number) + " waits for the number-rule editor");
}

// --- The contacts tab

void MainWindow::ShowContactsView() {
  // The password comes first, even when the view is already open.
  if (!PasswordChecked()) return;
  if (contactsView_ && contactsView_->open()) {
    platform_.windows->SetForeground(contactsView_->window());
    return;
  }
  contactsView_ = std::make_unique<ContactsView>(ScreenContext(), ContactsTabFlags(*settings_));
  // The close callback only posts a message, so the view is reset later in OnContactsViewClosed
  // and not from within its own callback.
  const bool opened = contactsView_->Open(window_, [this](int64_t) {
    platform_.windows->Post(window_, kContactsViewClosedMessage, 0, 0);
  });
  // A view that failed to open is dropped at once, so the next try builds a new one.
  if (!opened) contactsView_.reset();
}

void MainWindow::OnContactsViewClosed() {
  // A late message is ignored when the view is already gone or was opened again.
  if (!contactsView_ || contactsView_->open()) return;
  // SaveRules counts as success only when it returns 1; on failure the view is still dropped and
  // the change is only logged.
  if (contactsView_->ruleStoreChanged() && rules_->SaveRules() != 1) {
    LogDebug("orvane.app", "the rules were not saved after a ring tone changed");
  }
  contactsView_.reset();
}

}  // namespace orvane
