// MainWindow: the program's one top-level window ("Ringlyn") and the owner
// of every long-lived object of the program: settings, the telephony line
// monitor and radio interface, the rule store and profiles, the contact
// cache, the SMS sender, the call logs, the schedule queue and the two
// start-up workers. Its window procedure is the program's message table:
// commands from the soft-key menus and the tray, requests of a second start
// of the program, timers, and the call road's window work, which the
// telephony and radio threads hand to the UI thread by posting.
#pragma once

#include <atomic>
#include <latch>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/app_profile_settings.h"
#include "callerid/area_database.h"
#include "callerid/contact_cache.h"
#include "calllog/call_log_access.h"
#include "display/incoming_call_window.h"
#include "display/phone_call_windows.h"
#include "firewall/rule_store.h"
#include "firewall/sms_sender.h"
#include "firewall/sound_file_scan.h"
#include "mainwindow/call_history_host.h"
#include "mainwindow/main_window_ids.h"
#include "platform/platform.h"
#include "profiles/profiles.h"
#include "profiles/schedule_actions.h"
#include "profiles/time_event_queue.h"
#include "settings/app_settings.h"
#include "telephony/call_actions.h"
#include "telephony/call_modes.h"
#include "telephony/call_tracking.h"
#include "telephony/in_call_alerts.h"
#include "telephony/line_monitor.h"
#include "telephony/radio_interface.h"
#include "telephony/sound_player.h"
#include "ui/contacts_view.h"
#include "update/update_launcher.h"

