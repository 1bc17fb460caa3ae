/*
 * Runs the program's main window. The constructor makes the settings, area database, alerts, call
 * modes, schedule and incoming-call window. Creation (OnCreate) opens the telephony lines and
 * radio, loads rules, profiles and contacts, starts SMS and the call log, builds CallActions and
 * starts two workers. The workers and the callbacks from other threads hand their work to the UI
 * thread by posting a CallRoadRequest, sometimes with a value stored under pendingMutex_ first;
 * OnCallRoad and ApplyPendingScheduleChange then act on the UI thread. OnDestroy closes lines,
 * restores ring settings, saves rules and posts quit. The destructor sets both stop events and
 * joins the workers before freeing what they use.
 */
#include "mainwindow/main_window.h"

#include "app/contact_loading.h"
#include "base/log.h"
#include "base/text.h"
#include "display/builtin_pictures.h"
#include "display/skin_list.h"
#include "firewall/ring_settings.h"
#include "firewall/sms_journal.h"
#include "mainwindow/main_content.h"
#include "mainwindow/single_instance.h"
#include "resources/string_table.h"
#include "telephony/alert_primitives.h"
#include "telephony/missed_call_reminder.h"
#include "ui/tab_grid.h"

namespace orvane {
namespace {

constexpr uint32_t kTelephonyLow = 0x00010000;
constexpr uint32_t kTelephonyHigh = 0x00020000;
constexpr uint32_t kCallLogNotificationParameter = 1121;
// Stopping() waits this long on the stop event each time it is called, so each check can delay a
// worker by up to 5 ms.
constexpr int32_t kStopPollMs = 5;
// OnDestroy waits this long on the load worker's stop event before setting it itself.
constexpr int32_t kLoadWorkerShutdownWaitMs = 50;

}  // namespace

MainWindow::MainWindow(const Platform& platform, MainWindowOptions options)
    : platform_(platform),
      options_(options),
      settings_(std::make_unique<AppSettings>(platform)),
      profileSettings_(std::make_unique<AppProfileSettings>(*settings_)),
      areas_(*platform.files, settings_->programFolder()),
      lineReply_(platform.events ? platform.events->CreateEvent(u"", false, false) : nullptr),
      player_(platform),
      alerts_(platform, *settings_,
              [this] {
                // The alerts' callback starts a one-second minute-alert timer on the main window.
                // With no window system it does nothing.
                if (platform_.windows)
                  platform_.windows->SetTimer(window_, kMinuteAlertTimer, 1000);
              }),
      loadStop_(platform.events ? platform.events->CreateEvent(u"", true, false) : nullptr),
      updateStop_(platform.events ? platform.events->CreateEvent(u"", true, false) : nullptr) {
  // Mode changes are posted, so the title and tray are refreshed on the UI thread whatever thread
  // reports them.
  modes_ = std::make_unique<CallModes>(
      platform_, [this] { Post(CallRoadRequest::ModeChanged); }, lineReply_, options_.radioWaits);
  schedule_ = std::make_unique<TimeEventQueue>(platform_, settings_->programFolder(), this);
  // A schedule problem is only logged, and construction goes on.
  if (!schedule_->scheduleProblem().empty()) {
    LogDebug("orvane.app", "schedule: " + schedule_->scheduleProblem());
  }
  player_.Load();
  if (platform_.windows && platform_.info) {
    // The phone-call windows need both the window system and OS information. Without them the
    // incoming-call window gets a null pointer.
    phoneWindows_ = std::make_unique<PhoneCallWindows>(*platform_.windows, platform_.info->Os());
  }
  updates_ = std::make_unique<UpdateLauncher>(platform_, settings_->programFolder(),
                                              options_.updateProgram, options_.updateWaits);
  CallerDisplayContext display;
  display.skins =
      MakeSkinEnvironment(platform_, settings_->programFolder(), DrawnBuiltInPictures());
  display.settings = settings_.get();
  display.phoneWindows = phoneWindows_.get();
  callWindow_ = std::make_unique<IncomingCallWindow>(display);
}

MainWindow::~MainWindow() {
  CloseCallHistoryHost();
  contactsView_.reset();
  // The window is destroyed here only if the window system still knows it.
  if (window_ != kNoWindow && platform_.windows && platform_.windows->IsWindow(window_)) {
    platform_.windows->DestroyWindow(window_);
  }
  // The workers use what follows; they are told to stop and waited for, so
  // nothing they touch is freed under them.
  if (loadStop_) loadStop_->Set();
  if (updateStop_) updateStop_->Set();
  // Both stop events are set before either join. The startup worker's update cycle watches
  // updateStop_, and both workers check loadStop_ through Stopping().
  if (loadWorker_.joinable()) loadWorker_.join();
  if (startupWorker_.joinable()) startupWorker_.join();
  schedule_.reset();
  modes_.reset();  // ends a running super-flight sequence
  settings_->Save();
  sms_.reset();
  // The radio is deinitialised before it is freed.
  if (radio_) radio_->Deinitialize();
  radio_.reset();
  callLogWatch_.reset();
  if (callLog_) callLog_->Close();
  voice_.Set(nullptr);
}

bool MainWindow::Create() {
  if (!platform_.windows) return false;
  WindowSpec spec;
  spec.className = kMainWindowClass;
  spec.title = kMainWindowClass;
  spec.style = wm::kStyleVisible | wm::kStyleCaption;
  spec.rect = platform_.windows->WorkArea();
  // The scale is whole device pixels per 96-dpi pixel, at least 1: 192 ppi gives 2, 120 ppi gives
  // 1.
  content_ = new MainContent(std::max(1, platform_.windows->PixelsPerInch() / 96));
  const WindowHandle made = platform_.windows->CreateWindow(
      spec, content_, [this](const Message& m) { return Procedure(m); });
  if (made == kNoWindow) {
    // No window was made, so content_ is cleared and nothing later reaches the widget through it.
    content_ = nullptr;
    window_ = kNoWindow;
    return false;
  }
  // The creation message has set it already, before the workers it starts
  // read it; written again now, it would race with them.
  if (window_ == kNoWindow) window_ = made;
  return true;
}

void MainWindow::Post(CallRoadRequest request, int64_t lParam) {
  // Before the window exists, or without a window system, the request is dropped without notice.
  if (platform_.windows && window_ != kNoWindow) {
    platform_.windows->Post(window_, kCallRoadMessage, static_cast<uint64_t>(request), lParam);
  }
}

// --- Window creation

bool MainWindow::OnCreate() {
  WindowSystem& windows = *platform_.windows;
  // The message's window is this one, though Create() has not returned yet.
  windows.SetText(window_, LoadString(40021));
  if (platform_.shellUi) {
    platform_.shellUi->InitDialog(window_, kInitDialogDoneButton | kInitDialogSizeFullScreen);
  }
  // Without the incoming-call window only the caller display is lost, and creation goes on.
  if (!callWindow_->Create(window_)) {
    LogDebug("orvane.app", "no incoming-call window: callers are not shown");
  }
  radio_ = std::make_unique<RadioInterface>(platform_.radio, *platform_.clock);
  // A radio that fails to start is deinitialised and dropped. From then on a null radio_ means
  // there is no radio.
  if (!radio_->Initialize(this)) {
    radio_->Deinitialize();
    radio_.reset();
  }
  lineMonitor_ = std::make_unique<LineMonitor>(platform_, *settings_, tracking_, *this);
  lineMonitor_->SetReplyEvent(lineReply_);
  // Lines are opened after the line monitor is made, because the monitor receives the telephony
  // callbacks.
  OpenLines();

  // Ring settings a call changed before the program ended without putting
  // them back (a crash, a kill) are put back now.
  RestoreRingSettings();
  rules_ = std::make_unique<RuleStore>(*platform_.files);
  // A profile that cannot be read gives way to the main data file, which is
  // read (not left reset, so that saving does not wipe it) and saved to.
  settings_->CurrentProfile =
      LoadRulesInForce(*rules_, settings_->programFolder(), settings_->CurrentProfile).path;
  if (!rules_->loadProblem().empty()) LogDebug("orvane.app", "rules: " + rules_->loadProblem());
  // Blacklisted calls are removed from the log only when their bit is set in DeleteCallLog.
  rules_->SetBlacklistLogRemoval((settings_->DeleteCallLog & kDeleteBlacklistedCalls) != 0);
  profiles_ =
      std::make_unique<Profiles>(*platform_.files, settings_->programFolder(), *rules_,
                                 *profileSettings_, [this] { Post(CallRoadRequest::ModeChanged); });

  contacts_ = std::make_unique<ContactCache>(platform_, settings_->programFolder(), rules_.get());
  callWindow_->UseContacts(contacts_.get());
  rules_->SetDirectory(contacts_.get());
  // Watching before the load: nothing written meanwhile is missed.
  contactWatch_ = std::make_unique<ContactDatabaseWatch>(
      *contacts_, platform_, [this](const DatabaseNotification&) {
        if (options_.contactsChanged && contactsLoaded_) options_.contactsChanged(*contacts_);
      });

  // The sender gets no sent callback, and its journal sits in the program folder.
  sms_ = std::make_unique<SmsSender>(platform_, SmsSender::SentCallback{},
                                     settings_->programFolder() + kSmsJournalName);
  if (!sms_->Start()) {
    LogDebug("orvane.app", "no SMS service: replies are not sent");
  } else if (sms_->QueuedCount() > 0) {
    sms_->ReleaseSmsQueue(true);  // replies whose calls ended before a restart
  }

  callLog_ = std::make_unique<CallLogAccess>(platform_, settings_->programFolder());
  WatchPhoneLog(false);

  CallActionsContext context;
  context.platform = platform_;
  context.settings = settings_.get();
  context.rules = rules_.get();
  context.tracking = &tracking_;
  context.line = lineMonitor_.get();
  // telephony_ is null here when OpenLines failed, and the actions then get no session.
  context.telephony = telephony_.get();
  context.radio = radio_.get();
  // Replies are only sent through a sender that started.
  context.sms = sms_->running() ? sms_.get() : nullptr;
  context.display = callWindow_.get();
  context.areas = &areas_;
  context.contacts = contacts_.get();
  context.callLog = callLog_.get();
  context.ringSounds = &ringSounds_;
  context.voice = &voice_;
  context.host = this;
  ownedActions_ = std::make_unique<CallActions>(context);
  // actions_ is read from other threads with load(), so it is set only once CallActions is fully
  // built. CloseLines clears it.
  actions_ = ownedActions_.get();

  BuildMenus();
  BuildTabView();
  RefreshModeTitle();
  // The tray icon is there from the start (a way back to the program once
  // the user has left it), not only after the first show or hide.
  RefreshTray();

  // The rules and settings belong to the UI thread (a profile switch
  // replaces the rules): whether they speak numbers, and the unavailable
  // mode stored at start, are read here, not on the worker.
  loadWorker_ = std::thread([this, speech = rules_->NeedsNumberSpeech(),
                             stored = settings_->HangupMode] { RunLoadWorker(speech, stored); });
  player_.Attach(window_);
  OnSettingsChanged();
  startupWorker_ =
      std::thread([this, database = settings_->Database, ringFolder = settings_->RandomRing] {
        RunStartupWorker(database, ringFolder);
      });

  if (settings_->DeleteCallLog & kTakeOverCallLog) {
    if (TakeOverCallLog()) {
      windows.SetForeground(window_);
    } else {
      // When the phone's call-log window cannot be taken over yet, kCallLogTimer tries again every
      // 10 seconds.
      windows.SetTimer(window_, kCallLogTimer, 10000);
    }
  }
  return true;
}

void MainWindow::OpenLines() {
  if (!platform_.telephony) {
    LogDebug("orvane.telephony", "the phone has no telephony: calls are not watched");
    return;
  }
  // With no session, the program runs on without watching calls.
  telephony_ = platform_.telephony->Initialize(kMainWindowClass, lineMonitor_.get());
  if (!telephony_) {
    LogDebug("orvane.telephony", "telephony refused the program: calls are not watched");
    return;  // no call monitoring: the program runs on
  }
  lineMonitor_->SetSession(telephony_.get());
  const uint32_t devices = telephony_->DeviceCount();
  for (uint32_t device = 0; device < devices; ++device) {
    const auto version = telephony_->NegotiateApiVersion(device, kTelephonyLow, kTelephonyHigh);
    // Devices whose version cannot be agreed, or whose line does not open, are skipped. The first
    // line that opens drives the call modes.
    if (!version) continue;
    const LineHandle line = telephony_->OpenLine(
        device, *version, kPrivilegeMonitor | kPrivilegeOwner, kMediaModeInteractiveVoice);
    if (line == 0) continue;
    lines_.push_back(line);
    if (lines_.size() == 1) modes_->SetLine(telephony_.get(), line);
    // One open line is enough to mark lines as open.
    tracking_.linesOpen = true;
  }
  LogDebug("orvane.telephony",
           std::to_string(lines_.size()) + " of " + std::to_string(devices) + " lines open");
}

void MainWindow::CloseLines() {
  // actions_ is cleared first, so callbacks that come in while the lines close find no actions.
  actions_ = nullptr;
  // The super-flight sequence makes its requests on the session that goes here.
  if (modes_) {
    modes_->Stop();
    modes_->SetLine(nullptr, 0);
  }
  if (telephony_) {
    for (const LineHandle line : lines_) telephony_->CloseLine(line);
  }
  lines_.clear();
  tracking_.linesOpen = false;
  if (lineMonitor_) lineMonitor_->SetSession(nullptr);
  telephony_.reset();  // no callback runs after this
}

// --- The workers

bool MainWindow::Stopping() {
  // Returns true when there is no stop event, or when WaitFor returns 0 within kStopPollMs.
  return !loadStop_ || platform_.events->WaitFor(*loadStop_, kStopPollMs) == 0;
}

void MainWindow::ScanRingSounds(const std::u16string& ringFolder) {
  std::vector<std::u16string> files;
  const std::u16string folder = ringFolder.empty() ? u"\\Windows\\" : ringFolder;
  SoundFileScan(*platform_.files, folder, kRingSoundExtensions, &files, false);
  ringSounds_.Replace(std::move(files));
}

void MainWindow::LoadAreas(const std::u16string& database) {
  areas_.ClearAreas();
  areas_.ResetAreas();
  // A failed main database is only logged. The user file is still loaded, with the second argument
  // set.
  if (!areas_.LoadAreaFile(database, false)) {
    LogDebug("orvane.app", "the area database cannot be loaded: " + ToUtf8(database));
  }
  areas_.LoadAreaFile(settings_->programFolder() + u"user.dat", true);
}

void MainWindow::RunStartupWorker(const std::u16string& database,
                                  const std::u16string& ringFolder) {
  LoadAreas(database);
  if (!Stopping()) ScanRingSounds(ringFolder);
  // The count-down happens once the areas and ring sounds are done, even when stopping.
  startupLoaded_.count_down();
  // When stopping, when auto-update is off, or when there is no stop event, the worker ends here.
  // startupDone_ marks it finished on every path.
  if (Stopping() || !autoUpdate_ || !updateStop_) {
    startupDone_ = true;
    return;
  }
  // Done once the synchronisation ends are watched; the cycle goes on.
  updates_->RunCheckCycle([this] { return autoUpdate_.load(); }, *updateStop_,
                          [this] { startupDone_ = true; });
}

void MainWindow::OnSettingsChanged() {
  // autoUpdate_ is read with load() on the startup worker, so the UI thread's writes reach it.
  autoUpdate_ = settings_->AutoUpdate != 0;
}

void MainWindow::RunLoadWorker(bool numberSpeech, uint32_t storedUnavailableMode) {
  if (Stopping()) return;
  updates_->RunInstallPrompt(window_, [this] { return Stopping(); });
  if (Stopping()) return;
  contacts_->LoadContacts(true, true);
  // contactsLoaded_ is set after the load, so the contact watch reports changes only once the
  // cache is full.
  contactsLoaded_ = true;
  if (options_.contactsLoaded) options_.contactsLoaded(*contacts_);
  Post(CallRoadRequest::LoadFinished);
  if (Stopping()) return;
  {
    std::vector<std::u16string> skins;
    // Skins are listed outside the lock. Only the move into listedSkins_ happens under it, and the
    // UI thread takes them on SkinsListed.
    ListSkins(*platform_.files, settings_->programFolder(), nullptr, skins);
    std::lock_guard lock(pendingMutex_);
    listedSkins_ = std::move(skins);
  }
  Post(CallRoadRequest::SkinsListed);
  if (Stopping()) return;
  // The settings belong to the UI thread: the stored mode is applied there.
  if (storedUnavailableMode != 0) {
    Post(CallRoadRequest::ApplyStoredUnavailableMode, storedUnavailableMode);
  }
  if (Stopping()) return;
  if (numberSpeech) {
    auto voice = std::make_shared<NumberVoice>();
    // The voice replaces the current one only when Load returns more than 0.
    if (voice->Load(*platform_.files, settings_->programFolder()) > 0) voice_.Set(std::move(voice));
  }
}

// --- Shutdown

void MainWindow::RestoreRingSettings() {
  if (platform_.registry && platform_.files)
    RestoreAfterCall(*platform_.registry, *platform_.files);
}

void MainWindow::OnDestroy() {
  CloseCallHistoryHost();
  contactsView_.reset();
  player_.Unload();
  // A call's ring settings are not left changed for the next caller.
  RestoreRingSettings();
  DestroyMenus();
  // Busy forwarding is removed only when a hang-up mode is in force and there is a radio.
  if (settings_->HangupMode != 0 && radio_) radio_->RemoveBusyForwarding();
  callWindow_->HideCall();
  // The photo load is waited for before the call window is destroyed.
  callWindow_->WaitForPhotoLoad();
  callWindow_->Destroy();
  CloseLines();
  RemoveTray();
  if (loadStop_ && loadWorker_.joinable() &&
      platform_.events->WaitFor(*loadStop_, kLoadWorkerShutdownWaitMs) != 0) {
    loadStop_->Set();
  }
  if (updateStop_) updateStop_->Set();
  // The rules are saved to their own path with their own icon index.
  rules_->SaveRules(rules_->path(), rules_->iconIndex());
  contactWatch_.reset();
  platform_.windows->PostQuit(0);
}

// --- The message table

int64_t MainWindow::Procedure(const Message& m) {
  WindowSystem& windows = *platform_.windows;
  // The first message sets window_ before OnCreate runs, which is why Create does not write it
  // again.
  if (window_ == kNoWindow) window_ = m.window;
  switch (m.message) {
    case wm::kCreate:
      return OnCreate() ? 0 : -1;
    case wm::kDestroy:
      OnDestroy();
      return 0;
    case wm::kHotKey:
      return 0;
    case kExitSuppressMessage:
      exitSuppressed_ = true;
      return 0;
    case wm::kSize:
      return 0;  // the content fills the window by itself
    case wm::kActivate:
      // Only when the low 16 bits of wParam are non-zero is the exit suppression cleared and focus
      // taken.
      if ((m.wParam & 0xFFFF) != 0) {
        exitSuppressed_ = false;
        windows.SetFocus(window_);  // the current view's control
      }
      return 0;
    case wm::kInitMenuPopup:
      OnInitMenuPopup(static_cast<MenuHandle>(m.wParam));
      return 0;
    case wm::kTimer:
      OnTimer(static_cast<uint32_t>(m.wParam));
      return 0;
    case kTrayMessage:
      OnTray(m.lParam);
      return 0;
    case wm::kCommand:
      // A pending schedule change is applied before each command, so the command acts on the
      // current mode and profile.
      ApplyPendingScheduleChange();
      OnCommand(static_cast<uint32_t>(m.wParam & 0xFFFF));
      return 0;
    case kCallHistoryClosedMessage:
      // Its own window is gone: the host goes without a tear-down.
      if (m.wParam != 0) historyHost_.reset();
      // The main window comes back to the front only if it was visible.
      if (windows.IsVisible(window_)) Show();
      return 0;
    case kContactsViewClosedMessage:
      OnContactsViewClosed();
      if (windows.IsVisible(window_)) Show();
      return 0;
    case kShowViewMessage:
      OnShowView(static_cast<int>(m.wParam));
      return 0;
    case kProfileEditorMessage:
      return 0;
    case kCallRoadMessage:
      OnCallRoad(static_cast<CallRoadRequest>(m.wParam), m.lParam);
      return 0;
    case kTabSelectMessage:
      OnTabSelect(static_cast<uint32_t>(m.lParam));
      return 0;
    case kUpdateReadyMessage:
      SetNewVersionNotice(true);
      if (options_.newVersionStaged) options_.newVersionStaged();
      return 0;
    case wm::kSettingChange:
      if (content_) content_->grid().update();
      return 0;
    case kRefillRuleListMessage:
    case kFakeCallEndedMessage:
    case kFakeCallFireMessage:
    case kPlayerNotifyMessage:
      LogDebug("orvane.app", "message " + std::to_string(m.message) + " has no handler yet");
      return 0;
    default:
      return windows.DefaultProcedure(m);
  }
}

void MainWindow::OnTimer(uint32_t id) {
  WindowSystem& windows = *platform_.windows;
  switch (id) {
    case kMinuteAlertTimer:
      alerts_.OnMinuteTimer();
      break;
    case kCallLogTimer:
      // The retry timer stops when takeover is no longer asked for or a host already exists.
      // Otherwise it keeps firing until a takeover succeeds.
      if (!(settings_->DeleteCallLog & kTakeOverCallLog) || historyHost_) {
        windows.KillTimer(window_, kCallLogTimer);
      } else if (TakeOverCallLog()) {
        windows.KillTimer(window_, kCallLogTimer);
        if (windows.IsVisible(window_)) windows.SetForeground(window_);
      }
      break;
    case kPostCallTimer:
      windows.KillTimer(window_, kPostCallTimer);
      lineMonitor_->RunPostCallStep();
      // The phone makes its call log at its first call.
      WatchPhoneLog(true);
      break;
    default:
      // Timers without a case here are killed, so they do not fire again.
      windows.KillTimer(window_, id);
      break;
  }
}

void MainWindow::OnShowView(int code) {
  switch (code) {
    case 0:
      Show();
      break;
    case 1:
      // The history opens only after the password check passes, taking over the phone's window
      // when DeleteCallLog asks for it.
      if (!PasswordChecked()) break;
      ShowCallHistory((settings_->DeleteCallLog & kTakeOverCallLog) != 0, true);
      break;
    case 2:
      ShowContactsView();
      break;
    case 3:
      ShowLastCall();
      break;
    default:
      LogDebug("orvane.app", "unknown view request " + std::to_string(code));
      break;
  }
}

void MainWindow::OnCallRoad(CallRoadRequest request, int64_t lParam) {
  WindowSystem& windows = *platform_.windows;
  switch (request) {
    case CallRoadRequest::StartInCallAlertsIncoming:
    case CallRoadRequest::StartInCallAlertsOutgoing:
      alerts_.Start(request == CallRoadRequest::StartInCallAlertsOutgoing);
      break;
    case CallRoadRequest::StopMinuteAlert:
      windows.KillTimer(window_, kMinuteAlertTimer);
      break;
    case CallRoadRequest::HideIncomingCall:
      callWindow_->HideCall();
      break;
    case CallRoadRequest::SkinsListed: {
      std::lock_guard lock(pendingMutex_);
      // The skins are moved out under the lock, and the slot is emptied for the next listing.
      if (listedSkins_) settings_->skins = std::move(*listedSkins_);
      listedSkins_.reset();
      break;
    }
    case CallRoadRequest::StartPostCallTimer:
      windows.SetTimer(window_, kPostCallTimer, 5000);
      break;
    case CallRoadRequest::ShowRejectedTrayIcon:
      RefreshTray(true);
      break;
    case CallRoadRequest::SwitchDisplayOff:
      DisplayOff(platform_);
      break;
    case CallRoadRequest::AddMissedCallReminder:
      schedule_->AddEvent(
          std::make_unique<MissedCallReminder>(platform_, *settings_, tracking_.lastCallMissed,
                                               &player_, platform_.clock->NowLocal()),
          true, true);
      break;
    case CallRoadRequest::OpenMissedCallHistory:
      ShowCallHistory(false, false);
      break;
    case CallRoadRequest::RefreshHistory:
      // Only a host with a window is asked. Its own message then refreshes the list at once or
      // when it is next seen.
      if (historyHost_ && historyHost_->window() != kNoWindow) {
        windows.Post(historyHost_->window(), wm::kCommand, kCmdReloadHistory, kRefreshWhenSeen);
      }
      break;
    case CallRoadRequest::LoadFinished:
      // actions_ may be null while the lines close, so each use loads it and checks it.
      if (CallActions* actions = actions_.load()) actions->ClassifyPendingCaller();
      if (contactsView_) contactsView_->Refill();
      break;
    case CallRoadRequest::ApplyScheduleChange:
      ApplyPendingScheduleChange();
      break;
    case CallRoadRequest::ModeChanged:
      RefreshModeTitle();
      RefreshTray();
      break;
    case CallRoadRequest::ApplyStoredUnavailableMode:
      // Unless the user has chosen a mode since the start.
      if (settings_->HangupMode == static_cast<uint64_t>(lParam) &&
          (lParam == static_cast<int64_t>(UnavailableMode::NotExist) ||
           lParam == static_cast<int64_t>(UnavailableMode::SwitchedOff))) {
        ChangeUnavailableMode(static_cast<UnavailableMode>(lParam));
      }
      break;
    case CallRoadRequest::CheckCallLogRecord:
      if (CallActions* actions = actions_.load()) {
        actions->CheckCallLogRecord(static_cast<RecordId>(lParam));
      }
      // The phone logged a call: the list shows it once it is seen.
      RefreshHistoryWindow();
      break;
  }
}

// --- Show and hide

void MainWindow::Show() {
  ApplyPendingScheduleChange();
  if (settings_->TrayIcon) RefreshTray();
  WindowSystem& windows = *platform_.windows;
  // Restoring comes before showing, so a minimised window returns at its full size.
  windows.Show(window_, wm::kRestore);
  windows.Show(window_, wm::kShow);
  windows.SetForeground(window_);
  windows.SetFocus(window_);
}

void MainWindow::Hide() {
  ApplyPendingScheduleChange();
  if (settings_->TrayIcon) RefreshTray();
  platform_.windows->Show(window_, wm::kMinimize);
  platform_.windows->Show(window_, wm::kHide);
}

// --- The call road's hosts

void MainWindow::HandleCallerNumber(std::u16string_view number, CallHandle call) {
  if (CallActions* actions = actions_.load()) actions->HandleCallerNumber(number, call);
}

void MainWindow::StartInCallAlerts(bool outgoing) {
  Post(outgoing ? CallRoadRequest::StartInCallAlertsOutgoing
                : CallRoadRequest::StartInCallAlertsIncoming);
}
void MainWindow::StopMinuteAlert() {
  Post(CallRoadRequest::StopMinuteAlert);
}
void MainWindow::HideIncomingCall() {
  // Called directly, not posted.
  callWindow_->HideIncomingCall();
}
void MainWindow::StartPostCallTimer() {
  Post(CallRoadRequest::StartPostCallTimer);
}
void MainWindow::ShowRejectedTrayIcon() {
  Post(CallRoadRequest::ShowRejectedTrayIcon);
}
void MainWindow::SetSmsGate(bool open) {
  if (sms_) sms_->ReleaseSmsQueue(open);
}
void MainWindow::SwitchDisplayOff() {
  Post(CallRoadRequest::SwitchDisplayOff);
}
std::u16string MainWindow::AreaText(std::u16string_view number) {
  return areas_.LookupArea(number);
}
std::optional<ActionSlots> MainWindow::LastCallSlots() {
  CallActions* actions = actions_.load();
  if (!actions) return std::nullopt;
  return actions->LastMatch().actions;
}
void MainWindow::AddMissedCallReminder() {
  Post(CallRoadRequest::AddMissedCallReminder);
}
void MainWindow::OpenMissedCallHistory() {
  Post(CallRoadRequest::OpenMissedCallHistory);
}
void MainWindow::RefreshHistoryWindow() {
  Post(CallRoadRequest::RefreshHistory);
}

void MainWindow::OnCallerId(std::u16string_view number) {
  if (CallActions* actions = actions_.load()) actions->HandleRadioCaller(number, callMode());
}

void MainWindow::OnRing() {
  tracking_.radioRinging = true;
}

void MainWindow::OnDisconnect(bool) {
  // handled is reset here only when no line is open.
  if (!tracking_.linesOpen) tracking_.handled = false;
  tracking_.radioRinging = false;
}

void MainWindow::WatchPhoneLog(bool checkExisting) {
  // Only one watch is ever kept. Later calls do nothing while it exists.
  if (callLogWatch_) return;
  callLogWatch_ = CallLogAccess::OpenPhoneLogWatch(platform_, this, kCallLogNotificationParameter);
  // Existing records are checked only when checkExisting is set and there is a call log. Each
  // record is posted, so it is checked on the UI thread.
  if (!callLogWatch_ || !checkExisting || !callLog_) return;
  // Records written before the watch began are checked as new ones are.
  std::vector<CallEntry> entries;
  callLog_->ReadAllEntries(kPhoneCallLog, &entries);
  for (const CallEntry& entry : entries) {
    Post(CallRoadRequest::CheckCallLogRecord, static_cast<int64_t>(entry.id));
  }
}

void MainWindow::OnDatabaseNotification(const DatabaseNotification& notification) {
  if (notification.parameter != kCallLogNotificationParameter) return;
  // Only call-log notifications count, and deletions are ignored.
  if (notification.change == RecordChange::Deleted) return;
  Post(CallRoadRequest::CheckCallLogRecord, static_cast<int64_t>(notification.record));
}

// --- The schedule's changes

void MainWindow::SetCallMode(CallMode mode) {
  {
    std::lock_guard lock(pendingMutex_);
    pendingMode_ = mode;
  }
  Post(CallRoadRequest::ApplyScheduleChange);
}

void MainWindow::SwitchProfile(std::u16string_view path) {
  {
    std::lock_guard lock(pendingMutex_);
    pendingProfile_ = std::u16string(path);
  }
  Post(CallRoadRequest::ApplyScheduleChange);
}

void MainWindow::SetUnavailableMode(UnavailableMode mode) {
  {
    std::lock_guard lock(pendingMutex_);
    pendingUnavailable_ = mode;
  }
  Post(CallRoadRequest::ApplyScheduleChange);
}

void MainWindow::ApplyPendingScheduleChange() {
  std::optional<CallMode> mode;
  std::optional<std::u16string> profile;
  std::optional<UnavailableMode> unavailable;
  {
    std::lock_guard lock(pendingMutex_);
    // Swapping takes each value out under the lock and leaves the slots empty. Several requests
    // before one apply merge, and only the last of each kind takes effect. They are applied
    // outside the lock, in this order: profile, mode, unavailable mode.
    mode.swap(pendingMode_);
    profile.swap(pendingProfile_);
    unavailable.swap(pendingUnavailable_);
  }
  if (profile) SwitchProfileNow(*profile);
  if (mode) ChangeCallMode(*mode);
  if (unavailable) ChangeUnavailableMode(*unavailable);
}

void MainWindow::ChangeCallMode(CallMode mode) {
  modes_->SetCallMode(mode);
  RefreshModeTitle();
  RefreshTray();
}

void MainWindow::ChangeUnavailableMode(UnavailableMode mode) {
  CallActions* actions = actions_.load();
  // Without actions, or when the actions refuse the mode, the mode stays as it was and this is
  // only logged.
  if (!actions || !actions->SetUnavailableMode(mode)) {
    LogDebug("orvane.app", "no radio: the unavailable mode stays as it was");
  }
}

void MainWindow::SwitchProfileNow(std::u16string_view path) {
  // The title and tray are refreshed only when the switch succeeds.
  if (profiles_ && profiles_->SwitchProfile(path)) {
    RefreshModeTitle();
    RefreshTray();
  }
}

}  // namespace orvane
