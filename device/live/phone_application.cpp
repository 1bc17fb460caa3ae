/*
 * Runs the phone's call screen and call history. Start opens a telephony session and its lines
 * once. Line events come in on the session's thread through OnLineEvent, are moved to the UI
 * thread and update calls_, after which Refresh picks the call to show with Current and writes its
 * texts into child windows. The call view reads those children's texts each time it paints, and
 * the children invalidate it whenever their text is set. A key hook turns Talk and End into
 * answer, drop, call history or home, and the history window is refilled from the call log each
 * time it is shown.
 */
#include "device/live/phone_application.h"

#include <QListWidget>

#include "base/log.h"
#include "base/text.h"
#include "device/live/call_screen_widget.h"
#include "device/network/contact_numbers.h"
#include "device/network/phone_call_log.h"
#include "device/network/telephony_service.h"

namespace orvane::device {
namespace {

// The one timer on the call dialog, set when a call first connects and firing every second to
// update the duration.
constexpr uint32_t kCallTimerId = 1;
constexpr char16_t kUnknownCaller[] = u"Unknown caller";

// Accepted counts as ringing, so Talk still answers such a call and the view shows it as incoming.
bool IsRinging(CallState state) {
  return state == CallState::Offering || state == CallState::Accepted;
}

bool IsOver(CallState state) {
  return state == CallState::Disconnected || state == CallState::Idle;
}

std::u16string StateText(CallState state) {
  switch (state) {
    case CallState::Offering:
    case CallState::Accepted:
      return u"Incoming call";
    case CallState::DialTone:
    case CallState::Dialing:
    case CallState::Proceeding:
    case CallState::RingBack:
      return u"Calling";
    case CallState::Busy:
      return u"Busy";
    case CallState::Connected:
      return u"Connected";
    case CallState::OnHold:
      return u"On hold";
    case CallState::Disconnected:
    case CallState::Idle:
      return u"Call ended";
  }
  return {};
}

// Pads to at least two digits: 7 gives "07", 42 stays "42", 125 stays "125".
std::u16string TwoDigits(uint64_t value) {
  return (value < 10 ? u"0" : u"") + ToU16(std::to_string(value));
}

// "12:05" or "1:02:05".
std::u16string Duration(uint64_t seconds) {
  // For 725 seconds: 725 / 60 % 60 = 12 and 725 % 60 = 5, giving "12:05"; for 3725 the hour 1 is
  // prefixed unpadded, giving "1:02:05".
  const std::u16string minutesAndSeconds =
      TwoDigits(seconds / 60 % 60) + u":" + TwoDigits(seconds % 60);
  if (seconds < 3600) return minutesAndSeconds;
  return ToU16(std::to_string(seconds / 3600)) + u":" + minutesAndSeconds;
}

std::u16string CallLogRow(const PhoneCallLogEntry& entry, const Clock& clock) {
  std::u16string kind;
  // Only the outcome bits choose the kind; the rejected bit matters only for missed calls.
  switch (entry.flags & calllogdb::kOutcomeMask) {
    case calllogdb::kMissed:
      kind = (entry.flags & calllogdb::kRejectedBit) ? u"Rejected" : u"Missed";
      break;
    case calllogdb::kIncoming:
      kind = u"Incoming";
      break;
    case calllogdb::kOutgoing:
    case calllogdb::kOutgoingNotConnected:
      kind = u"Outgoing";
      break;
    default:
      kind = u"Call";
      break;
  }
  const std::u16string who =
      !entry.name.empty() ? entry.name : (!entry.number.empty() ? entry.number : kUnknownCaller);
  const SystemTime t = FileTimeToSystemTime(clock.UtcToLocal(entry.startUtc));
  std::u16string row = kind + u"  " + who + u"\n" + TwoDigits(t.day) + u"." + TwoDigits(t.month) +
                       u" " + TwoDigits(t.hour) + u":" + TwoDigits(t.minute);
  // Missed calls and records without a later end get no duration; a call lasting 125 seconds gets
  // "  02:05".
  if (entry.endUtc > entry.startUtc &&
      (entry.flags & calllogdb::kOutcomeMask) != calllogdb::kMissed) {
    row += u"  " + Duration((entry.endUtc - entry.startUtc) / kFileTimePerSecond);
  }
  return row;
}

}  // namespace

// The call history's list: one row per record of the phone's call log.
class PhoneApplication::CallLogList : public QListWidget {
 public:
  explicit CallLogList(const PhoneTheme& theme) {
    setFrameShape(QFrame::NoFrame);
    setFont(theme.Font(12));
    setAlternatingRowColors(true);
    setFocusPolicy(Qt::NoFocus);
  }
};

// alive_ is a shared flag whose weak copies, handed to UI-thread tasks, tell whether this object
// still exists.
PhoneApplication::PhoneApplication(PhoneScreen& screen, Telephony& telephony, Device& device)
    : screen_(screen),
      telephony_(telephony),
      device_(device),
      windows_(screen.WindowsFor(kPhoneProgram)),
      alive_(std::make_shared<bool>(true)) {}

PhoneApplication::~PhoneApplication() {
  // The key hook goes first so that no key reaches OnKey during teardown.
  if (keyHook_ != 0) screen_.windowManager().RemoveKeyHook(keyHook_);
  session_.reset();  // no further events: its thread is done with this object
  alive_.reset();    // what it handed to the UI thread is dropped there
  for (WindowHandle window : {dialog_, callLog_}) {
    if (window != kNoWindow) windows_->DestroyWindow(window);
  }
}

bool PhoneApplication::Start() {
  // A repeated Start, such as launching the phone program again, only brings up the dialog for a
  // live call or else the call history, and returns true.
  if (session_) {
    const CallHandle current = Current();
    if (current != 0) {
      windows_->Show(dialog_, wm::kShow);
      windows_->SetForeground(dialog_);
    } else {
      ShowCallHistory();
    }
    return true;
  }
  // Windows are made once; a Start that could not open a line keeps them, and a later Start
  // retries only the telephony part.
  if (dialog_ == kNoWindow) CreateWindows();
  auto session = telephony_.Initialize(u"cprog", this);
  if (!session) {
    LogDebug("orvane.live", "the phone application cannot open the telephony service");
    return false;
  }
  bool opened = false;
  for (uint32_t device = 0; device < session->DeviceCount(); ++device) {
    const auto version =
        session->NegotiateApiVersion(device, kLowestLineApiVersion, kHighestLineApiVersion);
    if (!version) continue;
    // A non-zero OpenLine result counts as an opened line; one line on any device is enough.
    if (session->OpenLine(device, *version, kPrivilegeOwner, kMediaModeInteractiveVoice) != 0) {
      opened = true;
    }
  }
  // On failure the local session is dropped and no key hook is set, so Talk and End pass on
  // untouched.
  if (!opened) {
    LogDebug("orvane.live", "the phone application cannot open a line");
    return false;
  }
  // session_ is set only on success; this is what the first check in Start and the guards in
  // Handle and OnKey rely on.
  session_ = std::move(session);
  keyHook_ = screen_.AddKeyHook([this](uint8_t vk, uint32_t flags) { return OnKey(vk, flags); });
  return true;
}

void PhoneApplication::CreateWindows() {
  const bool platform5 = IsPlatform5OrLater(device_.info().Os());
  const Rect area = windows_->WorkArea();
  const PhoneTheme& theme = screen_.theme();

  WindowSpec dialog;
  dialog.className = kPhoneWindowClass;
  dialog.title = kPhoneWindowTitle;
  dialog.style = wm::kStylePopup | wm::kStyleDialogFrame;
  dialog.exStyle = wm::kExStyleAboveStartup;
  dialog.rect = area;
  // The callback reads the child windows' texts on every paint, so text a program writes into them
  // shows too.
  auto* view = new CallScreenWidget(theme, [this] {
    CallScreenWidget::Texts texts;
    texts.state = windows_->Text(state_);
    texts.name = windows_->Text(callerName_);
    if (callerText_ != callerName_) texts.detail = windows_->Text(callerText_);
    texts.timer = windows_->Text(timer_);
    const CallHandle current = Current();
    texts.incoming = current != 0 && IsRinging(calls_.at(current).state);
    return texts;
  });
  dialog_ = windows_->CreateWindow(dialog, view,
                                   [this](const Message& m) { return CallWindowProcedure(m); });

  // The children draw nothing themselves: the call view shows their texts,
  // so it is drawn again whenever one of them changes.
  const auto child = [this](WindowHandle parent, std::u16string cls, Rect rect) {
    WindowSpec spec;
    spec.className = std::move(cls);
    spec.style = wm::kStyleChild | wm::kStyleVisible;
    spec.rect = rect;
    spec.parent = parent;
    return windows_->CreateWindow(spec, nullptr, [this](const Message& m) {
      if (m.message == wm::kSetText) windows_->Invalidate(dialog_);
      return windows_->DefaultProcedure(m);
    });
  };
  const Rect whole = Rect::FromSize(0, 0, area.Width(), area.Height());
  // The windows nest as dialog, worker, pane, then the name, state, caller text and timer windows
  // inside the pane.
  const WindowHandle worker = child(dialog_, kPhoneWorkerClass, whole);
  const WindowHandle pane = child(worker, u"MS_PHONE_PANE", whole);
  const CallScreenWidget::Layout layout = CallScreenWidget::LayoutFor(theme, area.Width());
  const auto rect = [](const QRectF& r) {
    return Rect::FromSize(static_cast<int32_t>(r.x()), static_cast<int32_t>(r.y()),
                          static_cast<int32_t>(r.width()), static_cast<int32_t>(r.height()));
  };
  // From platform 5.0 the name has a line of its own, and the line under
  // it is the one programs write into.
  if (platform5) callerName_ = child(pane, kPhoneNameClass, rect(layout.name));
  state_ = child(pane, u"MS_PHONE_STATE", rect(layout.state));
  callerText_ = platform5 ? child(pane, kPhoneTextClass, rect(layout.detail))
                          : child(pane, u"Static", rect(layout.name));
  // Before platform 5, one Static window serves as both name and caller text, and callerName_ ==
  // callerText_ marks that case elsewhere.
  if (!platform5) callerName_ = callerText_;
  timer_ = child(pane, u"MS_PHONE_TIMER", rect(layout.timer));

  WindowSpec log;
  log.className = kCallLogWindowClass;
  log.title = u"Call History";
  log.style = wm::kStylePopup;
  log.rect = area;
  callLog_ = windows_->CreateWindow(log, nullptr,
                                    [this](const Message& m) { return CallLogProcedure(m); });
  list_ = new CallLogList(theme);
  WindowSpec listSpec;
  listSpec.className = u"listbox";
  listSpec.style = wm::kStyleChild | wm::kStyleVisible;
  listSpec.rect = whole;
  listSpec.parent = callLog_;
  callLogList_ = windows_->CreateWindow(listSpec, list_, nullptr);
}

void PhoneApplication::OnLineEvent(const LineEvent& event) {
  // Each event is copied into a task for the UI thread, and the weak flag drops it if the
  // application is gone by the time it runs.
  screen_.windowManager().RunOnUiThread(
      [this, alive = std::weak_ptr<bool>(alive_), event] {
        if (alive.lock()) Handle(event);
      },
      false);
}

void PhoneApplication::Handle(const LineEvent& event) {
  if (!session_) return;
  switch (event.message) {
    case LineMessage::CallState: {
      const auto state = static_cast<CallState>(event.param1);
      const bool known = calls_.contains(event.call);
      Call& call = calls_[event.call];
      // A call seen for the first time has its caller looked up before its state is stored.
      if (!known) Learn(event.call, call);
      call.state = state;
      // Only the first connection starts the clock: a call held and connected again keeps counting
      // from its first connect.
      if (state == CallState::Connected && !call.connectedTick) {
        call.connectedTick = device_.clock().TickCount();
        windows_->SetTimer(dialog_, kCallTimerId, 1000);
      }
      // An idle call is released to the session and forgotten, so Current no longer sees it.
      if (state == CallState::Idle) {
        session_->Deallocate(event.call);
        calls_.erase(event.call);
      }
      Refresh();
      return;
    }
    case LineMessage::CallInfo:
      // Only news of the caller or connected number triggers a lookup, and only for a call already
      // known.
      if ((event.param1 & (kCallInfoCallerId | kCallInfoConnectedId)) != 0 &&
          calls_.contains(event.call)) {
        Learn(event.call, calls_.at(event.call));
        Refresh();
      }
      return;
    case LineMessage::Reply:
      // param2 is read as signed; a negative value marks a failed request and is only logged.
      if (static_cast<int32_t>(event.param2) < 0) {
        LogDebug("orvane.live",
                 "the phone application's request " + std::to_string(event.param1) +
                     " failed: " + std::to_string(static_cast<int32_t>(event.param2)));
      }
      return;
  }
}

void PhoneApplication::Learn(CallHandle handle, Call& call) {
  CallInfo info;
  if (!session_->GetCallInfo(handle, &info)) return;
  // Any origin but outbound counts as incoming; such calls use the caller id, outgoing ones the
  // connected id.
  call.incoming = info.origin != CallOrigin::Outbound;
  call.number = call.incoming ? info.callerId : info.connectedId;
  std::u16string shown = call.number.empty() ? std::u16string(kUnknownCaller) : call.number;
  std::u16string detail;
  if (!call.number.empty()) {
    // If a contact with a name matches the number, "Ann" is shown and "+4912345" becomes the
    // detail; otherwise the number, or "Unknown caller", is shown with no detail.
    if (auto contact = FindContactByNumber(device_.records(), device_.info().Os(), call.number)) {
      if (!contact->name.empty()) {
        shown = contact->name;
        detail = call.number;
      }
    }
  }
  // Only news changes the caller text: a program may have written its own
  // description there for this call.
  if (shown == call.shown && detail == call.detail) return;
  call.shown = std::move(shown);
  call.detail = std::move(detail);
  // Only the call already on screen is written here; Refresh writes a newly shown call itself.
  if (handle == Current() && handle == shownCall_) ShowCaller(call);
}

void PhoneApplication::ShowCaller(const Call& call) {
  windows_->SetText(callerName_, call.shown);
  if (callerText_ != callerName_) windows_->SetText(callerText_, call.detail);
}

CallHandle PhoneApplication::Current() const {
  CallHandle best = 0;
  int bestRank = 0;
  for (const auto& [handle, call] : calls_) {
    // Ringing outranks connected, which outranks any other live state, then disconnected; idle
    // ranks 0 and is never chosen. With one call connected and another offering, the offering call
    // is current.
    const int rank = IsRinging(call.state)                   ? 4
                     : call.state == CallState::Connected    ? 3
                     : !IsOver(call.state)                   ? 2
                     : call.state == CallState::Disconnected ? 1
                                                             : 0;
    // The comparison is strict, so among equal ranks the first in iteration order wins.
    if (rank > bestRank) {
      best = handle;
      bestRank = rank;
    }
  }
  return best;
}

void PhoneApplication::Refresh() {
  const CallHandle current = Current();
  bool anyConnected = false;
  for (const auto& [handle, call] : calls_) anyConnected |= call.state == CallState::Connected;
  // The timer runs while any call is connected, even when the current call is a ringing one.
  if (!anyConnected) windows_->KillTimer(dialog_, kCallTimerId);
  if (current == 0) {
    shownCall_ = 0;
    // With no call left, the dialog is hidden and shownCall_ is cleared, so the next call gets its
    // caller written afresh.
    if (windows_->IsVisible(dialog_)) windows_->Show(dialog_, wm::kHide);
    return;
  }
  const Call& call = calls_.at(current);
  windows_->SetText(state_, StateText(call.state));
  // Caller texts are rewritten only when the shown call changes, which keeps what a program wrote
  // for the same call.
  if (current != shownCall_) {
    shownCall_ = current;
    ShowCaller(call);
  }
  windows_->SetText(timer_, TimerText(call));
  // A hidden dialog is raised only for a live call; a call that has just ended updates the texts
  // without showing the dialog.
  if (!windows_->IsVisible(dialog_) && !IsOver(call.state)) {
    windows_->SetPosition(dialog_, InsertAfter::Top, {},
                          wm::kNoMove | wm::kNoSize | wm::kShowWindowFlag);
  }
  windows_->Invalidate(dialog_);
}

std::u16string PhoneApplication::TimerText(const Call& call) const {
  if (!call.connectedTick) return {};
  // Elapsed milliseconds since the first connect: 125400 ms gives "02:05".
  const uint32_t elapsedMs = device_.clock().TickCount() - *call.connectedTick;
  return Duration(elapsedMs / 1000);
}

bool PhoneApplication::OnKey(uint8_t vk, uint32_t flags) {
  if (vk != wm::kVkTalk && vk != wm::kVkEnd) return false;
  const bool up = (flags & wm::kKeyEventKeyUp) != 0;
  // A release is consumed exactly when its press was, so a press that was passed on is never
  // followed by a swallowed release.
  if (up) {
    // The release belongs to whoever had the press.
    const bool mine = (vk == wm::kVkTalk ? talkDown_ : endDown_);
    (vk == wm::kVkTalk ? talkDown_ : endDown_) = false;
    return mine;
  }
  if (!session_) return false;
  const CallHandle current = Current();
  // A disconnected current call counts as no call, so Talk then opens the history and End goes
  // home.
  const bool inCall = current != 0 && !IsOver(calls_.at(current).state);
  bool handled = false;
  if (vk == wm::kVkTalk) {
    // Talk during a connected call is not handled and passes on.
    if (inCall && IsRinging(calls_.at(current).state)) {
      session_->Answer(current);
      handled = true;
    } else if (!inCall) {
      ShowCallHistory();
      handled = true;
    }
    talkDown_ = handled;
  } else {
    if (inCall) {
      session_->Drop(current);
    } else {
      screen_.ShowHome();
    }
    handled = true;
    endDown_ = true;
  }
  return handled;
}

int64_t PhoneApplication::CallWindowProcedure(const Message& message) {
  switch (message.message) {
    case wm::kCommand:
      if (wm::LowWord(message.wParam) == kCallHistoryCommand) ShowCallHistory();
      return 0;
    case wm::kTimer:
      if (message.wParam == kCallTimerId) {
        const CallHandle current = Current();
        if (current != 0) windows_->SetText(timer_, TimerText(calls_.at(current)));
      }
      return 0;
    case wm::kClose:
      // Closing hides the dialog instead of destroying it, since its windows are reused for every
      // call.
      windows_->Show(message.window, wm::kHide);
      return 0;
    default:
      return windows_->DefaultProcedure(message);
  }
}

int64_t PhoneApplication::CallLogProcedure(const Message& message) {
  switch (message.message) {
    case wm::kCommand:
      if (wm::LowWord(message.wParam) == wm::kIdOk ||
          wm::LowWord(message.wParam) == wm::kIdCancel) {
        windows_->Show(message.window, wm::kHide);
      }
      return 0;
    case wm::kShowWindow:
      // A non-zero wParam means the window is being shown; hiding does not reload.
      if (message.wParam != 0) ReloadCallLog();
      return 0;
    case wm::kSize:
      if (callLogList_ != kNoWindow) {
        // lParam carries the new size, width in the low word and height in the high one:
        // 0x014000F0 gives 240 by 320.
        windows_->Move(callLogList_,
                       Rect::FromSize(0, 0, wm::LowWord(static_cast<uint64_t>(message.lParam)),
                                      wm::HighWord(static_cast<uint64_t>(message.lParam))),
                       true);
      }
      return 0;
    case wm::kClose:
      windows_->Show(message.window, wm::kHide);
      return 0;
    default:
      return windows_->DefaultProcedure(message);
  }
}

void PhoneApplication::ShowCallHistory() {
  if (callLog_ == kNoWindow) return;
  // Looking at the call history is seeing the missed calls.
  device_.registry().DeleteValue(Hive::CurrentUser, kPhoneStateKey, kMissedCallCountValue);
  screen_.shell().InitDialog(callLog_, kInitDialogDoneButton | kInitDialogSizeFullScreen);
  windows_->Show(callLog_, wm::kShow);
  windows_->SetForeground(callLog_);
  ReloadCallLog();
}

void PhoneApplication::ReloadCallLog() {
  if (!list_) return;
  list_->clear();
  const auto entries = ReadPhoneCallLog(device_.records(), device_.info().Os());
  for (const PhoneCallLogEntry& entry : entries) {
    list_->addItem(QString::fromStdU16String(CallLogRow(entry, device_.clock())));
  }
  // An empty log shows a single "No calls" row.
  if (entries.empty()) list_->addItem(QStringLiteral("No calls"));
}

}  // namespace orvane::device
