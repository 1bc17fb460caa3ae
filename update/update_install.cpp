/*
 * Installs a staged set under a journal so that an interrupted install can be undone.
 * RunUpdateInstall first recovers any leftover journal and finds the main program's window. Only
 * when the finish marker exists does it post a close message, wait for the process, delete the
 * marker and call ApplyStagedUpdate. ApplyStagedUpdate re-verifies every staged manifest and file
 * through CheckStaged, copies each existing target into the backup folder, writes the journal and
 * then moves the staged files into place. A failed move calls RollBack, which undoes the journal's
 * entries in reverse; RecoverInterruptedInstall, which the check run also calls, goes through
 * RollBack on the next start.
 */
#include "update/update_install.h"

#include <algorithm>
#include <map>

#include "base/log.h"
#include "base/text.h"
#include "platform/window_messages.h"
#include "update/update_files.h"
#include "update/update_manifest.h"
#include "update/update_names.h"
#include "update/update_settings.h"

namespace orvane {
namespace {

// ParseJournal rejects any text that does not start with this line and a newline.
constexpr char kJournalFormatLine[] = "Orvane install journal 1";
// A 1 MiB cap on both a product's .files list and the journal.
constexpr uint64_t kMaxNameListBytes = 1u << 20;

struct JournalEntry {
  std::u16string name;
  // True when a backup copy of an existing target was kept; RollBack then restores the copy
  // instead of deleting the new file.
  bool hadOldFile = false;
};

std::string JournalText(const std::vector<JournalEntry>& entries) {
  std::string text = std::string(kJournalFormatLine) + "\n";
  for (const JournalEntry& entry : entries) {
    // For example, {"bin/a.dll", true} becomes the line "old bin/a.dll".
    text += (entry.hadOldFile ? "old " : "new ") + ToUtf8(entry.name) + "\n";
  }
  return text;
}

std::optional<std::vector<JournalEntry>> ParseJournal(std::string_view text) {
  const std::string first = std::string(kJournalFormatLine) + "\n";
  if (!text.starts_with(first)) return std::nullopt;
  std::vector<JournalEntry> entries;
  for (const std::u16string& line : ParseNameList(text.substr(first.size()))) {
    const bool old = line.starts_with(u"old "), fresh = line.starts_with(u"new ");
    // Any line without one of the two prefixes, or with an unsafe name after the four prefix
    // characters, rejects the whole journal.
    if (!old && !fresh) return std::nullopt;
    JournalEntry entry{line.substr(4), old};
    if (!IsSafeUpdateName(entry.name)) return std::nullopt;
    entries.push_back(std::move(entry));
  }
  return entries;
}

void AppendToUpdateLog(FileSystem& files, std::u16string_view folder, const std::string& line) {
  std::unique_ptr<File> log = files.Open(std::u16string(folder) + kUpdateLog, OpenMode::OpenAlways);
  // Opening with OpenAlways and then seeking to the end appends the line; if the open fails, only
  // the debug log gets the line.
  if (log && log->SeekToEnd()) log->WriteAll(line.data(), line.size());
  LogDebug(kUpdateDebugLog, line.substr(0, line.size() - 1));
}

// What the staging folder holds for the install, all of it checked.
struct StagedSet {
  // Each name appears once across all products; the first spelling seen is kept.
  std::vector<std::u16string> names;
  std::vector<std::pair<std::u16string, std::string>> versions;  // product, version
};

std::optional<StagedSet> CheckStaged(FileSystem& files, Registry& registry,
                                     const std::u16string& folder,
                                     std::span<const uint8_t> publicKey, std::string* why) {
  const std::u16string manifests = folder + kStagedManifestsFolder;
  const std::u16string staging = folder + kStagingFolder;
  StagedSet set;
  // Keyed in lower case so that two products' files that differ only in case are compared as one
  // file.
  std::map<std::u16string, Sha256Digest> hashes;  // by lower-case name
  for (const DirEntry& entry : files.List(manifests)) {
    if (entry.isDirectory || !entry.name.ends_with(u".manifest")) continue;
    // Nine is the length of ".manifest".
    const std::u16string product = entry.name.substr(0, entry.name.size() - 9);
    const auto manifestBytes = ReadWholeFile(files, manifests + entry.name, kMaxManifestBytes);
    const auto signature = ReadWholeFile(files, manifests + product + u".sig", 1024);
    const auto list = ReadWholeFile(files, manifests + product + u".files", kMaxNameListBytes);
    if (!manifestBytes || !signature || !list) {
      *why = "the staged manifest of " + ToUtf8(product) + " is incomplete";
      return std::nullopt;
    }
    ManifestExpectations expected;
    expected.publicKey = publicKey;
    const std::string productName = ToUtf8(product);
    expected.product = productName;
    // A set that was sound when it was staged stays so while the user waits.
    expected.checkExpiry = false;
    const std::string installed = InstalledVersion(registry, product);
    expected.installedVersion = installed;
    const auto manifest = VerifyManifest(*manifestBytes, *signature, expected, why);
    if (!manifest) return std::nullopt;
    const std::string_view listText(reinterpret_cast<const char*>(list->data()), list->size());
    for (const std::u16string& name : ParseNameList(listText)) {
      const ManifestFile* file = manifest->Find(name);
      if (!file || !IsSafeUpdateName(name)) {
        *why = "the staged file " + ToUtf8(name) + " is not in the manifest of " + productName;
        return std::nullopt;
      }
      FileReadError error = FileReadError::None;
      // The read is capped at the manifest's size for this file.
      const auto bytes = ReadWholeFile(files, staging + name, file->size, &error);
      if (!bytes) {
        *why = "the staged file " + ToUtf8(name) + ": " + FileReadErrorText(error);
        return std::nullopt;
      }
      if (!MatchesManifestFile(*file, *bytes, why)) return std::nullopt;
      const auto [known, added] = hashes.emplace(AsciiLowerCopy(name), file->sha256);
      // The same file from two products is accepted once when the hashes agree, and refused when
      // they differ.
      if (!added && known->second != file->sha256) {
        *why = "two products bring different files named " + ToUtf8(name);
        return std::nullopt;
      }
      if (added) set.names.push_back(name);
    }
    set.versions.emplace_back(product, manifest->version);
  }
  // An empty or missing manifests folder refuses the install.
  if (set.versions.empty()) {
    *why = "nothing staged has a manifest";
    return std::nullopt;
  }
  return set;
}

// Puts the journal's old files back and removes the new ones.
bool RollBack(FileSystem& files, const std::u16string& folder,
              const std::vector<JournalEntry>& entries) {
  bool ok = true;
  // Runs in reverse, so the entries are undone in the opposite order to the one in which they were
  // put in place.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    const std::u16string target = folder + it->name;
    if (it->hadOldFile) {
      // A missing copy was put back already, by an earlier attempt at this.
      const std::u16string backup = folder + kBackupFolder + it->name;
      if (files.FileExists(backup)) ok = files.MoveFile(backup, target, true) && ok;
    } else if (files.FileExists(target)) {
      ok = files.DeleteFile(target) && ok;
    }
    // Each folder is synced after its entry, whether or not a file changed.
    files.SyncFolder(FolderOf(target));
  }
  // On any failure the journal stays, so the next start tries again.
  if (!ok) return false;
  // The journal goes only after every entry has been undone; the staging folder is emptied after
  // that.
  files.DeleteFile(folder + kInstallJournal);
  files.SyncFolder(folder + kStagingFolder);
  EmptyFolder(files, folder + kStagingFolder);
  return true;
}

}  // namespace

