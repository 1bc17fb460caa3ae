/*
 * Keeps AppSettings in step with the settings registry key through two tables, one for the 32-bit
 * values and one for the strings, each row binding a value name to a member pointer and its
 * defaults. Load reads the values in a separate load order, looking each name up in its table, or
 * fills first-start defaults when the registry or the key is absent. RememberStoredValues then
 * snapshots every field in table order. Save compares each field with that snapshot and writes
 * only what this program changed or what the key lacks, so the snapshot vectors must stay indexed
 * like kDwords and kStrings.
 */
#include "settings/app_settings.h"

#include "base/little_endian.h"
#include "base/log.h"
#include "base/text.h"
#include "resources/string_table.h"

namespace orvane {
namespace {

// String-table identifier whose text names the Start-menu shortcut.
constexpr uint32_t kTitleString = 40021;
// String-table identifier of the database file name appended to the program folder.
constexpr uint32_t kDatabaseFileString = 40093;
// Fallback random-ring folder that RandomRingFolder hands out when RandomRing is empty.
constexpr char16_t kWindowsFolder[] = u"\\Windows\\";

// One 32-bit setting: firstStart is used when the whole key is absent, missing when the key exists
// but lacks this value; only FirstLetter differs (0 against 1).
struct DwordSetting {
  const char16_t* name;
  uint32_t AppSettings::*field;
  uint32_t firstStart;
  uint32_t missing;
};

// In the order Save writes them.
const DwordSetting kDwords[] = {
    {u"AutoUpdate", &AppSettings::AutoUpdate, 1, 1},
    {u"AlertTime", &AppSettings::AlertTime, 10, 10},
    {u"ShowArea", &AppSettings::ShowArea, 1, 1},
    {u"ShowCompany", &AppSettings::ShowCompany, 262, 262},
    {u"ShowNumber", &AppSettings::ShowNumber, 1, 1},
    {u"FirstLetter", &AppSettings::FirstLetter, 0, 1},
    {u"ShowSIM", &AppSettings::ShowSIM, 1, 1},
    {u"PhoneAlert", &AppSettings::PhoneAlert, 1, 1},
    {u"AlertType", &AppSettings::AlertType, 1, 1},
    {u"AlertInterval", &AppSettings::AlertInterval, 60000, 60000},
    {u"SecondPerMin", &AppSettings::SecondPerMin, 53, 53},
    {u"AlertLength", &AppSettings::AlertLength, 100, 100},
    {u"StartHide", &AppSettings::StartHide, 0, 0},
    {u"ConnectAlert", &AppSettings::ConnectAlert, 1, 1},
    {u"HangupMode", &AppSettings::HangupMode, 0, 0},
    {u"TrayIcon", &AppSettings::TrayIcon, 1, 1},
    {u"StartMin", &AppSettings::StartMin, 0, 0},
    {u"PopUpAcceptDlg", &AppSettings::PopUpAcceptDlg, 1, 1},
    {u"DeleteCallLog", &AppSettings::DeleteCallLog, 0, 0},
    {u"ShowPhoto", &AppSettings::ShowPhoto, 1, 1},
    {u"VibrateWay", &AppSettings::VibrateWay, 0, 0},
};

// The order Load reads them.
constexpr const char16_t* kDwordLoadOrder[] = {
    u"AutoUpdate",    u"ShowNumber",  u"ShowPhoto",      u"AlertLength",   u"StartMin",
    u"AlertInterval", u"ShowCompany", u"ShowArea",       u"DeleteCallLog", u"StartHide",
    u"SecondPerMin",  u"TrayIcon",    u"PopUpAcceptDlg", u"AlertTime",     u"AlertType",
    u"VibrateWay",    u"FirstLetter", u"ShowSIM",        u"PhoneAlert",    u"ConnectAlert",
    u"HangupMode",
};

// Selects how Load's default_text builds a string default; the path cases prefix programFolder_,
// so with no shell they are bare file names.
enum class StringDefault {
  Empty,
  DefaultSound,    // the literal "default"
  IconList,        // ProgramFolder + "ringlyn.png"
  PhotoPath,       // ProgramFolder + "photo\"
  CurrentProfile,  // ProgramFolder + "ringlyn.ini"
  NotExistNumber,
  PowerOffNumber,
  AppDataFolder,  // the phone's application-data folder
  Database,       // ProgramFolder + string 40093
};

// One string setting; emptyIsMissing makes an empty stored value count as absent, so Load
// substitutes the missing default and Save rewrites it.
struct StringSetting {
  const char16_t* name;
  std::u16string AppSettings::*field;
  StringDefault firstStart;
  StringDefault missing;
  bool emptyIsMissing;
};

// In the order Save writes them.
const StringSetting kStrings[] = {
    {u"PhoneAlertSound", &AppSettings::PhoneAlertSound, StringDefault::DefaultSound,
     StringDefault::DefaultSound, false},
    {u"IconList", &AppSettings::IconList, StringDefault::IconList, StringDefault::IconList, false},
    {u"PhotoPath", &AppSettings::PhotoPath, StringDefault::PhotoPath, StringDefault::PhotoPath,
     false},
    {u"CallBackSound", &AppSettings::CallBackSound, StringDefault::Empty, StringDefault::Empty,
     false},
    {u"ConnectAlertSound", &AppSettings::ConnectAlertSound, StringDefault::DefaultSound,
     StringDefault::DefaultSound, false},
    {u"Password", &AppSettings::Password, StringDefault::Empty, StringDefault::Empty, false},
    {u"SkinName", &AppSettings::SkinName, StringDefault::Empty, StringDefault::Empty, false},
    {u"CurrentProfile", &AppSettings::CurrentProfile, StringDefault::CurrentProfile,
     StringDefault::CurrentProfile, false},
    {u"ALertSound", &AppSettings::ALertSound, StringDefault::Empty, StringDefault::Empty, false},
    {u"DefaultPhoto", &AppSettings::DefaultPhoto, StringDefault::Empty, StringDefault::Empty,
     false},
    {u"NotExistNumber", &AppSettings::NotExistNumber, StringDefault::NotExistNumber,
     StringDefault::NotExistNumber, true},
    {u"PowerOffNumber", &AppSettings::PowerOffNumber, StringDefault::PowerOffNumber,
     StringDefault::PowerOffNumber, true},
    {u"RandomRing", &AppSettings::RandomRing, StringDefault::Empty, StringDefault::AppDataFolder,
     true},
    {u"BubbleSkinName", &AppSettings::BubbleSkinName, StringDefault::Empty, StringDefault::Empty,
     false},
    {u"Database", &AppSettings::Database, StringDefault::Database, StringDefault::Database, false},
    {u"IPNumber", &AppSettings::IPNumber, StringDefault::Empty, StringDefault::Empty, false},
};

// The same names as kStrings in the order Load reads them; Find maps each back to its row.
constexpr const char16_t* kStringLoadOrder[] = {
    u"PhoneAlertSound", u"Password",       u"ConnectAlertSound", u"SkinName",
    u"ALertSound",      u"CurrentProfile", u"CallBackSound",     u"IconList",
    u"DefaultPhoto",    u"PhotoPath",      u"PowerOffNumber",    u"NotExistNumber",
    u"IPNumber",        u"RandomRing",     u"BubbleSkinName",    u"Database",
};

// A folder path as the settings keep it: with its trailing backslash (a
// trailing '/' becomes one), so that folder + file name stays inside it.
std::u16string WithTrailingBackslash(std::u16string folder) {
  // An empty path stays empty so the getters can still spot it and substitute their defaults;
  // otherwise "\Storage/" becomes "\Storage\" and "\Storage\" is kept.
  if (folder.empty()) return folder;
  if (folder.back() == u'/') folder.pop_back();
  // Emptiness is checked again because dropping a lone '/' leaves nothing, and the result is then
  // "\".
  if (folder.empty() || folder.back() != u'\\') folder += u'\\';
  return folder;
}

// Linear search by name; the returned reference points into the static table, so it stays valid.
template <typename Setting, size_t N>
const Setting& Find(const Setting (&table)[N], std::u16string_view name) {
  for (const Setting& s : table) {
    if (name == s.name) return s;
  }
  return table[0];  // unreachable: every load-order name is in its table
}

}  // namespace

// Members initialise in declaration order, so readOnly_ is already true when Load runs, and Load
// creates neither the key nor the shortcut.
AppSettings::AppSettings(const Platform& platform, ReadOnly)
    : platform_(platform),
      programFolder_(platform.shell ? ProgramFolderOf(*platform.shell) : std::u16string()),
      readOnly_(true) {
  Load();
}

// Only a writable record saves on destruction.
AppSettings::~AppSettings() {
  if (!readOnly_) Save();
}

// Program folder plus the string-table text; an empty text leaves just the folder.
std::u16string AppSettings::DefaultDatabasePath() const {
  return programFolder_ + std::u16string(LoadString(kDatabaseFileString));
}

void AppSettings::Load() {
  Registry* reg = platform_.registry;
  // Builds a StringDefault's text on demand; AppDataFolder yields an empty string when there is no
  // shell or the folder cannot be resolved.
  auto default_text = [this](StringDefault d) -> std::u16string {
    switch (d) {
      case StringDefault::Empty:
        return {};
      case StringDefault::DefaultSound:
        return u"default";
      case StringDefault::IconList:
        return programFolder_ + u"ringlyn.png";
      case StringDefault::PhotoPath:
        return programFolder_ + u"photo\\";
      case StringDefault::CurrentProfile:
        return programFolder_ + u"ringlyn.ini";
      case StringDefault::NotExistNumber:
        return kDefaultNotExistNumber;
      case StringDefault::PowerOffNumber:
        return kDefaultPowerOffNumber;
      case StringDefault::AppDataFolder:
        return platform_.shell ? platform_.shell->SpecialFolderPath(SpecialFolder::AppData)
                                     .value_or(std::u16string())
                               : std::u16string();
      case StringDefault::Database:
        return DefaultDatabasePath();
    }
    return {};
  };

  // A null registry also counts as a first start, so the record still gets complete defaults.
  if (reg == nullptr || !reg->KeyExists(Hive::CurrentUser, kSettingsKey)) {
    firstStart_ = true;
    if (!readOnly_) CreateKeyAndShortcut();
    for (const DwordSetting& s : kDwords) this->*s.field = s.firstStart;
    for (const StringSetting& s : kStrings) this->*s.field = default_text(s.firstStart);
    // The snapshot equals the defaults while the key holds no values, so the first Save writes
    // every one of them, because its registry lookups find each value absent.
    RememberStoredValues();
    return;
  }
  for (const char16_t* name : kDwordLoadOrder) {
    const DwordSetting& s = Find(kDwords, name);
    // A value absent from an existing key takes the row's missing default: FirstLetter becomes 1
    // here but 0 on a first start.
    this->*s.field = ReadDword(*reg, Hive::CurrentUser, kSettingsKey, name).value_or(s.missing);
  }
  for (const char16_t* name : kStringLoadOrder) {
    const StringSetting& s = Find(kStrings, name);
    std::optional<std::u16string> text = ReadString(*reg, Hive::CurrentUser, kSettingsKey, name);
    // An empty NotExistNumber becomes kDefaultNotExistNumber, and an absent or empty RandomRing
    // becomes the application-data folder.
    if (!text || (s.emptyIsMissing && text->empty())) text = default_text(s.missing);
    this->*s.field = std::move(*text);
  }
  // Normalised before the snapshot, so a stored "photo/" is remembered as "photo\" and Save does
  // not rewrite it unless it changes again.
  PhotoPath = WithTrailingBackslash(std::move(PhotoPath));
  RandomRing = WithTrailingBackslash(std::move(RandomRing));
  RememberStoredValues();
}

// Entries follow the kDwords and kStrings order, not the load order, because Save indexes them by
// table position.
void AppSettings::RememberStoredValues() {
  storedDwords_.clear();
  for (const DwordSetting& s : kDwords) storedDwords_.push_back(this->*s.field);
  storedStrings_.clear();
  for (const StringSetting& s : kStrings) storedStrings_.push_back(this->*s.field);
}

// A failed key creation is only logged and the shortcut is still attempted; without a shell, a
// file service or a resolvable Start-menu folder the shortcut is skipped without a log.
void AppSettings::CreateKeyAndShortcut() {
  Registry* reg = platform_.registry;
  if (reg && reg->CreateKey(Hive::CurrentUser, kSettingsKey, nullptr) != RegResult::Ok) {
    LogDebug("orvane.settings", "cannot create the settings key");
  }
  if (platform_.shell == nullptr || platform_.files == nullptr) return;
  const auto start_menu = platform_.shell->SpecialFolderPath(SpecialFolder::StartMenu);
  if (!start_menu) return;
  // The module path is quoted as the shortcut target, and the link inside the Start-menu folder
  // takes its name from string kTitleString.
  const std::u16string quoted = u"\"" + platform_.shell->ModuleFileName() + u"\"";
  const std::u16string link = Format(u"%s\\%s.lnk", *start_menu, LoadString(kTitleString));
  if (!CreateShortcut(*platform_.files, link, quoted)) {
    LogDebug("orvane.settings", "cannot create the Start-menu shortcut");
  }
}

void AppSettings::Save() {
  Registry* reg = platform_.registry;
  if (readOnly_) return;
  // CreateKey is called on every save, and any result other than Ok abandons the whole save.
  if (reg == nullptr || reg->CreateKey(Hive::CurrentUser, kSettingsKey, nullptr) != RegResult::Ok) {
    LogDebug("orvane.settings", "settings not saved: the key cannot be opened");
    return;
  }
  // A value unchanged here may have been changed by someone else (the
  // options of another program, orvane-phone reg set): it stays as it is.
  for (size_t i = 0; i < std::size(kDwords); ++i) {
    const DwordSetting& s = kDwords[i];
    const uint32_t value = this->*s.field;
    // Writes when this program changed the value or the key lacks it. If AlertTime was read as 10
    // and set to 20, it is written. If it stays at 10 while another program stored 15, nothing is
    // written and the registry keeps 15. The registry is read only for unchanged values.
    if (value != storedDwords_[i] || !ReadDword(*reg, Hive::CurrentUser, kSettingsKey, s.name)) {
      WriteDword(*reg, Hive::CurrentUser, kSettingsKey, s.name, value);
    }
    // The snapshot moves to the current value even when nothing was written, so the next Save sees
    // it as unchanged.
    storedDwords_[i] = value;
  }
  for (size_t i = 0; i < std::size(kStrings); ++i) {
    const StringSetting& s = kStrings[i];
    const std::u16string& value = this->*s.field;
    // Unlike the 32-bit values, every string is read back on each save, because an empty stored
    // value must be detected for emptyIsMissing rows.
    const std::optional<std::u16string> stored =
        ReadString(*reg, Hive::CurrentUser, kSettingsKey, s.name);
    if (value != storedStrings_[i] || !stored || (s.emptyIsMissing && stored->empty())) {
      WriteString(*reg, Hive::CurrentUser, kSettingsKey, s.name, value);
    }
    storedStrings_[i] = value;
  }
}

// Writes both numbers unconditionally and fails without a log. Their snapshot entries are then
// updated, so a later Save treats them as already stored.
void AppSettings::SaveForwardingNumbers() {
  Registry* reg = platform_.registry;
  if (readOnly_) return;
  if (reg == nullptr || reg->CreateKey(Hive::CurrentUser, kSettingsKey, nullptr) != RegResult::Ok) {
    return;
  }
  WriteString(*reg, Hive::CurrentUser, kSettingsKey, u"PowerOffNumber", PowerOffNumber);
  WriteString(*reg, Hive::CurrentUser, kSettingsKey, u"NotExistNumber", NotExistNumber);
  for (size_t i = 0; i < std::size(kStrings); ++i) {
    if (kStrings[i].field == &AppSettings::PowerOffNumber) storedStrings_[i] = PowerOffNumber;
    if (kStrings[i].field == &AppSettings::NotExistNumber) storedStrings_[i] = NotExistNumber;
  }
}

const std::u16string& AppSettings::PhotoFolder() {
  // Filled lazily with the default, which makes the getter non-const; the changed field is written
  // at the next Save.
  if (PhotoPath.empty()) PhotoPath = programFolder_ + u"photo\\";
  return PhotoPath;
}

void AppSettings::SetPhotoFolder(std::u16string_view folder) {
  if (folder.empty()) {
    // An empty entry bypasses WithTrailingBackslash, which would keep it empty.
    PhotoPath = programFolder_ + u"photo\\";
    return;
  }
  PhotoPath = WithTrailingBackslash(std::u16string(folder));
}

const std::u16string& AppSettings::RandomRingFolder() {
  // Same lazy default as PhotoFolder; the filled value reaches the registry at the next Save.
  if (RandomRing.empty()) RandomRing = kWindowsFolder;
  return RandomRing;
}

uint32_t AppSettings::ThemeColour(uint32_t index) const {
  constexpr uint32_t kWhite = 0xFFFFFF;
  // Without a registry the colour is white, the same as for a missing array.
  if (platform_.registry == nullptr) return kWhite;
  const auto value =
      ReadValue(*platform_.registry, Hive::LocalMachine, u"Software\\Microsoft\\Color", u"SHColor");
  // Entries are 4 little-endian bytes, and a trailing partial entry is ignored. With 10 bytes,
  // index 1 reads bytes 4 to 7 and index 2 returns white. Dividing the size keeps index * 4 from
  // overflowing in the check.
  if (!value || value->data.size() / 4 <= index) return kWhite;
  return ReadLe32(value->data.data() + index * 4);
}

}  // namespace orvane
