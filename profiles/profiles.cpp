/*
 * Builds profile paths under the program folder, checks profile names, reads profile symbols and
 * carries out the profile operations on the RuleStore in force and the settings. SwitchProfile,
 * SaveAs and a Change of the profile in force are the only places that set CurrentProfile, and
 * each of them then calls Changed so the onChanged callback runs. Create and Change read and write
 * through a separate RuleStore, and SaveCopy puts the store's path back after writing.
 */
#include "profiles/profiles.h"

#include "base/log.h"
#include "base/text.h"
#include "base/text_file.h"
#include "resources/string_table.h"

namespace orvane {

// No separator is added, so programFolder must end in one: "D:\App\" and "work" give
// "D:\App\profiles\work.ini".
std::u16string ProfileFolder(std::u16string_view programFolder) {
  return Format(u"%sprofiles", programFolder);
}

std::u16string ProfilePath(std::u16string_view programFolder, std::u16string_view name) {
  return Format(u"%sprofiles\\%s.ini", programFolder, name);
}

std::u16string MainDataFile(std::u16string_view programFolder) {
  return Format(u"%s%s", programFolder, kMainDataFileName);
}

std::vector<std::u16string> ListProfiles(const FileSystem& files,
                                         std::u16string_view programFolder) {
  std::vector<std::u16string> names;
  for (const std::u16string& file : FindFiles(files, Format(u"%sprofiles\\*.ini", programFolder))) {
    names.emplace_back(StemOf(file));
  }
  return names;
}

// SkipMark passes the leading mark, then "I12" gives 12; only the low 16 bits are kept, so
// "I65537" reads as 1.
uint16_t ReadProfileSymbol(FileSystem& files, std::u16string_view path) {
  auto reader = OpenTextFile(files, path);
  if (!reader) return 0;
  reader->SkipMark();
  std::u16string line;
  if (!reader->ReadLine(&line) || line[0] != u'I') return 0;
  return static_cast<uint16_t>(ParseDecimal(std::u16string_view(line).substr(1)));
}

std::u16string ProfileDisplayName(std::u16string_view programFolder,
                                  std::u16string_view currentProfile) {
  if (EqualsIgnoreCase(currentProfile, MainDataFile(programFolder))) {
    return std::u16string(LoadString(kStrDefaultProfile));
  }
  return std::u16string(StemOf(FileNameOf(currentProfile)));
}

// Only kRulesFileMissing and kRulesUnreadable start the fallback; any other result keeps path in
// force.
RulesInForce LoadRulesInForce(RuleStore& store, std::u16string_view programFolder,
                              std::u16string_view path) {
  RulesInForce out;
  out.path = path;
  out.result = store.LoadRules(path);
  if (out.result != kRulesFileMissing && out.result != kRulesUnreadable) return out;
  // Taken before the main data file is read, so they describe the file that was asked for.
  out.askedResult = out.result;
  out.askedProblem = store.loadProblem();
  LogDebug("orvane.profiles", "profile not usable: " + ToUtf8(path));
  out.path = MainDataFile(programFolder);
  // A missing profiles\work.ini ends with result from reading the main data file and askedResult
  // kRulesFileMissing.
  if (!EqualsIgnoreCase(path, out.path)) {
    out.result = store.LoadRules(out.path);
  } else {
    out.askedResult.reset();  // the main data file itself: nothing else to fall back to
  }
  return out;
}

const char* ProfileResultText(ProfileResult result) {
  switch (result) {
    case ProfileResult::Done:
      return "done";
    case ProfileResult::Unchanged:
      return "nothing changed";
    case ProfileResult::EmptyName:
      return "the name is empty";
    case ProfileResult::NameLeavesFolder:
      return "the name would leave the profiles folder";
    case ProfileResult::InvalidName:
      return "the name holds a character a file name cannot hold";
    case ProfileResult::NameTooLong:
      return "the name is too long";
    case ProfileResult::AlreadyExists:
      return "such a profile exists";
    case ProfileResult::WriteFailed:
      return "the profile file cannot be written";
    case ProfileResult::IsCurrentProfile:
      return "the profile is in force";
    case ProfileResult::NoSuchProfile:
      return "no such profile";
    case ProfileResult::Unreadable:
      return "the profile file cannot be read";
  }
  return "?";
}

// The first failing test is returned, so "a/b*" gives NameLeavesFolder, not InvalidName.
ProfileResult CheckProfileName(std::u16string_view programFolder, std::u16string_view name) {
  if (name.empty()) return ProfileResult::EmptyName;
  if (name.find_first_of(u"\\/") != std::u16string_view::npos || name == u"." || name == u"..") {
    return ProfileResult::NameLeavesFolder;
  }
  for (char16_t c : name) {
    if (c < 0x20 || c == 0x7F ||
        std::u16string_view(u"*?\"<>|").find(c) != std::u16string_view::npos) {
      return ProfileResult::InvalidName;
    }
  }
  // The limit covers the whole path: with a 40-unit program folder, "profiles\" and ".ini" add 13
  // units, leaving 206 units for the name.
  if (ProfilePath(programFolder, name).size() > kMaxPathUnits) return ProfileResult::NameTooLong;
  return ProfileResult::Done;
}

Profiles::Profiles(FileSystem& files, std::u16string programFolder, RuleStore& store,
                   ProfileSettings& settings, std::function<void()> onChanged)
    : files_(files),
      programFolder_(std::move(programFolder)),
      store_(store),
      settings_(settings),
      onChanged_(std::move(onChanged)) {}

void Profiles::Changed() {
  if (onChanged_) onChanged_();
}

bool Profiles::IsCurrent(std::u16string_view name) const {
  return EqualsIgnoreCase(ProfilePath(programFolder_, name), settings_.CurrentProfile());
}

// The early return compares exactly, so the same path in other letter case is read again.
// CurrentProfile gets the path LoadRulesInForce settled on, which after a fallback is the main
// data file.
bool Profiles::SwitchProfile(std::u16string_view path) {
  if (path == settings_.CurrentProfile()) return false;
  settings_.SetCurrentProfile(LoadRulesInForce(store_, programFolder_, path).path);
  store_.SetBlacklistLogRemoval(settings_.DeleteBlacklistedCalls());
  store_.LinkContacts(true);
  Changed();
  return true;
}

// The profiles folder is made only after the name passed and no such file exists; failing to make
// it counts as WriteFailed.
ProfileResult Profiles::CheckNew(std::u16string_view name) const {
  const ProfileResult check = CheckProfileName(programFolder_, name);
  if (check != ProfileResult::Done) return check;
  if (files_.FileExists(ProfilePath(programFolder_, name))) return ProfileResult::AlreadyExists;
  if (!CreateDirectories(files_, ProfileFolder(programFolder_))) return ProfileResult::WriteFailed;
  return ProfileResult::Done;
}

ProfileResult Profiles::SaveAs(std::u16string_view name, uint16_t symbol) {
  if (const ProfileResult check = CheckNew(name); check != ProfileResult::Done) return check;
  const std::u16string path = ProfilePath(programFolder_, name);
  // SaveRules returning 0 is a failed write; the profile in force changes only once the file is
  // written.
  if (store_.SaveRules(path, symbol) == 0) return ProfileResult::WriteFailed;
  settings_.SetCurrentProfile(path);
  store_.SetIconIndex(symbol);
  Changed();
  return ProfileResult::Done;
}

ProfileResult Profiles::SaveCopy(std::u16string_view name, uint16_t symbol) {
  if (const ProfileResult check = CheckNew(name); check != ProfileResult::Done) return check;
  // The store remembers the path it saves to; the profile in force stays.
  const std::u16string inForce = store_.path();
  const int written = store_.SaveRules(ProfilePath(programFolder_, name), symbol);
  // The path is restored before written is tested, so even a failed write leaves the store on the
  // profile in force.
  store_.SetPath(inForce);
  return written ? ProfileResult::Done : ProfileResult::WriteFailed;
}

ProfileResult Profiles::Create(std::u16string_view name, uint16_t symbol) {
  if (const ProfileResult check = CheckNew(name); check != ProfileResult::Done) return check;
  const std::u16string path = ProfilePath(programFolder_, name);
  // A separate store, so the rules in force are neither replaced nor written.
  RuleStore fresh(files_);
  fresh.LoadRules(path);  // missing: the defaults of a new configuration
  return fresh.SaveRules(path, symbol) ? ProfileResult::Done : ProfileResult::WriteFailed;
}

ProfileResult Profiles::Change(std::u16string_view oldName, std::u16string_view newName,
                               uint16_t symbol) {
  for (std::u16string_view name : {oldName, newName}) {
    if (const ProfileResult check = CheckProfileName(programFolder_, name);
        check != ProfileResult::Done) {
      return check;
    }
  }
  const std::u16string oldPath = ProfilePath(programFolder_, oldName);
  const std::u16string newPath = ProfilePath(programFolder_, newName);
  if (!files_.FileExists(oldPath)) return ProfileResult::NoSuchProfile;
  // Only the letter case may differ: the file system takes both for one file.
  const bool sameFile = EqualsIgnoreCase(oldPath, newPath);
  // Unchanged needs the exact name: "Work" to "work" with the same symbol still renames.
  if (oldName == newName && ReadProfileSymbol(files_, oldPath) == symbol) {
    return ProfileResult::Unchanged;
  }
  // When only the case differs, newPath is the old file itself, so the AlreadyExists test applies
  // only to distinct files.
  if (!sameFile && files_.FileExists(newPath)) return ProfileResult::AlreadyExists;

  // The old file is read and written to newPath before anything is removed, so a failed read or
  // write leaves the old profile as it was.
  RuleStore copy(files_);
  if (copy.LoadRules(oldPath) != kRulesRead) return ProfileResult::Unreadable;
  if (copy.SaveRules(newPath, symbol) == 0) return ProfileResult::WriteFailed;
  // A failed rename or delete is only logged; the rules are already in newPath, and Done is
  // returned.
  if (sameFile) {
    // The same file under the new letter case, so that the list shows the name.
    if (oldName != newName && !files_.MoveFile(oldPath, newPath, true)) {
      LogDebug("orvane.profiles", "cannot rename " + ToUtf8(oldPath));
    }
  } else if (!files_.DeleteFile(oldPath)) {
    LogDebug("orvane.profiles", "cannot delete " + ToUtf8(oldPath));
  }
  if (EqualsIgnoreCase(oldPath, settings_.CurrentProfile())) {
    store_.SetIconIndex(symbol);
    // Saving the store in force must go to the renamed file, not bring the
    // old one back.
    store_.SetPath(newPath);
    settings_.SetCurrentProfile(newPath);
    Changed();
  }
  return ProfileResult::Done;
}

ProfileResult Profiles::Delete(std::u16string_view name) {
  if (const ProfileResult check = CheckProfileName(programFolder_, name);
      check != ProfileResult::Done) {
    return check;
  }
  // Tested before existence, so the profile in force gives IsCurrentProfile even when its file is
  // gone.
  if (IsCurrent(name)) return ProfileResult::IsCurrentProfile;
  const std::u16string path = ProfilePath(programFolder_, name);
  if (!files_.FileExists(path)) return ProfileResult::NoSuchProfile;
  return files_.DeleteFile(path) ? ProfileResult::Done : ProfileResult::WriteFailed;
}

}  // namespace orvane