// True when there is nothing to recover or the rollback succeeded. A journal that exists but
// cannot be read or parsed returns false and leaves the journal and the files as they are.
bool RecoverInterruptedInstall(FileSystem& files, std::u16string_view programFolder) {
  const std::u16string folder(programFolder);
  const auto journal = ReadWholeFile(files, folder + kInstallJournal, kMaxNameListBytes);
  if (!journal) return !files.FileExists(folder + kInstallJournal);
  const auto entries = ParseJournal(
      std::string_view(reinterpret_cast<const char*>(journal->data()), journal->size()));
  if (!entries) {
    LogDebug(kUpdateDebugLog, "an install journal that cannot be read: the files stay as they are");
    return false;
  }
  LogDebug(kUpdateDebugLog, "an install did not finish: the old files go back");
  return RollBack(files, folder, *entries);
}

InstallOutcome ApplyStagedUpdate(FileSystem& files, Registry& registry,
                                 std::u16string_view programFolder,
                                 std::span<const uint8_t> publicKey) {
  const std::u16string folder(programFolder);
  const std::u16string staging = folder + kStagingFolder;
  InstallOutcome outcome;
  const std::optional<StagedSet> set =
      CheckStaged(files, registry, folder, publicKey, &outcome.reason);
  if (!set) {
    outcome.result = InstallResult::Refused;
    AppendToUpdateLog(files, folder, "Install refused: " + outcome.reason + "\n");
    // The refused set is emptied, so it is not offered again.
    EmptyFolder(files, staging);
    return outcome;
  }

  // The old files are copied aside before anything is replaced.
  std::vector<JournalEntry> entries;
  bool copied = true;
  for (const std::u16string& name : set->names) {
    const std::optional<DirEntry> old = files.Stat(folder + name);
    // A folder at the target stops the copying; entries then holds only the names handled before
    // it.
    if (old && old->isDirectory) {
      outcome.reason = ToUtf8(name) + " is a folder here";
      copied = false;
      break;
    }
    const std::u16string backup = folder + kBackupFolder + name;
    if (old && !(CreateDirectories(files, FolderOf(backup)) &&
                 files.CopyFile(folder + name, backup, false))) {
      outcome.reason = "cannot keep a copy of " + ToUtf8(name);
      copied = false;
      break;
    }
    entries.push_back({name, old.has_value()});
  }
  const std::string journal = JournalText(entries);
  const bool anyOld = std::any_of(entries.begin(), entries.end(),
                                  [](const JournalEntry& e) { return e.hadOldFile; });
  // The backups are synced and the journal is written atomically before the first move, so a crash
  // during the moves can always be rolled back.
  if (!copied || (anyOld && !files.SyncFolder(folder + kBackupFolder)) ||
      !WriteFileAtomically(files, folder + kInstallJournal, journal.data(), journal.size())) {
    if (outcome.reason.empty()) outcome.reason = "cannot write the install journal";
    outcome.result = InstallResult::Failed;
    AppendToUpdateLog(files, folder, "Install failed: " + outcome.reason + "\n");
    // Nothing has been replaced yet, so the backups are simply dropped.
    EmptyFolder(files, folder + kBackupFolder);
    return outcome;
  }

  for (const JournalEntry& entry : entries) {
    const std::u16string target = folder + entry.name;
    if (!CreateDirectories(files, FolderOf(target)) ||
        !files.MoveFile(staging + entry.name, target, true)) {
      outcome.result = InstallResult::Failed;
      outcome.reason = "cannot put " + ToUtf8(entry.name) + " in place";
      AppendToUpdateLog(files, folder, "Install failed: " + outcome.reason + "\n");
      // A failed rollback leaves the journal behind for RecoverInterruptedInstall on the next
      // start.
      if (!RollBack(files, folder, entries)) {
        LogDebug(kUpdateDebugLog,
                 "the old files could not all be put back; the next start tries again");
      }
      return outcome;
    }
  }
  // Every target folder is synced before the journal is deleted, because no rollback is possible
  // once the journal is gone.
  for (const JournalEntry& entry : entries) files.SyncFolder(FolderOf(folder + entry.name));
  // The whole set is in place: from here on it stays.
  files.DeleteFile(folder + kInstallJournal);
  files.SyncFolder(staging);
  for (const auto& [product, version] : set->versions) {
    // The versions are recorded only after the files are in place; a failure is only logged.
    if (!SetInstalledVersion(registry, product, version)) {
      LogDebug(kUpdateDebugLog, "cannot record the installed version of " + ToUtf8(product));
    }
  }
  EmptyFolder(files, staging);
  outcome.result = InstallResult::Installed;
  outcome.installed = set->names;
  return outcome;
}

