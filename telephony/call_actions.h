// CallActions: what the firewall does with a call once the caller's number
// is known. It classifies the number with the rule store and runs the
// matched rule's action slots in their fixed order (a phone action first:
// hang up, answer, or answer and hang up; otherwise ring volume, ring type,
// caller window, SMS reply), on the telephony path and on the radio path,
// which share the call-handled flag so that a call is acted on once. It also
// checks new records of the phone's call log against the rules (slot 7
// deletes them) and sets the unavailable mode: what a rejected caller hears.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "callerid/area_database.h"
#include "calllog/call_log_access.h"
#include "firewall/number_voice.h"
#include "firewall/rule_store.h"
#include "firewall/sms_sender.h"
#include "firewall/sound_file_scan.h"
#include "platform/platform.h"
#include "profiles/call_mode.h"
#include "profiles/schedule_actions.h"
#include "settings/app_settings.h"
#include "telephony/call_tracking.h"
#include "telephony/radio_interface.h"

namespace orvane {

class LineMonitor;

// The caller window, as the display action sees it.
class CallerDisplay {
 public:
  virtual ~CallerDisplay() = default;
  // Shows the ringing call: the skin of slot 2 ("" default, "|" standard
  // picture, "*" random, or a skin file), the caller's display name, the
  // description lines, the photo of slot 6 (empty for none) and the
  // contact's own picture id (0 for none).
  virtual void ShowIncomingCall(std::u16string_view skin, std::u16string_view description,
                                std::u16string_view name, std::u16string_view photo,
                                int32_t pictureId) = 0;
  virtual void HideIncomingCall() = 0;
};

// What the main window does for the actions.
class CallActionsHost {
 public:
  virtual ~CallActionsHost() = default;
  // Shows the rejected-call picture as the tray icon.
  virtual void ShowRejectedTrayIcon() = 0;
  virtual void StartPostCallTimer() = 0;
  virtual void RefreshHistoryWindow() = 0;
};

// The number voice, loaded and freed by the main window while calls read it.
class SharedNumberVoice {
 public:
  void Set(std::shared_ptr<const NumberVoice> voice) {
    std::lock_guard lock(mutex_);
    voice_ = std::move(voice);
  }
  std::shared_ptr<const NumberVoice> Get() const {
    std::lock_guard lock(mutex_);
    return voice_;
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const NumberVoice> voice_;
};

struct CallActionsContext {
  Platform platform;
  AppSettings* settings = nullptr;
  RuleStore* rules = nullptr;
  CallTracking* tracking = nullptr;
  LineMonitor* line = nullptr;            // telephony path's drop, silence
  TelephonySession* telephony = nullptr;  // answer
  RadioInterface* radio = nullptr;        // may be null: no radio layer
  SmsSender* sms = nullptr;               // may be null: no SMS service
  CallerDisplay* display = nullptr;       // may be null
  AreaDatabase* areas = nullptr;
  ContactDirectory* contacts = nullptr;
  CallLogAccess* callLog = nullptr;
  const RingSoundList* ringSounds = nullptr;
  const SharedNumberVoice* voice = nullptr;
  CallActionsHost* host = nullptr;
};

class CallActions {
 public:
  explicit CallActions(CallActionsContext context) : c_(std::move(context)) {}

  // The telephony path: the caller's number of an offered call arrived.
  void HandleCallerNumber(std::u16string_view number, CallHandle call);
  // The contacts have loaded: a ringing caller who was classified without
  // them is classified again, and acted on when a rule now applies.
  void ClassifyPendingCaller();
  // Runs one slot of the current match for the call (0, 2, 3, 5 and 9 act).
  void RunActionSlot(int index, CallHandle call);
  // The radio path: a caller's number reported by the radio.
  void HandleRadioCaller(std::u16string_view number, CallMode mode);
  // A record of the phone's call log was created or changed.
  void CheckCallLogRecord(RecordId record);
  // Applies an unavailable mode (busy, does not exist, switched off) and
  // stores it; false without a radio interface (nothing changes).
  bool SetUnavailableMode(UnavailableMode mode);

  // A copy of the match of the last call.
  CallMatch LastMatch() const;

  // The description lines of the caller window for a match.
  std::u16string BuildDescription(const CallMatch& match, bool standardSkinOnPlatform5) const;

 private:
  void RunSlotOnMatch(int index, CallHandle call, const CallMatch& match);
  void AnswerThenHangUp(CallHandle call);
  void QueueReply(const CallMatch& match);
  // Adds the call to the program's own history (missed unless kind says);
  // its record, 0 when it was not written.
  RecordId AddMissedEntry(std::u16string_view number, std::u16string_view name,
                          const DecidingRule& rule, int kind = kCallMissed);
  std::u16string LookupContactName(std::u16string_view number);
  void SilenceRing();

  CallActionsContext c_;
  struct PendingCaller {
    std::u16string number;  // as received
    CallHandle call = 0;
    RecordId historyEntry = 0;
    DecidingRule rule;
  };
  mutable std::mutex matchMutex_;
  CallMatch match_;
  std::optional<PendingCaller> pending_;  // guarded by matchMutex_
};

// The history's reason text for the rule that decided.
std::u16string HistoryReason(const DecidingRule& rule);

}  // namespace orvane
