// The one in-memory record of the user's preferences, mirroring the registry
// key "Software\Kestrum" of HKEY_CURRENT_USER value for value. The key's
// existence marks that the program has started before.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace orvane {

inline constexpr char16_t kSettingsKey[] = u"Software\\Kestrum";
inline constexpr char16_t kDefaultNotExistNumber[] = u"13800000000";
inline constexpr char16_t kDefaultPowerOffNumber[] = u"13900000000";

// ShowCompany bits.
inline constexpr uint32_t kShowCompanyName = 0x1;
inline constexpr uint32_t kShowDepartment = 0x2;
inline constexpr uint32_t kShowJobTitle = 0x4;
inline constexpr uint32_t kShowCalledArea = 0x100;
inline constexpr uint32_t kDisplayOffOnConnect = 0x200;
// DeleteCallLog bits.
inline constexpr uint32_t kDeleteBlacklistedCalls = 0x1;
inline constexpr uint32_t kTakeOverCallLog = 0x2;
inline constexpr uint32_t kTwoLineHistoryRows = 0x8;
inline constexpr uint32_t kCallBackSoundOnConnect = 0x10;

class AppSettings {
 public:
  // Reads every value from the registry; on a first start creates the key
  // and the Start-menu shortcut and takes the first-start defaults.
  explicit AppSettings(const Platform& platform);
  // Reads the values for a tool that only looks at them: a missing key gives
  // the first-start defaults without creating anything, and nothing is ever
  // written back.
  struct ReadOnly {};
  AppSettings(const Platform& platform, ReadOnly);
  // Saves (not for a read-only record).
  ~AppSettings();
  AppSettings(const AppSettings&) = delete;
  AppSettings& operator=(const AppSettings&) = delete;

  // Writes back the values this program changed since it read or wrote
  // them, and those the key lacks (all 37 after a first start); a value
  // someone else changed meanwhile is kept. Silently nothing when the key
  // cannot be opened.
  void Save();
  // Writes only "PowerOffNumber" then "NotExistNumber".
  void SaveForwardingNumbers();

  bool firstStart() const { return firstStart_; }
  const std::u16string& programFolder() const { return programFolder_; }

  // The photo folder; an empty one first becomes ProgramFolder + "photo\".
  const std::u16string& PhotoFolder();
  // Stores a folder path, adding the trailing backslash when it is missing.
  // An empty entry falls back to the default photo folder. The folder
  // settings (PhotoPath, RandomRing) are loaded with their backslash too.
  void SetPhotoFolder(std::u16string_view folder);
  // The random-ring folder; an empty one first becomes "\Windows\".
  const std::u16string& RandomRingFolder();
  std::u16string DefaultDatabasePath() const;
  // Entry index of the phone theme's colour array "SHColor"; white (0xFFFFFF)
  // when the array is missing or too short.
  uint32_t ThemeColour(uint32_t index) const;

  // The settings lock. The stored value is a salted hash, never the password.
  bool HasPassword() const { return !Password.empty(); }
  // Sets a new password; an empty one removes the lock. Takes effect in
  // memory; the next Save stores it.
  void SetPassword(std::u16string_view plain);
  // True when no lock is set or the typed password matches it.
  bool CheckPassword(std::u16string_view plain) const;

  // Fields, named as the registry values (ALertSound keeps its spelling).
  std::u16string CallBackSound;
  std::u16string Password;
  uint32_t AlertTime = 0;
  std::u16string IPNumber;
  std::u16string PhoneAlertSound;
  std::u16string ConnectAlertSound;
  std::u16string CurrentProfile;
  std::u16string PhotoPath;
  std::u16string PowerOffNumber;
  std::u16string NotExistNumber;
  std::u16string SkinName;
  std::u16string BubbleSkinName;
  std::u16string Database;
  std::u16string ALertSound;
  std::u16string DefaultPhoto;
  std::u16string IconList;
  uint32_t AlertType = 0;
  uint32_t AlertInterval = 0;
  std::u16string RandomRing;
  uint32_t AlertLength = 0;
  uint32_t ShowPhoto = 0;
  uint32_t ShowSIM = 0;
  uint32_t PopUpAcceptDlg = 0;
  uint32_t TrayIcon = 0;
  uint32_t StartHide = 0;
  uint32_t ShowNumber = 0;
  uint32_t ShowCompany = 0;
  uint32_t ShowArea = 0;
  uint32_t DeleteCallLog = 0;
  uint32_t FirstLetter = 0;
  uint32_t AutoUpdate = 0;
  uint32_t VibrateWay = 0;
  uint32_t SecondPerMin = 0;
  uint32_t ConnectAlert = 0;
  uint32_t PhoneAlert = 0;
  uint32_t HangupMode = 0;
  uint32_t StartMin = 0;
  // Names of the installed skins; filled by the skin list, never stored.
  std::vector<std::u16string> skins;

 private:
  void Load();
  void CreateKeyAndShortcut();
  void UpgradePlainPassword();
  // Notes every field as the value the registry holds from this program.
  void RememberStoredValues();

  Platform platform_;
  std::u16string programFolder_;
  bool firstStart_ = false;
  bool readOnly_ = false;
  // The value of each setting as this program last read or wrote it, in
  // the order of the tables that drive loading and saving.
  std::vector<uint32_t> storedDwords_;
  std::vector<std::u16string> storedStrings_;
};

}  // namespace orvane
