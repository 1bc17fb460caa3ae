// The main program's half of the update: it carries the update program
// (resource "EXE" 219) and writes it to "Freshgate.exe" in the program
// folder when it is needed; after each desktop synchronisation a check run
// ("ork -Ringlyn") stages new files; at the next start the user is asked,
// and an install run ("-Ringlyn") puts them in place.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/platform.h"

namespace orvane {

inline constexpr char16_t kUpdateProgramFile[] = u"Freshgate.exe";
// The named event a synchronisation end sets.
inline constexpr char16_t kSyncEndTriggerName[] = u"ConnectEvent_Trigger_Ringlyn";
// String resources: the check run's command line ("ork -Ringlyn"), the
// install question, its caption, the new-version notice.
inline constexpr uint32_t kCheckCommandLineString = 40572;
inline constexpr uint32_t kInstallQuestionString = 40573;
inline constexpr uint32_t kWarningCaptionString = 40300;
inline constexpr uint32_t kNewVersionNoticeString = 40574;
inline constexpr char16_t kInstallCommandLine[] = u"-Ringlyn";

// Writes the update program's bytes to the path (replacing the file as a
// whole). False when there are none or the file cannot be written.
bool WriteEmbeddedUpdateProgram(FileSystem& files, std::u16string_view path,
                                std::span<const uint8_t> program);

// The check cycle's pauses (host time).
struct UpdateCycleWaits {
  int32_t afterSyncMs = 5'000;      // before a check run starts
  int32_t afterFailureMs = 10'000;  // when the update program cannot be written or started
  int32_t afterCheckMs = 5'000;     // after a run that staged nothing
};

class UpdateLauncher {
 public:
  // updateProgram: the bytes of resource "EXE" 219 (empty when the program
  // carries none).
  UpdateLauncher(const Platform& platform, std::u16string programFolder,
                 std::span<const uint8_t> updateProgram, UpdateCycleWaits waits = {});

  // The start-up worker's update steps: registers the synchronisation-end
  // trigger, and after each synchronisation runs a check (unless autoUpdate()
  // is false by then) until one has staged new files. Returns then, or when
  // the trigger cannot be registered, or as soon as stop is set (a check run
  // in progress goes on by itself). registered() is called once the trigger
  // is registered first (or could not be).
  void RunCheckCycle(const std::function<bool()>& autoUpdate, Event& stop,
                     const std::function<void()>& registered = {});

  // The load worker's first step: when new files are staged, asks the user
  // (a message box owned by the window); OK starts the install run, anything
  // else deletes the marker. A box that closes because the program is
  // ending (stopping() true) is no answer: the marker stays. True when the
  // install run was started.
  bool RunInstallPrompt(WindowHandle owner, const std::function<bool()>& stopping);

  std::u16string UpdateProgramPath() const { return folder_ + kUpdateProgramFile; }
  std::u16string MarkerPath() const;

 private:
  // Waits; false when stop was set meanwhile.
  bool Pause(Event& stop, int32_t ms);
  // Writes and runs the update program for a check, waiting for it; false
  // when it could not be written or started.
  bool RunCheck(Event& stop, bool* stopped);

  Platform platform_;
  std::u16string folder_;
  std::span<const uint8_t> program_;
  UpdateCycleWaits waits_;
};

}  // namespace orvane
