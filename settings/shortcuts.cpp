/*
 * Keeps the program's shortcut files in step with the options and lists the area databases in the
 * program folder. ReadShortcuts checks whether each link file exists and fills a ShortcutState.
 * ApplyShortcuts takes the wanted state and creates or deletes links to match it. Both walk the
 * same view table, whose member pointers tie each link file to its ShortcutState field.
 * ListAreaDatabases takes the first UTF-16 line of each .dat file as its description. Failures go
 * only to the debug log through Note; no function reports them to its caller.
 */
#include "settings/shortcuts.h"

#include "base/log.h"
#include "base/text.h"
#include "resources/string_table.h"

namespace orvane {
namespace {

constexpr uint32_t kProductName = 40021;
constexpr char16_t kAutostartLink[] = u"Ringlyn.lnk";
constexpr char16_t kLoader[] = u"loader.exe";
constexpr char16_t kLoaderCopy[] = u"\\windows\\Bootwick.exe";
// The head read is 2 * (1023 + 4) = 2054 bytes: the two-byte mark plus 1026 UTF-16 units, room for
// the marker character, 1023 characters of text and a line end.
constexpr size_t kMaxDescription = 1023;
// The description line is read from the file's first bytes only.
constexpr uint64_t kDescriptionBytes = 2 * (kMaxDescription + 4);

// One row per view shortcut: the link file in the program folder, the option appended to the
// quoted program, and the ShortcutState member the row reads and writes.
struct ViewShortcut {
  const char16_t* file;
  const char16_t* option;
  bool ShortcutState::*state;
};
constexpr ViewShortcut kViewShortcuts[] = {
    {u"callhistory.lnk", u" -callhistory", &ShortcutState::callHistory},
    {u"contact.lnk", u" -contact", &ShortcutState::contacts},
    {u"viewinfo.lnk", u" -viewinfo", &ShortcutState::lastCall},
};

// Joins the special folder's path and the name with a backslash. It returns nullopt without a
// shell or when the folder has no path, and callers then skip that shortcut altogether.
std::optional<std::u16string> FolderLink(const Platform& platform, SpecialFolder folder,
                                         std::u16string_view name) {
  if (!platform.shell) return std::nullopt;
  const auto path = platform.shell->SpecialFolderPath(folder);
  if (!path) return std::nullopt;
  return *path + u"\\" + std::u16string(name);
}

// Needs a shell; ApplyShortcuts checks for one before calling. The options follow the closing
// quote, e.g. "\"<program>\" -contact".
std::u16string QuotedProgram(const Platform& platform) {
  return u"\"" + platform.shell->ModuleFileName() + u"\"";
}

void Note(bool done, std::string_view what) {
  if (!done) LogDebug("orvane.settings", "shortcuts: cannot " + std::string(what));
}

}  // namespace

ShortcutState ReadShortcuts(const Platform& platform, std::u16string_view programFolder) {
  ShortcutState state;
  if (!platform.files) return state;
  const FileSystem& files = *platform.files;
  if (auto link = FolderLink(platform, SpecialFolder::StartUp, kAutostartLink)) {
    state.autostart = ShortcutExists(files, *link);
  }
  // The Start-menu link is named by a string-table entry plus ".lnk", so changing that string
  // renames the link that is read and written.
  const std::u16string startMenuName = std::u16string(LoadString(kProductName)) + u".lnk";
  if (auto link = FolderLink(platform, SpecialFolder::StartMenu, startMenuName)) {
    state.startMenu = ShortcutExists(files, *link);
  }
  for (const ViewShortcut& view : kViewShortcuts) {
    // The program folder is joined straight to the file name, so it must already end with a
    // backslash.
    state.*view.state = ShortcutExists(files, std::u16string(programFolder) + view.file);
  }
  return state;
}

void ApplyShortcuts(const Platform& platform, std::u16string_view programFolder,
                    const ShortcutState& wanted) {
  if (!platform.files || !platform.shell) return;
  FileSystem& files = *platform.files;
  const std::u16string program = QuotedProgram(platform);
  if (auto link = FolderLink(platform, SpecialFolder::StartUp, kAutostartLink)) {
    // The entry is deleted before anything else, so a wanted one is always written fresh and an
    // unwanted one is gone.
    DeleteShortcut(files, *link);
    if (wanted.autostart) {
      // A missing loader leaves no copy; the entry is made all the same.
      const std::u16string loader = std::u16string(programFolder) + kLoader;
      if (files.FileExists(loader)) {
        Note(files.CopyFile(loader, kLoaderCopy, false), "copy the loader");
      }
      // The link runs the loader's copy with the quoted program as its argument.
      Note(CreateShortcut(files, *link, Format(u"%s %s", kLoaderCopy, program)),
           "create the autostart entry");
    } else if (files.FileExists(kLoaderCopy)) {
      Note(files.DeleteFile(kLoaderCopy), "remove the loader's copy");
    }
  }
  const std::u16string startMenuName = std::u16string(LoadString(kProductName)) + u".lnk";
  if (auto link = FolderLink(platform, SpecialFolder::StartMenu, startMenuName)) {
    if (wanted.startMenu) {
      // Written even when it already exists, so it always points at the current module.
      Note(CreateShortcut(files, *link, program), "create the Start-menu entry");
    } else if (ShortcutExists(files, *link)) {
      Note(DeleteShortcut(files, *link), "remove the Start-menu entry");
    }
  }
  for (const ViewShortcut& view : kViewShortcuts) {
    const std::u16string link = std::u16string(programFolder) + view.file;
    const bool exists = ShortcutExists(files, link);
    if (!(wanted.*view.state)) {
      if (exists) Note(DeleteShortcut(files, link), "remove a view shortcut");
    } else if (!exists) {
      Note(CreateShortcut(files, link, program + view.option), "create a view shortcut");
    }
  }
}

std::vector<AreaDatabaseEntry> ListAreaDatabases(FileSystem& files,
                                                 std::u16string_view programFolder) {
  std::vector<AreaDatabaseEntry> entries;
  const std::u16string folder(programFolder);
  for (const std::u16string& name : FindFiles(files, folder + u"*.dat")) {
    if (name == u"user.dat") continue;  // the user's own entries, never a database
    const std::u16string path = folder + name;
    auto file = OpenForReading(files, path, UINT64_MAX);
    if (!file) continue;
    std::vector<uint8_t> head(kDescriptionBytes);
    const int64_t got = file->ReadAt(0, head.data(), head.size());
    // A failed or empty read counts as zero bytes, so the file is skipped.
    const size_t read = got > 0 ? static_cast<size_t>(got) : 0;
    // Only files that start with the little-endian byte-order mark FF FE are listed.
    if (read < 2 || head[0] != 0xFF || head[1] != 0xFE) continue;
    std::u16string line;
    // An odd trailing byte is ignored, because a unit needs both bytes.
    for (size_t i = 2; i + 1 < read; i += 2) {
      // The low byte comes first, e.g. bytes 0x41 0x00 give u'A'.
      const char16_t unit = static_cast<char16_t>(head[i] | head[i + 1] << 8);
      if (unit == u'\r' || unit == u'\n') break;
      line.push_back(unit);
    }
    // The line's first character is a marker, not part of the text.
    std::u16string description = line.empty() ? u"" : line.substr(1);
    if (description.size() > kMaxDescription) description.resize(kMaxDescription);
    entries.push_back({std::move(description), path});
  }
  return entries;
}

}  // namespace orvane
