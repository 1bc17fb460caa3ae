// The file and folder browser's logic: the folder it shows (shared by every
// browse of the program, starting at the root), its rows in their order,
// size texts, going up a level, and the arrow keys that wrap.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace orvane {

// Paths of the browser hold at most this many characters.
inline constexpr size_t kMaxBrowserPath = 259;

enum class BrowseMode { File, Folder };

struct BrowserRow {
  enum class Kind { Up, Folder, File };
  Kind kind = Kind::File;
  std::u16string name;  // ".." for the row up
  std::u16string size;  // a size text, the folder text, or empty
};

// The folder the browser shows, ending in a backslash ("\" at first).
std::u16string& BrowserFolder();

// The folder a browse starts in: the folder when it exists as a folder,
// else the root. A folder without its final backslash gets one.
std::u16string CheckStartFolder(const FileSystem& files, std::u16string_view folder);

// "0B" ... "1024B", "1.0KB" ... "1024.0KB", "1.0MB" ... from the low 32 bits.
std::u16string SizeText(uint64_t size);

// Whether a file is listed for the extension list (".wav;.mp3"): its
// extension (after its last dot, which is not its first character) occurs
// in the list's text, letter case aside.
bool ExtensionListed(std::u16string_view name, std::u16string_view extensions);

// The rows of a folder: ".." first (except at the root), the folders in
// the order listed, then the files in the reverse order (each goes in
// front of those before it). folderText: the size column of folders.
std::vector<BrowserRow> BrowserRows(const FileSystem& files, std::u16string_view folder,
                                    BrowseMode mode, std::u16string_view extensions,
                                    std::u16string_view folderText);

// The folder one level up: \A\B\ -> \A\, \A\ -> \.
std::u16string ParentFolder(std::u16string_view folder);

// Where Up or Down on a list of count rows moves from the row at index:
// onto the other end when at an end (wrap), else nullopt (the list moves
// as usual). With fewer than two rows nothing wraps.
std::optional<int> WrappedRow(bool down, int index, int count);

}  // namespace orvane
