// The main window's commands, from the soft-key menus, the tray pop-up and
// other windows.
#include "base/log.h"
#include "mainwindow/main_window.h"
#include "profiles/profiles.h"

namespace orvane {

// Each named command id is handled in the switch and returns; ids the switch doesn't name fall
// through to the profile range check, and any other id is only logged.
void MainWindow::OnCommand(uint32_t command) {
  switch (command) {
    case kCmdOk:
      // OK first leaves the call history for the tabs; only when the history isn't showing does it
      // hide the window.
      if (content_->showingHistory()) {
        content_->ShowTabs();
      } else {
        Hide();
      }
      return;
    case kCmdExit:
      // While exitSuppressed_ is set, Exit is ignored; otherwise the window is destroyed.
      if (!exitSuppressed_) platform_.windows->DestroyWindow(window_);
      return;
    case kCmdMinimise:
      // Minimise toggles: a visible window is hidden, a hidden one is shown.
      if (platform_.windows->IsVisible(window_)) {
        Hide();
      } else {
        Show();
      }
      return;
    case kCmdExpand:
      Show();
      return;
    case kCmdCallHistory:
      ShowCallHistoryPage();
      return;
    case kCmdLastCall:
      ShowLastCall();
      return;
    case kCmdContacts:
      OnShowView(2);
      return;
    case kCmdEditBlacklist:
      // The black list's editor (and the schedule editor below) asks for the password first; when
      // PasswordChecked fails, the command is dropped with no message.
      if (PasswordChecked()) NoDialogYet(command, "the black list's editor");
      return;
    case kCmdDefaultProfile:
      // The default profile is the main data file in the program folder, not one of the entries in
      // profileItems_.
      SwitchProfileNow(MainDataFile(settings_->programFolder()));
      return;
    case kCmdModeNormal:
      ChangeCallMode(CallMode::Normal);
      return;
    case kCmdModeRejectAll:
      ChangeCallMode(CallMode::RejectAll);
      return;
    case kCmdModeAllSilent:
      ChangeCallMode(CallMode::AllSilent);
      return;
    case kCmdModeFlight:
      ChangeCallMode(CallMode::Flight);
      return;
    case kCmdModeSuperFlight:
      ChangeCallMode(CallMode::SuperFlight);
      return;
    case kCmdUnavailableBusy:
      ChangeUnavailableMode(UnavailableMode::Busy);
      return;
    case kCmdUnavailableNotExist:
      ChangeUnavailableMode(UnavailableMode::NotExist);
      return;
    case kCmdUnavailableSwitchedOff:
      ChangeUnavailableMode(UnavailableMode::SwitchedOff);
      return;
    case kCmdAbout:
      RunAbout();
      return;
    case kCmdSettings:
      RunOptions();
      return;
    // Every rule-editing command goes to the same NoDialogYet call, which gets the command's own
    // id.
    case kCmdAddRule:
    case kCmdEditRule:
    case kCmdAddGroupRule:
    case kCmdDeleteRule:
    case kCmdEditAction:
    case kCmdRuleUp:
    case kCmdRuleDown:
    case kCmdImportCategories:
    case kCmdDeleteAllGroups:
    case kCmdAddGroup:
      NoDialogYet(command, "the rule editor");
      return;
    case kCmdDescription:
      RunDescription();
      return;
    case kCmdSignals:
      RunAlerts();
      return;
    case kCmdSaveAs:
    case kCmdManageProfiles:
      NoDialogYet(command, "the profile manager");
      return;
    case kCmdSetPassword:
      RunSetPassword();
      return;
    case kCmdFakeCall:
      NoDialogYet(command, "the fake call");
      return;
    case kCmdSchedule:
      if (PasswordChecked()) NoDialogYet(command, "the schedule editor");
      return;
    case kCmdUnavailabilitySettings:
      RunUnavailableSettings();
      return;
    default:
      break;
  }
  // The profile ids run on from kCmdFirstProfile, one per entry of profileItems_. With three
  // profiles, ids kCmdFirstProfile to kCmdFirstProfile+2 switch to a profile, and
  // kCmdFirstProfile+3 falls through to the log.
  if (command >= kCmdFirstProfile && command < kCmdFirstProfile + profileItems_.size()) {
    SwitchProfileNow(
        ProfilePath(settings_->programFolder(), profileItems_[command - kCmdFirstProfile]));
    return;
  }
  LogDebug("orvane.app", "command " + std::to_string(command) + " is not one of the program's");
}

}  // namespace orvane
