// Profiles: complete firewall data files saved under a name in the program
// folder's "profiles\", beside the main data file "ringlyn.ini", which is
// the default profile. One of these files is in force at a time; the
// setting CurrentProfile holds its path and the RuleStore its contents.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "firewall/rule_store.h"
#include "platform/file_system.h"

namespace orvane {

// The longest path the phone's 260-unit buffers hold.
inline constexpr size_t kMaxPathUnits = 259;
// String resource naming the main data file as a profile.
inline constexpr uint32_t kStrDefaultProfile = 40467;

// ProgramFolder + "profiles", "profiles\NAME.ini" and "ringlyn.ini".
std::u16string ProfileFolder(std::u16string_view programFolder);
std::u16string ProfilePath(std::u16string_view programFolder, std::u16string_view name);
std::u16string MainDataFile(std::u16string_view programFolder);

// The saved profiles' names ("profiles\*.ini" without folder and without
// the part from the last "."), in the order the file system lists them.
std::vector<std::u16string> ListProfiles(const FileSystem& files,
                                         std::u16string_view programFolder);

// The symbol of a profile file: the number of its first line when that is
// an "I" line; 0 otherwise or when the file cannot be read.
uint16_t ReadProfileSymbol(FileSystem& files, std::u16string_view path);

// How the program names the profile in force: the default profile's text
// when the path is the main data file of the program folder, else the
// file's name without folder and extension.
std::u16string ProfileDisplayName(std::u16string_view programFolder,
                                  std::u16string_view currentProfile);

// What reading the firewall data file in force gave.
struct RulesInForce {
  std::u16string path;      // the file now in force
  int result = kRulesRead;  // LoadRules of that file
  // The file asked for, when it could not be used and the main data file
  // was read instead: why (kRulesFileMissing or kRulesUnreadable, with the
  // store's problem text).
  std::optional<int> askedResult;
  std::string askedProblem;
};
// Reads the firewall data file at path into the store, as the program puts
// a file in force: a missing or unreadable file gives way to the main data
// file, which is read rather than left in its reset state so that a later
// save does not wipe it.
RulesInForce LoadRulesInForce(RuleStore& store, std::u16string_view programFolder,
                              std::u16string_view path);

enum class ProfileResult {
  Done,
  Unchanged,  // nothing to do (same name and symbol, same profile)
  EmptyName,
  NameLeavesFolder,  // a path separator, or "." or ".." as the name
  InvalidName,       // a control character or one of : * ? " < > |
  NameTooLong,       // the profile's path would not fit the phone's buffers
  AlreadyExists,
  WriteFailed,
  IsCurrentProfile,  // the profile in force cannot be deleted
  NoSuchProfile,
  Unreadable,  // the profile file is there but cannot be read: it is left as it is
};
const char* ProfileResultText(ProfileResult result);

// A profile name goes verbatim into a file name: refuse one that would
// reach outside the profiles folder or that the phone's file system cannot
// hold (\ / * ? " < > | and control characters). The phone takes ":" in a
// file name, and a schedule may name a profile with one.
ProfileResult CheckProfileName(std::u16string_view programFolder, std::u16string_view name);

// What profile switching needs of the program's settings.
class ProfileSettings {
 public:
  virtual ~ProfileSettings() = default;
  virtual std::u16string CurrentProfile() const = 0;
  // Stores CurrentProfile and saves the settings.
  virtual void SetCurrentProfile(std::u16string_view path) = 0;
  // DeleteCallLog bit 0x1: blacklisted calls leave the phone's call log.
  virtual bool DeleteBlacklistedCalls() const = 0;
};

// The profile operations of the main window and the profile manager.
class Profiles {
 public:
  // onChanged runs after the profile in force or its symbol changed: the
  // settings view, the tray symbol and the menu checks are refreshed.
  Profiles(FileSystem& files, std::u16string programFolder, RuleStore& store,
           ProfileSettings& settings, std::function<void()> onChanged = {});

  const std::u16string& programFolder() const { return programFolder_; }

  // Makes the firewall data file at path the one in force; false when it
  // already is. A missing profile file falls back to the main data file.
  bool SwitchProfile(std::u16string_view path);
  bool SwitchToMainDataFile() { return SwitchProfile(MainDataFile(programFolder_)); }

  // Saves the store in force as a new profile and makes it the one in force.
  ProfileResult SaveAs(std::u16string_view name, uint16_t symbol);
  // Writes a copy of the store in force as a new profile; the one in force
  // stays (the profile manager's "save current settings").
  ProfileResult SaveCopy(std::u16string_view name, uint16_t symbol);
  // A new profile with the default configuration.
  ProfileResult Create(std::u16string_view name, uint16_t symbol);
  // Renames a profile and/or gives it a new symbol.
  ProfileResult Change(std::u16string_view oldName, std::u16string_view newName, uint16_t symbol);
  ProfileResult Delete(std::u16string_view name);

  bool IsCurrent(std::u16string_view name) const;

 private:
  ProfileResult CheckNew(std::u16string_view name) const;
  void Changed();

  FileSystem& files_;
  std::u16string programFolder_;
  RuleStore& store_;
  ProfileSettings& settings_;
  std::function<void()> onChanged_;
};

}  // namespace orvane
