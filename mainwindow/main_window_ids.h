// The main window's message, command and timer numbers. Other programs and
// threads post these numbers, so they never change.
#pragma once

#include <cstdint>

#include "platform/sound.h"
#include "platform/window_messages.h"
#include "update/update_phone.h"

namespace orvane {

// --- Messages (wm::kUser + n)
inline constexpr uint32_t kExitSuppressMessage = 1023;
// wParam: the view code of a second start (0 main window, 1 call history,
// 2 contacts, 3 last call).
inline constexpr uint32_t kShowViewMessage = 1035;
inline constexpr uint32_t kProfileEditorMessage = 1124;
inline constexpr uint32_t kRefillRuleListMessage = 1125;
inline constexpr uint32_t kCallHistoryClosedMessage = 1126;
inline constexpr uint32_t kContactsViewClosedMessage = 1127;
inline constexpr uint32_t kFakeCallEndedMessage = 1129;
inline constexpr uint32_t kTabSelectMessage = 1224;
inline constexpr uint32_t kTrayMessage = 1274;
inline constexpr uint32_t kFakeCallFireMessage = 1323;
// kUpdateReadyMessage (2024) comes from the update program (update/update_phone.h).

// Messages of the program's own threads to its main window (never sent by
// another program): the call road hands its window work to the UI thread.
inline constexpr uint32_t kCallRoadMessage = wm::kUser + 700;
enum class CallRoadRequest : uint64_t {
  StartInCallAlertsIncoming = 1,
  StartInCallAlertsOutgoing = 2,
  StopMinuteAlert = 3,
  HideIncomingCall = 4,
  StartPostCallTimer = 5,
  ShowRejectedTrayIcon = 6,
  SwitchDisplayOff = 7,
  AddMissedCallReminder = 8,
  OpenMissedCallHistory = 9,
  RefreshHistory = 10,
  ApplyScheduleChange = 11,
  ModeChanged = 12,
  CheckCallLogRecord = 13,  // lParam: the record
  LoadFinished = 14,
  SkinsListed = 15,
  ApplyStoredUnavailableMode = 16,  // lParam: the mode stored at start
};

// --- Commands (wm::kCommand, low word of wParam)
inline constexpr uint32_t kCmdOk = 1;
inline constexpr uint32_t kCmdExit = 40006;
inline constexpr uint32_t kCmdAbout = 40008;
inline constexpr uint32_t kCmdMinimise = 40046;
inline constexpr uint32_t kCmdSettings = 40048;
inline constexpr uint32_t kCmdCallHistory = 40183;
inline constexpr uint32_t kCmdAddRule = 40201;
inline constexpr uint32_t kCmdEditRule = 40343;
inline constexpr uint32_t kCmdAddGroupRule = 40345;
inline constexpr uint32_t kCmdDeleteRule = 40349;
inline constexpr uint32_t kCmdEditAction = 40362;
inline constexpr uint32_t kCmdDescription = 40374;
inline constexpr uint32_t kCmdRuleUp = 40378;
inline constexpr uint32_t kCmdRuleDown = 40380;
inline constexpr uint32_t kCmdSignals = 40383;
inline constexpr uint32_t kCmdImportCategories = 40384;
inline constexpr uint32_t kCmdDeleteAllGroups = 40395;
inline constexpr uint32_t kCmdEditBlacklist = 40403;
inline constexpr uint32_t kCmdContacts = 40418;
inline constexpr uint32_t kCmdSaveAs = 40426;
inline constexpr uint32_t kCmdManageProfiles = 40427;
inline constexpr uint32_t kCmdDefaultProfile = 40429;
inline constexpr uint32_t kCmdExpand = 40438;
inline constexpr uint32_t kCmdModeNormal = 40472;
inline constexpr uint32_t kCmdModeRejectAll = 40473;
inline constexpr uint32_t kCmdModeAllSilent = 40474;
inline constexpr uint32_t kCmdSetPassword = 40475;
inline constexpr uint32_t kCmdModeSuperFlight = 40484;
inline constexpr uint32_t kCmdFakeCall = 40486;
inline constexpr uint32_t kCmdAddGroup = 40488;
inline constexpr uint32_t kCmdSchedule = 40492;
inline constexpr uint32_t kCmdModeFlight = 40498;
inline constexpr uint32_t kCmdUnavailabilitySettings = 40499;
inline constexpr uint32_t kCmdUnavailableBusy = 40500;
inline constexpr uint32_t kCmdUnavailableNotExist = 40501;
inline constexpr uint32_t kCmdUnavailableSwitchedOff = 40502;
inline constexpr uint32_t kCmdLastCall = 40506;
// Profile items: kCmdFirstProfile + i for the i-th file of "profiles\".
inline constexpr uint32_t kCmdFirstProfile = 50000;
inline constexpr uint32_t kMaxProfileItems = 200;

// The main window's control: the icon grid.
inline constexpr uint16_t kTabViewControl = 1000;

// Icons of the main screen's strip are this wide (twice in "@2x" strips).
inline constexpr int kTabIconWidth = 48;

// --- Timers
inline constexpr uint32_t kMinuteAlertTimer = 1;
inline constexpr uint32_t kCallLogTimer = 2;
inline constexpr uint32_t kFakeCallVibrateTimer = 3;
inline constexpr uint32_t kPostCallTimer = 4;

}  // namespace orvane