namespace orvane {

class ContactDatabaseWatch;
class MainContent;

struct MainWindowOptions {
  // The radio sequences' time limits (a test shortens them).
  RadioWaits radioWaits;
  // Told when the contacts have been read (on the load worker) and after
  // each change of them (on the notification thread).
  std::function<void(ContactCache&)> contactsLoaded;
  std::function<void(ContactCache&)> contactsChanged;
  // Told (on the UI thread) when the update program reports staged files.
  std::function<void()> newVersionStaged;
  // The update program the program carries (its resource "EXE" 219), and
  // the pauses of the update check cycle (a test shortens them).
  std::span<const uint8_t> updateProgram;
  UpdateCycleWaits updateWaits;
};

class MainWindow : public LineMonitorHost,
                   public CallActionsHost,
                   public RadioListener,
                   public ScheduleActions,
                   public DatabaseNotificationTarget {
 public:
  explicit MainWindow(const Platform& platform, MainWindowOptions options = {});
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Creates the window on the phone's screen (class and title "Ringlyn",
  // the work area), which builds everything else in order. False when the
  // window could not be made.
  bool Create();
  WindowHandle window() const { return window_; }

  void Show();
  void Hide();

  // --- For the program's start and for checks of a running program.
  AppSettings& settings() { return *settings_; }
  AreaDatabase& areas() { return areas_; }
  RuleStore* rules() { return rules_.get(); }
  ContactCache* contacts() { return contacts_.get(); }
  CallActions* actions() { return actions_.load(); }
  CallLogAccess* callLog() { return callLog_.get(); }
  TimeEventQueue* schedule() { return schedule_.get(); }
  // The incoming-call window of the call road's display action.
  const IncomingCallWindow& display() const { return *callWindow_; }
  IncomingCallWindow& display() { return *callWindow_; }
  const RingSoundList& ringSounds() const { return ringSounds_; }
  CallMode callMode() const { return modes_ ? modes_->mode() : CallMode::Normal; }
  size_t openLines() const { return lines_.size(); }
  bool radioPresent() const { return radio_ != nullptr; }
  bool contactsLoaded() const { return contactsLoaded_; }
  // The start-up worker's steps are done (the update check cycle, when on,
  // watches synchronisation ends from then on).
  bool startupDone() const { return startupDone_; }
  bool trayIconAdded() const { return trayAdded_; }
  // The new-version notice (string 40574 at the right of the main screen's
  // title): set when the update program reports staged files (message 2024).
  void SetNewVersionNotice(bool shown);
  bool newVersionNotice() const { return newVersionNotice_; }
  // The settings screens call this after changing settings that the
  // workers read (AutoUpdate, which the update check cycle looks at).
  void OnSettingsChanged();
  // The title of the current mode: the mode's name, or the profile's.
  std::u16string ModeTitle() const;
  // The file names (without ".ini") of the profiles, as the menus list them.
  const std::vector<std::u16string>& profileItems() const { return profileItems_; }
  const MainContent* content() const { return content_; }
  MenuHandle mainMenu() const { return mainMenu_; }
  // The call history's host while there is one (Part of the main window's
  // life: taken over at start-up, or opened by a request).
  CallHistoryHost* callHistoryHost() { return historyHost_.get(); }
  // The contacts tab's view while it is open.
  ContactsView* contactsView() { return contactsView_.get(); }
  // The screens' view of the program: settings, contacts, rules, areas.
  ContactsViewContext ScreenContext();
  // Opens the number-rule editor on a new rule for the number (the call
  // history's "create a number rule").
  void EditNewNumberRule(std::u16string_view number);
  MenuHandle profileMenu() const { return profileMenu_; }
  MenuHandle trayMenu() const { return trayMenu_; }

  // --- LineMonitorHost (telephony callback thread / UI thread)
  CallMode CurrentCallMode() const override { return callMode(); }
  void HandleCallerNumber(std::u16string_view number, CallHandle call) override;
  void StartInCallAlerts(bool outgoing) override;
  void StopMinuteAlert() override;
  void HideIncomingCall() override;
  void StartPostCallTimer() override;
  void ShowRejectedTrayIcon() override;
  void SetSmsGate(bool open) override;
  void SwitchDisplayOff() override;
  std::u16string AreaText(std::u16string_view number) override;
  void ApplyPendingScheduleChange() override;
  std::optional<ActionSlots> LastCallSlots() override;
  void AddMissedCallReminder() override;
  void OpenMissedCallHistory() override;

  // --- CallActionsHost
  void RefreshHistoryWindow() override;

  // --- RadioListener (radio thread)
  void OnCallerId(std::u16string_view number) override;
  void OnCallProgress(std::u16string_view number) override { OnCallerId(number); }
  void OnRing() override;
  void OnDisconnect(bool hangUpIssued) override;

  // --- ScheduleActions (schedule worker thread): kept as the pending
  // change and applied on the UI thread.
  void SetCallMode(CallMode mode) override;
  void SwitchProfile(std::u16string_view path) override;
  void SetUnavailableMode(UnavailableMode mode) override;

  // --- The phone's call log changed (notification thread).
  void OnDatabaseNotification(const DatabaseNotification& notification) override;
  void OnNotificationsLost(uint32_t) override {}

 private:
  int64_t Procedure(const Message& message);
  bool OnCreate();
  void OnDestroy();
  void OnCommand(uint32_t command);
  void OnTimer(uint32_t id);
  void OnShowView(int code);
  void OnTray(int64_t mouseMessage);
  void OnCallRoad(CallRoadRequest request, int64_t lParam);
  void OnInitMenuPopup(MenuHandle menu);
  void Post(CallRoadRequest request, int64_t lParam = 0);

  void OpenLines();
  // Puts back the ring settings the last call changed (their backups in the
  // registry), when there are any.
  void RestoreRingSettings();
  void CloseLines();
  // The area database and the ring folder are copies: the settings belong
  // to the UI thread.
  void RunStartupWorker(const std::u16string& database, const std::u16string& ringFolder);
  // numberSpeech: whether the rules speak numbers (the voice is loaded);
  // storedUnavailableMode: HangupMode at start.
  void RunLoadWorker(bool numberSpeech, uint32_t storedUnavailableMode);
  bool Stopping();
  void ScanRingSounds(const std::u16string& ringFolder);
  // Watches the phone's call log when it is there; checkExisting: it appeared
  // since the start, and the records already in it are checked too.
  void WatchPhoneLog(bool checkExisting);
  // The chosen area database and the user's own areas, loaded afresh.
  void LoadAreas(const std::u16string& database);

  // Menus, tray and title (main_window_menus.cpp).
  void BuildMenus();
  void DestroyMenus();
  void RebuildProfileItems(MenuHandle profileMenu, size_t firstItem);
  void SetMenuChecks(MenuHandle menu);
  void RefreshTray(bool rejected = false);
  void RemoveTray();
  void RefreshModeTitle();
  void ShowTrayMenu();
  void ChangeCallMode(CallMode mode);
  void ChangeUnavailableMode(UnavailableMode mode);
  void SwitchProfileNow(std::u16string_view path);
  // Brings the call history's host up, or makes one (all calls or the
  // missed ones) and opens it shown.
  void ShowCallHistory(bool takeOver, bool allCalls);
  // Takes the phone's call-log window over without showing it, when there
  // is no host yet and the window is there with its list; true when done.
  bool TakeOverCallLog();
  void CloseCallHistoryHost();
  void ShowContactsView();
  void OnContactsViewClosed();
  void ShowLastCall();
  void NoDialogYet(uint32_t command, const char* what);

  // The screens (main_window_screens.cpp).
  void BuildTabView();
  void LoadTabIcons();
  bool LoadIconStrip(const std::u16string& path);
  void OnTabSelect(uint32_t code);
  void ShowProfilePopup();
  bool PasswordChecked();
  void RunOptions();
  void RunAlerts();
  void RunUnavailableSettings();
  void RunSetPassword();
  void RunAbout();
  void RunDescription();

  Platform platform_;
  MainWindowOptions options_;
  std::unique_ptr<AppSettings> settings_;
  std::unique_ptr<AppProfileSettings> profileSettings_;
  AreaDatabase areas_;
  CallTracking tracking_;
  std::shared_ptr<Event> lineReply_;
  std::unique_ptr<CallModes> modes_;
  std::unique_ptr<TimeEventQueue> schedule_;
  SoundPlayer player_;
  InCallAlerts alerts_;
  std::unique_ptr<PhoneCallWindows> phoneWindows_;
  std::unique_ptr<IncomingCallWindow> callWindow_;
  RingSoundList ringSounds_;
  SharedNumberVoice voice_;

  WindowHandle window_ = kNoWindow;
  MainContent* content_ = nullptr;  // owned by the window system
  std::unique_ptr<RadioInterface> radio_;
  std::unique_ptr<LineMonitor> lineMonitor_;
  std::unique_ptr<TelephonySession> telephony_;
  std::vector<LineHandle> lines_;
  std::unique_ptr<RuleStore> rules_;
  std::unique_ptr<Profiles> profiles_;
  std::unique_ptr<ContactCache> contacts_;
  std::unique_ptr<ContactDatabaseWatch> contactWatch_;
  std::unique_ptr<SmsSender> sms_;
  std::unique_ptr<CallLogAccess> callLog_;
  std::unique_ptr<RecordDatabase> callLogWatch_;
  std::unique_ptr<CallActions> ownedActions_;
  std::atomic<CallActions*> actions_{nullptr};

  std::shared_ptr<Event> loadStop_;
  // Ends the update check cycle (only when the program ends).
  std::shared_ptr<Event> updateStop_;
  std::thread loadWorker_;
  std::thread startupWorker_;
  std::atomic<bool> contactsLoaded_{false};
  std::atomic<bool> startupDone_{false};
  // Counted down once the start-up worker has loaded the areas and ring
  // sounds; the worker itself goes on with the update check cycle.
  std::latch startupLoaded_{1};
  std::unique_ptr<UpdateLauncher> updates_;
  std::atomic<bool> autoUpdate_{false};  // AutoUpdate, for the start-up worker
  std::atomic<bool> newVersionNotice_{false};

  // Menus: the menu bar's main menu (its profile and mode sub-menus) and
  // the tray pop-up.
  WindowHandle menuBar_ = kNoWindow;
  MenuHandle mainMenu_ = 0;
  MenuHandle profileMenu_ = 0;
  MenuHandle trayMenu_ = 0;
  MenuHandle trayProfileMenu_ = 0;
  std::vector<std::u16string> profileItems_;
  bool trayAdded_ = false;
  bool trayMenuOpen_ = false;
  bool exitSuppressed_ = false;

  // The schedule's change waiting for the UI thread.
  std::mutex pendingMutex_;
  std::optional<CallMode> pendingMode_;
  std::optional<std::u16string> pendingProfile_;
  std::optional<UnavailableMode> pendingUnavailable_;
  std::unique_ptr<CallHistoryHost> historyHost_;
  std::unique_ptr<ContactsView> contactsView_;

  // The skin list the load worker read, waiting for the UI thread.
  std::optional<std::vector<std::u16string>> listedSkins_;
};

}  // namespace orvane
