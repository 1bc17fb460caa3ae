// The names of files an update may write, and where the update program keeps
// its own files in the program folder.
//
// A name from a server is a path relative to the program folder. It is taken
// only when it stays inside that folder and the phone can store it: one or
// two parts separated by one backslash (at most one sub-folder level), no
// part empty, "." or "..", no drive letter or absolute path, none of the
// characters the phone's file system refuses (control characters and
// / : * ? " < > |), no part ending in a dot or a space, no unpaired
// surrogate, at most kMaxUpdateNameLength code units. The staging folder
// "temp" and the server's own files ("manifest", "manifest.sig",
// "manifest.lst" at the top) are no names of files to install.
#pragma once

#include <string>
#include <string_view>

namespace orvane {

inline constexpr size_t kMaxUpdateNameLength = 200;

// Paths under the update program's folder (UpdaterFolder, the program folder).
inline constexpr char16_t kStagingFolder[] = u"temp\\";
inline constexpr char16_t kFinishMarker[] = u"temp\\_finish_";
inline constexpr char16_t kUpdateLog[] = u"update.log";
// Where a product's downloads wait until all of them have been checked.
inline constexpr char16_t kIncomingFolder[] = u"temp\\_incoming_\\";
// The manifests of the staged products and the lists of their staged files.
inline constexpr char16_t kStagedManifestsFolder[] = u"temp\\_manifests_\\";
// The install run's record of what it replaced, and its copies of the old files.
inline constexpr char16_t kInstallJournal[] = u"temp\\_journal_";
inline constexpr char16_t kBackupFolder[] = u"temp\\_backup_\\";

// The server's files beside a product's files.
inline constexpr char16_t kManifestName[] = u"manifest";
inline constexpr char16_t kManifestSignatureName[] = u"manifest.sig";
inline constexpr char16_t kReplyLinesName[] = u"manifest.lst";

// The debug log category of the update's steps.
inline constexpr char kUpdateDebugLog[] = "orvane.update";

// A product name as the command line and the manifest give it: 1 to 64
// letters, digits, "_", "-" and "." (it becomes part of URLs and file names).
bool IsProductName(std::u16string_view name);

// True when the name may be written; otherwise *why says what is wrong.
bool IsSafeUpdateName(std::u16string_view name, std::string* why = nullptr);

}  // namespace orvane
