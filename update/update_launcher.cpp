/*
 * Carries the update program's bytes and writes them to disk whenever a run needs them. The check
 * cycle waits on a named event that a synchronisation end sets, removes that registration after
 * each firing, starts a check run, and registers again, until a run leaves the finish marker
 * behind, the trigger cannot be registered, or stop is set. At start-up, RunInstallPrompt turns an
 * existing marker into a question to the user, and an OK into an install run.
 */
#include "update/update_launcher.h"

#include "base/log.h"
#include "base/text.h"
#include "resources/string_table.h"
#include "update/update_names.h"

namespace orvane {
namespace {

// How often a wait for the check run looks whether the program is ending.
constexpr int32_t kCheckRunPollMs = 100;

}  // namespace

bool WriteEmbeddedUpdateProgram(FileSystem& files, std::u16string_view path,
                                std::span<const uint8_t> program) {
  // An empty span means the program carries no update program, so nothing is written.
  if (program.empty()) {
    LogDebug(kUpdateDebugLog, "the program carries no update program");
    return false;
  }
  return WriteFileAtomically(files, path, program.data(), program.size());
}

UpdateLauncher::UpdateLauncher(const Platform& platform, std::u16string programFolder,
                               std::span<const uint8_t> updateProgram, UpdateCycleWaits waits)
    : platform_(platform),
      folder_(std::move(programFolder)),
      program_(updateProgram),
      waits_(waits) {}

std::u16string UpdateLauncher::MarkerPath() const {
  return folder_ + kFinishMarker;
}

bool UpdateLauncher::Pause(Event& stop, int32_t ms) {
  // WaitFor gives 0 when stop is set within ms; any other result counts as the whole pause having
  // passed.
  return platform_.events->WaitFor(stop, ms) != 0;
}

bool UpdateLauncher::RunCheck(Event& stop, bool* stopped) {
  const std::u16string path = UpdateProgramPath();
  // The file is written again before every check, so each run starts from the bytes this program
  // carries.
  if (!WriteEmbeddedUpdateProgram(*platform_.files, path, program_)) {
    LogDebug(kUpdateDebugLog, "cannot write " + ToUtf8(path));
    return false;
  }
  // A platform without processes is treated like a start that failed.
  std::unique_ptr<Process> run =
      platform_.processes ? platform_.processes->Start(path, LoadString(kCheckCommandLineString))
                          : nullptr;
  if (!run) {
    LogDebug(kUpdateDebugLog, "cannot start the update program for a check");
    return false;
  }
  // Without a limit, but not past the program's end: the run then goes on alone.
  while (!run->Wait(kCheckRunPollMs)) {
    // Polling with a zero wait lets stop end the wait within about 100 ms; the check run is then
    // left running and reported as started, with *stopped set.
    if (platform_.events->WaitFor(stop, 0) == 0) {
      *stopped = true;
      return true;
    }
  }
  return true;
}

void UpdateLauncher::RunCheckCycle(const std::function<bool()>& autoUpdate, Event& stop,
                                   const std::function<void()>& registered) {
  const auto tell = [&registered] {
    if (registered) registered();
  };
  // registered() is still called here, so a caller that waits for it is not left waiting when no
  // cycle can run.
  if (!platform_.notifications || !platform_.events) return tell();
  const std::u16string target = NamedEventTarget(kSyncEndTriggerName);
  ClearNotifications(*platform_.notifications, target);
  const std::shared_ptr<Event> trigger =
      platform_.events->CreateEvent(kSyncEndTriggerName, false, false);
  if (!trigger) return tell();
  // A registration of 0 means it failed. tell() runs after this first attempt whether or not it
  // succeeded.
  uint32_t registration = platform_.notifications->AddEventTrigger(target, SystemEvent::SyncEnd);
  tell();
  while (registration != 0) {
    Event* events[] = {trigger.get(), &stop};
    // Index 0 is the trigger; stop or any other result ends the cycle.
    if (platform_.events->WaitForAny(events, kWaitForever) != 0) return;
    platform_.notifications->Remove(registration);
    // autoUpdate() is asked after each synchronisation, so turning it off takes effect at the next
    // one.
    if (!autoUpdate()) return;
    if (!Pause(stop, waits_.afterSyncMs)) return;
    bool stopped = false;
    // A failed write or start pauses longer and then waits for another synchronisation; a stop
    // during the run ends the cycle; a marker means new files are staged, so no further check is
    // needed.
    if (!RunCheck(stop, &stopped)) {
      if (!Pause(stop, waits_.afterFailureMs)) return;
    } else if (stopped) {
      return;
    } else if (platform_.files->FileExists(MarkerPath())) {
      LogDebug(kUpdateDebugLog, "new files are staged: no more checks in this run of the program");
      return;
    } else if (!Pause(stop, waits_.afterCheckMs)) {
      return;
    }
    registration = platform_.notifications->AddEventTrigger(target, SystemEvent::SyncEnd);
  }
  // Reached only when a registration returned 0.
  LogDebug(kUpdateDebugLog, "the synchronisation-end trigger cannot be registered");
}

bool UpdateLauncher::RunInstallPrompt(WindowHandle owner, const std::function<bool()>& stopping) {
  if (!platform_.files->FileExists(MarkerPath())) return false;
  // Without a shell UI the answer is 0, which counts as no answer, so the marker is kept.
  const int answer = platform_.shellUi ? platform_.shellUi->MessageBox(
                                             owner, LoadString(kInstallQuestionString),
                                             LoadString(kWarningCaptionString),
                                             kMessageBoxOkCancel | kMessageBoxIconWarning)
                                       : 0;
  // stopping() is checked after the box closes, because a box closed by the program ending returns
  // an answer that must not delete the marker.
  if (answer == 0 || stopping()) {
    LogDebug(kUpdateDebugLog, "no answer: the staged files wait for the next start");
    return false;
  }
  // Any answer but OK deletes the marker, so the user is not asked again until a check stages
  // files again.
  if (answer != kAnswerOk) {
    platform_.files->DeleteFile(MarkerPath());
    return false;
  }
  const std::u16string path = UpdateProgramPath();
  // An update program already on disk is used as it is; the embedded bytes are written only when
  // the file is missing.
  if (!platform_.files->FileExists(path) &&
      !WriteEmbeddedUpdateProgram(*platform_.files, path, program_)) {
    return false;
  }
  // The install run closes this program and starts it again: it is let go.
  return platform_.processes && platform_.processes->Start(path, kInstallCommandLine) != nullptr;
}

}  // namespace orvane
