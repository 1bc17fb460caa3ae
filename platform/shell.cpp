/*
 * Builds the program's folder from its module path and reads and writes shortcut files in the
 * phone's "N#target" form. CreateShortcut encodes the target with ShortcutText and writes it as
 * UTF-8 in one atomic write. ReadShortcutTarget reads the file back and hands the text to
 * ParseShortcut.
 */
#include "platform/shell.h"

#include "base/text.h"
#include "platform/file_system.h"

namespace orvane {

std::u16string ProgramFolderOf(const Shell& shell) {
  return std::u16string(FolderOf(shell.ModuleFileName()));
}

std::u16string ShortcutText(std::u16string_view target) {
  // For example, target u"a b" gives u"3#a b".
  return Format(u"%d#%s", static_cast<int>(target.size()), target);
}

std::optional<std::u16string> ParseShortcut(std::u16string_view text) {
  const size_t hash = text.find(u'#');
  // Refuses text without "#", an empty count and a count longer than nine digits.
  if (hash == std::u16string_view::npos || hash == 0 || hash > 9) return std::nullopt;
  for (size_t i = 0; i < hash; ++i) {
    if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
  }
  const auto count = static_cast<size_t>(ParseDecimal(text.substr(0, hash)));
  std::u16string_view target = text.substr(hash + 1);
  // Tools on the phone end the file with a line break; it is not part of the target.
  while (!target.empty() && (target.back() == u'\n' || target.back() == u'\r')) {
    target.remove_suffix(1);
  }
  // Characters past the count are dropped: "3#abcdef" yields "abc", while "5#abc" is refused.
  if (target.size() < count) return std::nullopt;
  return std::u16string(target.substr(0, count));
}

bool CreateShortcut(FileSystem& fs, std::u16string_view path, std::u16string_view target) {
  const std::string text = ToUtf8(ShortcutText(target));
  return WriteFileAtomically(fs, path, text.data(), text.size());
}

bool ShortcutExists(const FileSystem& fs, std::u16string_view path) {
  return fs.FileExists(path);
}

bool DeleteShortcut(FileSystem& fs, std::u16string_view path) {
  return fs.DeleteFile(path);
}

std::optional<std::u16string> ReadShortcutTarget(FileSystem& fs, std::u16string_view path) {
  // "N#target" with a target of at most 259 characters, in UTF-8.
  constexpr uint64_t kMaxShortcutBytes = 4096;
  // Reads at most 4096 bytes of the file.
  auto bytes = ReadWholeFile(fs, path, kMaxShortcutBytes);
  if (!bytes) return std::nullopt;
  const std::string text(bytes->begin(), bytes->end());
  return ParseShortcut(ToU16(text));
}

}  // namespace orvane
