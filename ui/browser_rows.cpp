/*
 * Helpers for a file browser over backslash paths, where "\" is the root and folders end in a
 * backslash. They cover the shared current folder, a checked start folder, listing rows, going up
 * and wrapping the selection.
 */
#include "ui/browser_rows.h"

#include <cstdio>

#include "base/ascii.h"

namespace orvane {

std::u16string& BrowserFolder() {
  static std::u16string folder = u"\\";
  return folder;
}

std::u16string CheckStartFolder(const FileSystem& files, std::u16string_view folder) {
  // Cut to kMaxBrowserPath. A missing or empty folder gives the root; "\Sounds" becomes "\Sounds\"
  // if there is room.
  std::u16string text(folder.substr(0, std::min<size_t>(folder.size(), kMaxBrowserPath)));
  std::u16string_view tested = text;
  if (!tested.empty() && tested.back() == u'\\') tested.remove_suffix(1);
  if (tested.empty()) return u"\\";
  if (!files.DirectoryExists(tested)) return u"\\";
  if (text.back() != u'\\') {
    if (text.size() >= kMaxBrowserPath) return u"\\";
    text.push_back(u'\\');
  }
  return text;
}

std::u16string SizeText(uint64_t size) {
  // Cut to 32 bits: 1024 gives "1024B", 1536 "1.5KB", 2097152 "2.0MB".
  const uint32_t s = static_cast<uint32_t>(size);
  char text[32];
  if (s <= 1024) {
    std::snprintf(text, sizeof text, "%uB", s);
  } else if (s <= 1048576) {
    std::snprintf(text, sizeof text, "%.1fKB", s / 1024.0);
  } else {
    std::snprintf(text, sizeof text, "%.1fMB", s / 1048576.0);
  }
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

bool ExtensionListed(std::u16string_view name, std::u16string_view extensions) {
  const size_t dot = name.rfind(u'.');
  if (dot == std::u16string_view::npos || dot == 0 || dot + 1 >= name.size()) return false;
  const std::u16string extension = AsciiLowerCopy(name.substr(dot + 1));
  // A case-blind substring search of the list. Names starting with a dot, or ending in one, never
  // match.
  return AsciiLowerCopy(extensions).find(extension) != std::u16string::npos;
}

std::vector<BrowserRow> BrowserRows(const FileSystem& files, std::u16string_view folder,
                                    BrowseMode mode, std::u16string_view extensions,
                                    std::u16string_view folderText) {
  std::vector<BrowserRow> rows;
  if (folder != u"\\") rows.push_back({BrowserRow::Kind::Up, u"..", {}});
  // Folders go in at position and move it on; files go in without moving it. Folders thus come
  // first in listing order, and files follow in reverse listing order.
  size_t position = rows.size();
  for (const DirEntry& entry : files.List(folder)) {
    if (entry.isDirectory) {
      rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(position),
                  {BrowserRow::Kind::Folder, entry.name, std::u16string(folderText)});
      ++position;
    } else if (mode == BrowseMode::File && ExtensionListed(entry.name, extensions)) {
      rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(position),
                  {BrowserRow::Kind::File, entry.name, SizeText(entry.size)});
    }
  }
  return rows;
}

std::u16string ParentFolder(std::u16string_view folder) {
  // "\A\B\" scans back to the backslash at index 2 and gives "\A\"; with no inner backslash, only
  // the first character is kept.
  if (folder.size() < 3) return u"\\";
  // From the second-to-last character back to the second.
  for (size_t i = folder.size() - 2; i >= 1; --i) {
    if (folder[i] == u'\\') return std::u16string(folder.substr(0, i + 1));
  }
  return std::u16string(folder.substr(0, 1));
}

std::optional<int> WrappedRow(bool down, int index, int count) {
  // Only the ends wrap; nullopt leaves the move to the list.
  if (count < 2) return std::nullopt;
  if (down && index == count - 1) return 0;
  if (!down && index == 0) return count - 1;
  return std::nullopt;
}

}  // namespace orvane
