// The phone's shell: special folders, the running program's own path and
// shortcut files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

class FileSystem;

// Special folder identifiers, numbered as the phone's shell numbers them.
enum class SpecialFolder : int {
  Programs = 0x02,
  StartUp = 0x07,
  StartMenu = 0x0B,
  MyDocuments = 0x05,
  AppData = 0x1A,
  Windows = 0x24,
};

class Shell {
 public:
  virtual ~Shell() = default;
  // A special folder's path without a trailing backslash; nullopt when the
  // phone has no such folder.
  virtual std::optional<std::u16string> SpecialFolderPath(SpecialFolder folder) const = 0;
  // Full device path of the running program's executable.
  virtual std::u16string ModuleFileName() const = 0;
};

// The folder of the program with its trailing backslash (the module path cut
// after its last backslash).
std::u16string ProgramFolderOf(const Shell& shell);

// Shortcut files in the phone's plain-text form: the number of characters of
// the target in decimal, "#", then the target (a path, possibly quoted and
// followed by arguments). The file holds the text in UTF-8.
std::u16string ShortcutText(std::u16string_view target);
// The target of a shortcut text; nullopt when the text is not of that form.
std::optional<std::u16string> ParseShortcut(std::u16string_view text);

// Creates (or replaces) a shortcut file.
bool CreateShortcut(FileSystem& fs, std::u16string_view path, std::u16string_view target);
// True when the path is a file (not a folder); the content is not checked.
bool ShortcutExists(const FileSystem& fs, std::u16string_view path);
bool DeleteShortcut(FileSystem& fs, std::u16string_view path);
std::optional<std::u16string> ReadShortcutTarget(FileSystem& fs, std::u16string_view path);

}  // namespace orvane
