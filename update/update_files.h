// File steps the update program shares between its check and install runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace orvane {

// Removes everything inside the folder (not the folder). A link is removed,
// never followed. False when something stayed.
bool EmptyFolder(FileSystem& files, std::u16string_view folder);

// Writes the bytes to folder + name, making the name's sub-folder first.
bool WriteFileIn(FileSystem& files, std::u16string_view folder, std::u16string_view name,
                 const std::vector<uint8_t>& bytes, FolderSync sync = FolderSync::Now);

// The names of a staged product's list: one UTF-8 name per line.
std::string NameListText(const std::vector<std::u16string>& names);
std::vector<std::u16string> ParseNameList(std::string_view text);

// The last write of a file (not a folder); nullopt when there is none.
std::optional<FileTime> FileLastWrite(const FileSystem& files, std::u16string_view path);

}  // namespace orvane
