#include "display/incoming_call_window.h"

#include <algorithm>
#include <vector>

#include "base/log.h"
#include "base/text.h"
#include "display/display_log.h"
#include "display/phone_call_windows.h"
#include "display/skin_loader.h"
#include "firewall/ring_settings.h"
#include "resources/string_table.h"

namespace orvane {
namespace {

constexpr uint32_t kCallString = 40087;
// Before platform 5.0 top-most and above the start-up screen; from 5.0 on
// also a tool window that a tap does not activate.
constexpr uint32_t kExStyle4x = wm::kExStyleAboveStartup | wm::kExStyleTopMost;
constexpr uint32_t kExStyle5 = kExStyle4x | wm::kExStyleNoActivate | wm::kExStyleToolWindow;
constexpr uint32_t kLeftButtonPressed = 0x1;
constexpr uint32_t kInPlace = wm::kNoMove | wm::kNoSize;

bool NeedsPhoneWindows(int32_t permeate) {
  return permeate != 0 && permeate != kSkinSeeThroughPhoto;
}

}  // namespace

IncomingCallWindow::IncomingCallWindow(CallerDisplayContext context)
    : CallerWindow(std::move(context), u"", 0) {
  SetCloseOnTap(false);
}

IncomingCallWindow::~IncomingCallWindow() {
  WaitForPhotoLoad();
  Destroy();
}

bool IncomingCallWindow::Create(WindowHandle owner) {
  return CallerWindow::Create(owner, false);
}

void IncomingCallWindow::InitDialog() {
  if (PhoneCallWindows* phone = context().phoneWindows) phone->Find();
  windows()->SetExStyle(handle(), context().skins.Platform5OrLater() ? kExStyle5 : kExStyle4x);
  BindSkin(std::u16string_view());
}

// --- The call road's requests

void IncomingCallWindow::ShowIncomingCall(std::u16string_view skin, std::u16string_view description,
                                          std::u16string_view name, std::u16string_view photo,
                                          int32_t pictureId) {
  ShownCaller caller{std::u16string(skin), std::u16string(description), std::u16string(name),
                     std::u16string(photo), pictureId};
  LogDebug(kDisplayLog, "caller window: " + ToUtf8(caller.name) + " | " +
                            ToUtf8(caller.description) + " (skin \"" + ToUtf8(caller.skin) + "\")");
  {
    std::lock_guard lock(requestMutex_);
    showing_ = caller;
    last_ = caller;
    pending_.push_back(std::move(caller));
  }
  const WindowHandle window = handle();
  if (window == kNoWindow || !windows()->Post(window, kShowCallMessage, 0, 0)) {
    LogDebug(kDisplayLog, "the incoming-call window does not exist: the caller is not shown");
    std::lock_guard lock(requestMutex_);
    pending_.clear();
  }
}

void IncomingCallWindow::HideIncomingCall() {
  {
    std::lock_guard lock(requestMutex_);
    showing_.reset();
  }
  const WindowHandle window = handle();
  if (window != kNoWindow) windows()->Post(window, kHideCallMessage, 0, 0);
}

std::optional<ShownCaller> IncomingCallWindow::Showing() const {
  std::lock_guard lock(requestMutex_);
  return showing_;
}

std::optional<ShownCaller> IncomingCallWindow::LastShown() const {
  std::lock_guard lock(requestMutex_);
  return last_;
}

// --- The window procedure

int64_t IncomingCallWindow::HandleMessage(const Message& message) {
  switch (message.message) {
    case kShowCallMessage: {
      std::optional<ShownCaller> caller;
      {
        std::lock_guard lock(requestMutex_);
        if (!pending_.empty()) {
          caller = std::move(pending_.front());
          pending_.pop_front();
        }
      }
      if (caller) ShowCall(*caller);
      return 0;
    }
    case kHideCallMessage:
      HideCall();
      return 0;
    case wm::kTimer:
      if (message.wParam == kPlacementTimer) OnPlacementTick();
      if (message.wParam == kPhoneWaitTimer) OnPhoneWaitTick();
      return 0;
    case wm::kLButtonDown:
      if (message.wParam & kLeftButtonPressed) OnTap(PointOf(message.lParam));
      return 0;
    case wm::kKeyDownMessage:
      return 0;
    case wm::kSettingChange:
      return 0;  // handled: nothing of the window depends on it
  }
  return CallerWindow::HandleMessage(message);
}

// --- Showing

void IncomingCallWindow::ChangeCallSkin(std::u16string_view skinValue) {
  if (skin()) SelectSkin(*skin(), skinValue, true, true);
}

void IncomingCallWindow::ShowCall(const ShownCaller& caller) {
  if (!skin()) return;
  // A call that rings while the last one still shows replaces it.
  if (waitStart_) {
    windows()->KillTimer(handle(), kPhoneWaitTimer);
    waitStart_.reset();
  }
  ChangeCallSkin(caller.skin);
  call_ = caller;
  shown_ = true;
  SetTexts(caller.description, caller.name, std::nullopt);
  ReleasePhoto();
  if (!NeedsPhoneWindows(skin()->permeate)) {
    ShowOwnWindow();
    return;
  }
  PhoneCallWindows* phone = context().phoneWindows;
  for (int search = 0; phone && phone->Found().empty() && search < kPhoneWindowSearches; ++search) {
    phone->Find();
  }
  if (!phone || phone->Found().empty()) {
    LogDebug(kDisplayLog, "no call window of the phone application: the skin " +
                              ToUtf8(caller.skin) + " cannot show " + ToUtf8(caller.name));
    return;
  }
  waitStart_ = std::chrono::steady_clock::now();
  windows()->SetTimer(handle(), kPhoneWaitTimer, kPhoneWaitPeriodMs);
  OnPhoneWaitTick();
}

void IncomingCallWindow::OnPhoneWaitTick() {
  if (!waitStart_) {
    windows()->KillTimer(handle(), kPhoneWaitTimer);
    return;
  }
  const std::vector<WindowHandle> found = context().phoneWindows->Found();
  WindowHandle visible = kNoWindow;
  for (WindowHandle window : found) {
    if (windows()->IsVisible(window)) {
      visible = window;
      break;
    }
  }
  const auto waited = std::chrono::steady_clock::now() - *waitStart_;
  WindowHandle reference = kNoWindow;
  if (visible != kNoWindow) {
    // An older phone application draws its call screen a while after
    // showing it: the overlay's copy of the screen waits for that.
    if (context().skins.Platform5OrLater() || waited >= kPhoneDrawWait4x) reference = visible;
  } else if (waited >= kPhoneWaitLimit) {
    LogDebug(kDisplayLog, "the phone's call window did not come up: placing over the first one");
    reference = found.front();
  }
  if (reference == kNoWindow) return;
  windows()->KillTimer(handle(), kPhoneWaitTimer);
  waitStart_.reset();
  PlaceOverPhone(reference);
}

void IncomingCallWindow::PlaceOverPhone(WindowHandle reference) {
  PhoneCallWindows& phone = *context().phoneWindows;
  const std::optional<Rect> saved = phone.SavedRect(reference);
  Skin& skin = *this->skin();
  if (skin.HasFlag(kSkinFullScreen) || skin.HasFlag(kSkinHidePhoneWindows)) {
    if (saved) {
      visibleBeforeHiding_.clear();
      for (WindowHandle window : phone.Found()) {
        if (windows()->IsVisible(window)) visibleBeforeHiding_.push_back(window);
        windows()->Move(window, Rect::FromSize(-10, -10, saved->Width(), 1), true);
      }
    }
  } else if (skin.HasFlag(kSkinOverlay)) {
    if (!context().skins.Platform5OrLater()) {
      PlaceOverlay();
    } else {
      WriteIntoPhoneText();
      return;  // the phone's own call screen shows the description
    }
  }
  ShowOwnWindow();
}

void IncomingCallWindow::WriteIntoPhoneText() {
  const std::vector<WindowHandle> found = context().phoneWindows->Found();
  if (phoneText_ == kNoWindow || !windows()->IsWindow(phoneText_)) {
    phoneText_ = kNoWindow;
    WindowHandle child = found.front();
    for (int level = 0; level < 3 && child != kNoWindow; ++level) {
      child = windows()->GetWindow(child, WindowRelation::Child);
    }
    for (; child != kNoWindow; child = windows()->GetWindow(child, WindowRelation::Next)) {
      if (windows()->ClassName(child) == kPhoneTextClass) {
        phoneText_ = child;
        break;
      }
    }
  }
  windows()->SetText(phoneText_ != kNoWindow ? phoneText_ : found.front(), call_.description);
}

void IncomingCallWindow::ShowOwnWindow() {
  Skin& skin = *this->skin();
  const bool overlay = skin.HasFlag(kSkinOverlay);
  // An overlay on a platform from 5.0 on wrote into the phone's screen.
  if (overlay && context().skins.Platform5OrLater()) return;
  if (skin.showPhoto != 0) {
    CallPhotoSearch search;
    search.photoName = call_.name;
    search.pictureId = call_.pictureId;
    search.customPhotoPath = call_.photo;
    StartPhotoLoad(search);
  }
  windows()->SetPosition(handle(), InsertAfter::TopMost, {}, kInPlace | wm::kShowWindowFlag);
  if (overlay) return;
  // The first placement at once rather than a timer period later: the
  // window is in its place when it is first painted.
  if (!OnPlacementTick()) windows()->SetTimer(handle(), kPlacementTimer, kPlacementPeriodMs);
}

bool IncomingCallWindow::OnPlacementTick() {
  Skin& skin = *this->skin();
  windows()->SetPosition(handle(), InsertAfter::TopMost, {}, kInPlace | wm::kShowWindowFlag);
  if (skin.HasFlag(kSkinFullScreen)) {
    windows()->SetForeground(handle());
    if (CoversTaskBar()) ShowTaskBar(false);
  }
  // A full-screen skin asks again until the shell agrees.
  if (!ApplyScreenMode(skin)) return false;
  windows()->KillTimer(handle(), kPlacementTimer);
  return true;
}

// --- Hiding

void IncomingCallWindow::HideCall() {
  if (!shown_) return;
  shown_ = false;
  // Hidden while it or the phone's call screen is in front, the window
  // hands the front to the phone's call screen, not to whatever lies below
  // (putting the call screen back in place hides it for a moment).
  PhoneCallWindows* phone = context().phoneWindows;
  const WindowHandle front = windows()->Foreground();
  const std::vector<WindowHandle> callScreen = phone ? phone->Found() : std::vector<WindowHandle>{};
  const bool wasForeground = front == handle() || std::find(callScreen.begin(), callScreen.end(),
                                                            front) != callScreen.end();
  windows()->KillTimer(handle(), kPlacementTimer);
  windows()->KillTimer(handle(), kPhoneWaitTimer);
  waitStart_.reset();
  Skin& skin = *this->skin();
  // A full-screen request is given back while the window can still give it:
  // the shell would otherwise keep the bars hidden for it.
  if (skin.HasFlag(kSkinFullScreen) && context().skins.shell) {
    context().skins.shell->FullScreen(
        handle(), kFullScreenShowTaskBar | kFullScreenShowSipButton | kFullScreenShowStartIcon);
  }
  windows()->SetPosition(handle(), InsertAfter::Bottom, {},
                         kInPlace | wm::kNoActivate | wm::kHideWindowFlag);
  ReleasePhoto();
  RemoveGifView();
  skin.background.reset();  // made again at the next display
  skin.Touch();
  if (skin.HasFlag(kSkinOverlay)) {
    if (phoneText_ != kNoWindow) {
      windows()->SetText(phoneText_, LoadString(kCallString));
    } else if (context().skins.Platform5OrLater() && phone && !phone->Found().empty()) {
      windows()->SetText(phone->Found().front(), u"");
    }
  } else if (skin.HasFlag(kSkinFullScreen) || skin.HasFlag(kSkinHidePhoneWindows)) {
    if (const std::optional<Rect> saved = phone ? phone->SavedRect() : std::nullopt) {
      for (WindowHandle window : phone->Found()) {
        windows()->Show(window, wm::kHide);
        windows()->Move(window, *saved, true);
      }
      // The call goes on in the phone application: its screen comes back.
      for (WindowHandle window : visibleBeforeHiding_) {
        windows()->SetPosition(window, InsertAfter::Top, {},
                               kInPlace | wm::kNoActivate | wm::kShowWindowFlag);
      }
      visibleBeforeHiding_.clear();
    }
    if (CoversTaskBar()) ShowTaskBar(true);
  }
  if (wasForeground && phone) {
    for (WindowHandle window : phone->Found()) {
      if (windows()->IsVisible(window)) {
        windows()->SetForeground(window);
        break;
      }
    }
  }
}

// --- Buttons

void IncomingCallWindow::OnTap(Point at) {
  const Skin* skin = this->skin();
  if (!skin) return;
  for (int button = 1; button <= kSkinButtons; ++button) {
    if (!skin->HasButton(button) || !skin->ToDevice(skin->buttonRects[button - 1]).Contains(at)) {
      continue;
    }
    switch (button) {
      case 1:
        HideCall();
        PressKey(wm::kVkTalk);
        break;
      case 2:
        HideCall();
        PressKey(wm::kVkEnd);
        break;
      default:
        SilenceRing();
        break;
    }
    return;
  }
}

void IncomingCallWindow::SilenceRing() {
  // The call rings on silently; the ring settings it changed come back
  // after the call, as every change made for a call does.
  if (Registry* registry = context().skins.registry) {
    ApplyRingSetting(*registry, std::nullopt, kScriptSilent, false, kRingToneKey);
  }
}

void IncomingCallWindow::PressKey(uint8_t virtualKey) {
  windows()->KeyEvent(virtualKey, kButtonKeyDownFlags);
  windows()->KeyEvent(virtualKey, kButtonKeyUpFlags);
}

// --- The task bar

bool IncomingCallWindow::CoversTaskBar() const {
  return skin() && skin()->dialogTop < kTaskBarLayoutHeight;
}

void IncomingCallWindow::ShowTaskBar(bool show) {
  const WindowHandle bar = windows()->FindWindow(kTaskBarWindowClass, std::nullopt);
  if (bar != kNoWindow) windows()->Show(bar, show ? wm::kShowNoActivate : wm::kHide);
}

}  // namespace orvane
