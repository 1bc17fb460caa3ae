// The incoming-call window: the caller window a ringing call shows, made
// once at start-up and shown and hidden per call. Depending on its skin it
// lies on its own at the skin's place (layout flags 0 or 0x10), pushes the
// phone application's call windows out of sight (0x04, 0x08), lies over
// them as a see-through overlay (0x01, before platform 5.0) or writes the
// description into their caller text "MS_PHONE_TEXT" (0x01, from 5.0 on).
// Its buttons press the phone's Talk (button 1) and End (button 2) keys;
// button 3 silences the call's ring.
//
// Threads: the call road shows and hides it from the telephony and radio
// threads (CallerDisplay); those calls only post to the window, which does
// the work on the UI thread, in the order they came. Waiting for the phone
// application's call window to come up is a 10 ms timer of the window, so
// neither the UI thread nor the telephony thread blocks on it.
#pragma once

#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "display/caller_window.h"
#include "telephony/call_actions.h"

namespace orvane {

// What the call road asked the window to show for a call.
struct ShownCaller {
  // "" default, "|" standard, "*" random or a skin file's path.
  std::u16string skin;
  std::u16string description;
  // The caller's display name (or "unknown"): the number text and the
  // name the photo files are named after.
  std::u16string name;
  // The rule's own photo, or empty.
  std::u16string photo;
  int32_t pictureId = 0;
  friend bool operator==(const ShownCaller&, const ShownCaller&) = default;
};

// Messages of the window to itself (posted by the call road's threads).
inline constexpr uint32_t kShowCallMessage = wm::kUser + 23;
inline constexpr uint32_t kHideCallMessage = wm::kUser + 24;
// Timer 1 places and shows a window of its own; timer 2 waits for the
// phone application's call window.
inline constexpr uint32_t kPlacementTimer = 1;
inline constexpr uint32_t kPlacementPeriodMs = 50;
inline constexpr uint32_t kPhoneWaitTimer = 2;
inline constexpr uint32_t kPhoneWaitPeriodMs = 10;
// How long the phone's call window is waited for, and before platform 5.0
// how long after the wait began it is given to draw its screen.
inline constexpr std::chrono::milliseconds kPhoneWaitLimit{2000};
inline constexpr std::chrono::milliseconds kPhoneDrawWait4x{3000};
inline constexpr int kPhoneWindowSearches = 3;
// The phone's caller text control (from platform 5.0 on) and task bar.
inline constexpr char16_t kPhoneTextClass[] = u"MS_PHONE_TEXT";
inline constexpr char16_t kTaskBarWindowClass[] = u"HHTaskBar";
// Windows reaching above this line of the screen (layout pixels) lie over
// the task bar, which a full-screen skin then hides itself.
inline constexpr int32_t kTaskBarLayoutHeight = 26;
// Virtual-key event flags of a button's key press: silent, then silent
// key-up.
inline constexpr uint32_t kButtonKeyDownFlags = wm::kKeyEventSilent;
inline constexpr uint32_t kButtonKeyUpFlags = wm::kKeyEventSilent | wm::kKeyEventKeyUp;

class IncomingCallWindow : public CallerWindow, public CallerDisplay {
 public:
  // No skin yet: the first display chooses it. Close on tap is off.
  explicit IncomingCallWindow(CallerDisplayContext context);
  ~IncomingCallWindow() override;

  // Makes the window, hidden, owned by owner. UI thread.
  bool Create(WindowHandle owner);

  // --- CallerDisplay: any thread; the window acts on the UI thread.
  void ShowIncomingCall(std::u16string_view skin, std::u16string_view description,
                        std::u16string_view name, std::u16string_view photo,
                        int32_t pictureId) override;
  void HideIncomingCall() override;

  // What shows now (asked for and not yet hidden); nullopt when nothing
  // does. Any thread.
  std::optional<ShownCaller> Showing() const;
  // The last caller asked for, even after it was hidden.
  std::optional<ShownCaller> LastShown() const;

  // --- The steps themselves, on the UI thread.

  // Chooses the skin of the call (shaped, for a popup).
  void ChangeCallSkin(std::u16string_view skinValue);
  // Fills the window for the call and shows it as its skin says (see the
  // file comment). A skin that needs the phone's call window, when none can
  // be found, shows nothing.
  void ShowCall(const ShownCaller& caller);
  // Hides the window and gives the phone application's call windows back
  // what the call took from them. A second hide does nothing.
  void HideCall();

  // Whether the window waits for the phone's call window to come up.
  bool waitingForPhone() const { return waitStart_.has_value(); }
  // The phone's caller text control, once found (platform 5.0 on).
  WindowHandle phoneText() const { return phoneText_; }

  int64_t HandleMessage(const Message& message) override;

 protected:
  void InitDialog() override;

 private:
  void OnPhoneWaitTick();
  // Steps 3 to 5 of a display once the reference call window is known.
  void PlaceOverPhone(WindowHandle reference);
  void ShowOwnWindow();
  // Timer 1: shows and places the window; true once the shell agreed.
  bool OnPlacementTick();
  void OnTap(Point at);
  void PressKey(uint8_t virtualKey);
  // Button 3: this call's ring goes silent.
  void SilenceRing();
  void WriteIntoPhoneText();
  void ShowTaskBar(bool show);
  // Whether the skin's window reaches above the task bar's lower edge.
  bool CoversTaskBar() const;

  mutable std::mutex requestMutex_;
  // Asked for and not yet taken up by the UI thread, in order.
  std::deque<ShownCaller> pending_;
  std::optional<ShownCaller> showing_;
  std::optional<ShownCaller> last_;

  // UI thread.
  ShownCaller call_;
  bool shown_ = false;  // between ShowCall() and HideCall()
  std::optional<std::chrono::steady_clock::time_point> waitStart_;
  WindowHandle phoneText_ = kNoWindow;
  std::vector<WindowHandle> visibleBeforeHiding_;
};

}  // namespace orvane