InstallOutcome RunUpdateInstall(const Platform& platform, UpdatePhone& phone,
                                const InstallOptions& options, std::u16string_view targetClass) {
  FileSystem& files = *platform.files;
  const std::u16string folder = ProgramFolderOf(*platform.shell);
  // Its result is ignored; an unrecovered journal stays for a later start.
  RecoverInterruptedInstall(files, folder);
  InstallOutcome outcome;
  const std::optional<MainProgramWindow> main = phone.FindWindow(targetClass);
  if (!main) {
    outcome.result = InstallResult::NoMainProgram;
    return outcome;
  }
  // Without a staged set the main program is not closed for nothing.
  if (!files.FileExists(folder + kFinishMarker)) {
    outcome.result = InstallResult::NothingStaged;
    return outcome;
  }
  std::unique_ptr<Process> process =
      platform.processes ? platform.processes->Open(main->processId) : nullptr;
  phone.PostToClass(targetClass, wm::kClose, 0, 0);
  // If the program is still running after closeWaitMs, the run returns before the restart, and the
  // marker stays.
  if (process && !process->Wait(options.closeWaitMs)) {
    outcome.result = InstallResult::MainProgramStayed;
    return outcome;
  }
  // Checked again because a check run deletes the marker first thing when it starts.
  if (!files.FileExists(folder + kFinishMarker)) {
    outcome.result = InstallResult::NothingStaged;
  } else {
    // The marker is deleted before applying, so a crash during the apply does not start it again;
    // the journal handles recovery.
    files.DeleteFile(folder + kFinishMarker);
    outcome = ApplyStagedUpdate(files, *platform.registry, folder, options.publicKey);
  }
  // Installed or not, the main program comes back.
  outcome.restarted = !main->executable.empty() && platform.processes &&
                      platform.processes->Start(main->executable, u"") != nullptr;
  // The message is shown only when the set was installed but the program could not be restarted.
  if (!outcome.restarted && outcome.result == InstallResult::Installed) {
    phone.ShowMessage(kInstalledText, kInstalledCaption);
  }
  return outcome;
}

}  // namespace orvane
